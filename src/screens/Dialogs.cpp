// The confirmation and font dialogs on their one template: the darkened
// capture of what the window shows with the panel drawn into it, two buttons
// cut from the sheet, and for the font dialog the list of installed
// fixed-pitch Japanese faces. Their pictures live in the image list only
// while a dialog is open.
#include "screens/Dialogs.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/DisplayScaling.h"
#include "graphics/Graphics.h"
#include "platform/Dialog.h"
#include "platform/Display.h"
#include "platform/Font.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr u32 kCaptureKey = 0xFFFF0039u;
constexpr u32 kSheetKey = 0xFFFF003Au;
constexpr u32 kConfirmSheet = 11;
constexpr u32 kFontSheet = 12;
constexpr i32 kPanelWidth = 288;
constexpr i32 kPanelHeight = 128;
constexpr i32 kButtonWidth = 104;
constexpr i32 kButtonHeight = 32;
constexpr size_t kFaceBufferSize = 256;

// Where a button's normal and lit faces lie on its sheet.
struct ButtonCells {
  Point normal;
  Point lit;
};
constexpr ButtonCells kYesCells{{0, 0}, {208, 0}};
constexpr ButtonCells kNoCells{{104, 0}, {312, 0}};
constexpr ButtonCells kOkCells{{0, 128}, {104, 128}};
constexpr ButtonCells kCancelCells{{0, 160}, {104, 160}};

const char* KindName(ConfirmKind kind) {
  switch (kind) {
    case ConfirmKind::Quit: return "Quit";
    case ConfirmKind::ReturnToTitle: return "ReturnToTitle";
    case ConfirmKind::RestoreDefaults: return "RestoreDefaults";
    case ConfirmKind::OverwriteSave: return "OverwriteSave";
    case ConfirmKind::QuickLoad: return "QuickLoad";
    case ConfirmKind::QuickSave: return "QuickSave";
  }
  return "Unknown";
}

// One open dialog: its two pictures in the image list (removed again when it
// goes) and the button faces cut from the sheet.
class OpenDialog {
 public:
  OpenDialog(Graphics* graphics, plat::Window* owner) : graphics_(graphics), owner_(owner) {}
  ~OpenDialog() {
    if (!graphics_) return;
    graphics_->RemoveImage(kCaptureKey);
    graphics_->RemoveImage(kSheetKey);
  }
  OpenDialog(const OpenDialog&) = delete;
  OpenDialog& operator=(const OpenDialog&) = delete;

  // Steps 1 to 5 of every opening: placement, capture, sheet and panel. 0 when
  // a step fails.
  int Open(u32 sheetEntry, const Rect& panelCell) {
    if (!graphics_ || !owner_) return 0;
    // Scaled full screen covers the whole screen; everything else (the window
    // and the fixed 800x600 mode) the 800x600 frame at the drawing area's corner.
    const bool scaled = DisplayScaling.enabled == 1 && graphics_->displayMode == 1;
    width_ = scaled ? plat::ScreenWidth(owner_) : Graphics::kFrameWidth;
    height_ = scaled ? plat::ScreenHeight(owner_) : Graphics::kFrameHeight;
    panel_ = Rect{width_ / 2 - kPanelWidth / 2, height_ / 2 - kPanelHeight / 2, width_ / 2 + kPanelWidth / 2,
                  height_ / 2 + kPanelHeight / 2};

    ImageEntry* capture = graphics_->AcquireImage(kCaptureKey);
    if (!capture || !Surface::Create(&capture->slot.surface, owner_, width_, height_)) return 0;
    capture_ = &capture->slot.surface;
    Surface::Clear(capture_);
    plat::CopyWindowPicture(owner_, capture_->dc);  // stays black when there is nothing to copy
    if (!Surface::FillBlend(nullptr, 0, capture_, 128)) return 0;

    if (!graphics_->LoadPakImage(kSystemPictures, sheetEntry, ImageKind::Image, kSheetKey)) return 0;
    ImageEntry* sheet = graphics_->FindImage(kSheetKey);
    if (!sheet) return 0;
    sheet_ = &sheet->slot.surface;
    return Surface::BlitMasked(capture_, sheet_, &panel_, &panelCell, 255);
  }

  // Adds a button at its place on the panel (offset from the panel's corner).
  int AddButton(u32 id, i32 left, const ButtonCells& cells, bool litWhenFocused) {
    Surface* faces = faces_[spec_.buttons.size()];
    if (!Cut(cells.normal, &faces[0]) || !Cut(cells.lit, &faces[1])) return 0;
    plat::DialogButton button;
    button.id = id;
    button.rect = Rect{panel_.left + left, panel_.top + 80, panel_.left + left + kButtonWidth,
                       panel_.top + 80 + kButtonHeight};
    button.normal = *faces[0].dc;
    button.lit = *faces[1].dc;
    button.litWhenFocused = litWhenFocused;
    spec_.buttons.push_back(button);
    return 1;
  }

