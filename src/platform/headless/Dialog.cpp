// The headless dialogs: checked and laid out like the real ones, recorded,
// and answered at once from the scripted answers.
#include <vector>

#include "platform/Codepage.h"
#include "platform/core/DialogCore.h"
#include "platform/core/WindowCore.h"
#include "platform/headless/HeadlessAnswers.h"
#include "platform/headless/HeadlessWindow.h"

namespace plat {

namespace {

// Everything RunDialog leaves behind for the control functions further down. picture does not own
// its bits: it points into pixels, so the two are set and cleared together, and the next dialog
// shown overwrites both.
struct DialogState {
  std::vector<headless::DialogRecord> records;
  std::vector<u32> pixels;
  Bitmap picture;
  std::function<void(const headless::DialogRecord&)> listener;
};

DialogState& DialogData() {
  static DialogState state;
  return state;
}

// Takes the first button whose id is not cancelId. When each button carries the cancel id, the
// front one is used, so the list must hold at least one button.
u32 OtherButton(const DialogSpec& spec) {
  for (const DialogButton& b : spec.buttons)
    if (b.id != spec.cancelId) return b.id;
  return spec.buttons.front().id;
}

// Fills in how the dialog ended, starting from the selection it opened with. The list items are
// CP932 while the scripted face is UTF-8, so the face is converted before the lookup.
void Answer(const DialogSpec& spec, const headless::ScriptedAnswer& scripted, headless::DialogRecord* r) {
  r->selected = r->selectedAtOpen;
  if (scripted.font && spec.hasList) {
    r->selected = FindListText(spec.list.items, Utf8ToCp932(scripted.face).c_str());
    r->id = OtherButton(spec);
    r->answer = "font \"" + scripted.face + "\"";
    return;
  }
  // A font answer reaches this line only for a dialog without a list, where it counts as yes. For
  // a list, both kBoxNo and kBoxCancel press the cancel button and leave the selection alone.
  bool yes = scripted.font || scripted.box == kBoxYes || scripted.box == kBoxOk;
  r->id = yes ? OtherButton(spec) : spec.cancelId;
  r->answer = spec.hasList ? (yes ? "ok" : "cancel") : (yes ? "yes" : "no");
}

}  // namespace

int RunDialog(Window* owner, const DialogSpec& spec, DialogResult* result) {
  DialogState& s = DialogData();
  headless::DialogRecord r;
  r.name = spec.name ? spec.name : "";
  r.width = spec.picture.width;
  r.height = spec.picture.height;
  for (const DialogButton& b : spec.buttons) {
    r.buttonIds.push_back(b.id);
    r.buttonRects.push_back(b.rect);
  }
  r.hasList = spec.hasList;
  if (spec.hasList) {
    r.listRect = spec.list.rect;
    for (const std::string& item : spec.list.items) r.items.push_back(Cp932ToUtf8(item));
    r.selectedAtOpen = spec.list.selected;
  }
  bool fits = owner && owner->alive && DialogSpecFits(spec, owner->client.width, owner->client.height);
  // An answer is taken only for a dialog that fits, so a refused one leaves the queue as it was
  // for the next dialog or box.
  headless::ScriptedAnswer scripted = fits ? headless::TakeScriptedAnswer() : headless::ScriptedAnswer{};
  // In both of these cases result is left unwritten and the record keeps shown as false.
  if (!fits || (!spec.hasList && !scripted.font && scripted.box == kBoxCancel)) {
    r.answer = "cancel";
    s.records.push_back(r);
    if (s.listener) s.listener(s.records.back());
    return 0;
  }
  // What it shows as it opens.
  DialogModel model(spec);
  s.pixels.assign(size_t(spec.picture.width) * size_t(spec.picture.height), 0u);
  s.picture = Bitmap{s.pixels.data(), spec.picture.width, spec.picture.height};
  // Composed before Answer runs, so the picture shows the opening selection and not the scripted
  // one.
  model.Compose(&s.picture);
  r.shown = true;
  Answer(spec, scripted, &r);
  s.records.push_back(r);
  if (s.listener) s.listener(s.records.back());
  if (result) *result = DialogResult{r.id, r.selected};
  return 1;
}

namespace headless {

// The listener is kept; only the records and the picture go.
void ResetDialogs() {
  DialogState& s = DialogData();
  s.records.clear();
  s.pixels.clear();
  s.picture = Bitmap{};
}

const std::vector<DialogRecord>& Dialogs() { return DialogData().records; }

const Bitmap& LastDialogPicture() { return DialogData().picture; }

void SetDialogListener(std::function<void(const DialogRecord&)> listener) {
  DialogData().listener = std::move(listener);
}

}  // namespace headless
}  // namespace plat