  const Rect& Panel() const { return panel_; }
  plat::DialogSpec& Spec() { return spec_; }

  // Runs it; the id of the button that ended it, the list's selection in *selected.
  intptr_t Run(i32* selected) {
    spec_.picture = *capture_->dc;
    plat::DialogResult result;
    if (!plat::RunDialog(owner_, spec_, &result)) return kDialogFailed;
    if (selected) *selected = result.selected;
    return intptr_t(result.id);
  }

 private:
  // A button face, copied opaque; what the sheet does not hold stays black.
  int Cut(Point at, Surface* face) {
    if (!Surface::Create(face, owner_, kButtonWidth, kButtonHeight)) return 0;
    Rect src{at.x, at.y, at.x + kButtonWidth, at.y + kButtonHeight};
    Rect dst{0, 0, kButtonWidth, kButtonHeight};
    return Surface::Blit(sheet_, &src, &dst, face, 255);
  }

  Graphics* graphics_;
  plat::Window* owner_;
  i32 width_ = 0;
  i32 height_ = 0;
  Rect panel_;
  Surface* capture_ = nullptr;
  Surface* sheet_ = nullptr;
  Surface faces_[2][2];
  plat::DialogSpec spec_;
};

}  // namespace

Rect ConfirmPanelCell(ConfirmKind kind) {
  const i32 k = i32(kind);
  const i32 left = (k % 2) * kPanelWidth;
  const i32 top = (k / 2) * kPanelHeight + 32;
  return Rect{left, top, left + kPanelWidth, top + kPanelHeight};
}

intptr_t AskConfirm(plat::Window* owner, Graphics* graphics, ConfirmKind kind, i32* askFlag) {
  ConfirmParams params;
  params.owner = owner;
  params.kind = kind;
  params.graphics = graphics;
  params.askFlag = askFlag;
  return RunConfirmDialog(params);
}

intptr_t RunConfirmDialog(const ConfirmParams& params) {
  OpenDialog dialog(params.graphics, params.owner);
  if (!dialog.Open(kConfirmSheet, ConfirmPanelCell(params.kind))) return kDialogFailed;
  if (!dialog.AddButton(u32(kDialogYes), 24, kYesCells, true) || !dialog.AddButton(u32(kDialogNo), 160, kNoCells, true))
    return kDialogFailed;
  plat::DialogSpec& spec = dialog.Spec();
  spec.name = KindName(params.kind);
  // No has the focus at opening, and the focused button is the default one.
  spec.focus = u32(kDialogNo);
  spec.defaultFollowsFocus = true;
  spec.cancelId = u32(kDialogNo);
  return dialog.Run(nullptr);
}

intptr_t RunFontDialog(const FontDialogParams& params) {
  if (!params.faceBuffer) return kDialogFailed;
  OpenDialog dialog(params.graphics, params.owner);
  if (!dialog.Open(kFontSheet, Rect{0, 0, kPanelWidth, kPanelHeight})) return kDialogFailed;
  if (!dialog.AddButton(u32(kDialogYes), 24, kOkCells, false) ||
      !dialog.AddButton(u32(kDialogNo), 160, kCancelCells, false))
    return kDialogFailed;
  plat::DialogSpec& spec = dialog.Spec();
  spec.name = "Font";
  spec.cancelId = u32(kDialogNo);
  spec.hasList = true;
  spec.focusList = true;
  const Rect& panel = dialog.Panel();
  spec.list.rect = Rect{panel.left + 16, panel.top + 44, panel.left + 16 + 256, panel.top + 44 + 200};
  spec.list.items = plat::FontListFixedJapanese();
  size_t length = 0;
  while (length < kFaceBufferSize - 1 && params.faceBuffer[length]) ++length;
  const std::string current(params.faceBuffer, length);
  spec.list.selected = plat::FindListText(spec.list.items, current.c_str());
  // A face the list does not hold (the default Windows face, a face since
  // removed) preselects the face the message window draws with for it, so
  // that OK keeps a working face instead of storing an empty one.
  if (spec.list.selected < 0)
    spec.list.selected = plat::FindListText(spec.list.items, plat::FontListedFaceFor(current.c_str()).c_str());

  i32 selected = -1;
  const intptr_t answer = dialog.Run(&selected);
  if (answer == kDialogYes) {
    std::memset(params.faceBuffer, 0, kFaceBufferSize);
    if (selected >= 0 && size_t(selected) < spec.list.items.size()) {
      const std::string& face = spec.list.items[size_t(selected)];
      std::memcpy(params.faceBuffer, face.data(), std::min(face.size(), kFaceBufferSize - 1));
    }
  }
  return answer;
}
