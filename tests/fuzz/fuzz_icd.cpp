// "_ICD" layout files of any bytes, read by the picture choice: its buttons
// cut from the button sheet the file names, drawn over the scene with the
// quick bar, hit-tested and hovered with the keys.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzGame.h"
#include "FuzzSupport.h"
#include "SystemPictures.h"
#include "platform/Window.h"
#include "text/QuickBar.h"
#include "text/SelectWindow.h"

namespace {

constexpr const char* kLayout = "layout\\fuzz.icd";

struct State {
  std::string file;
  Graphics graphics;
  QuickBar quickBar;
  SelectWindow select;
  plat::Window* window = nullptr;
};

State& Setup() {
  static State* state = [] {
    State* s = new State;
    const std::string root = fuzz::GameFolder("icd", {"image", "layout"});
    s->file = root + "/layout/fuzz.icd";
    if (!WriteSystemPictures(root + "/image/tvn_sys.pak")) __builtin_trap();
    fuzz::Put(root + "/image/sheet.pak", fuzz::PictureArchive(2, {fuzz::LzssPictureEntry(64, 32, true)}));
    plat::WindowSpec spec;
    spec.title = "fuzz";
    spec.proc = plat::DefaultWindowProc;
    s->window = plat::WindowCreate(spec);
    if (!s->window || !s->graphics.Init(s->window) || !s->quickBar.Init(s->window, &s->graphics) ||
        !s->select.Init(s->window, &s->graphics, &s->quickBar, 1))
      __builtin_trap();
    return s;
  }();
  return *state;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  State& s = Setup();
  fuzz::Put(s.file, data, size);
  // One window for every input (making its two frame-sized pictures anew each
  // time took most of the run); each input starts with no buttons.
  SelectWindow& select = s.select;
  select.FreeButtons();
  select.hovered = -1;
  if (select.LoadImageChoices(kLayout)) {
    select.Draw();
    for (u32 p : {0u, 5u, 100u, 399u, 799u, 0xFFFFFFFFu}) {
      const i32 hit = select.HitTest(p, p * 3 / 4);
      if (hit < -1 || hit >= select.ButtonCount()) __builtin_trap();
    }
    select.OnInput(plat::WM_KEYDOWN, plat::VK_DOWN, 0);
    select.OnInput(plat::WM_KEYDOWN, plat::VK_UP, 0);
    select.OnInput(plat::WM_MOUSEMOVE, 0, plat::MakePointParam(30, 20));
    select.Draw();
  }
  if (s.graphics.FindImage(kSelectSheetKey)) __builtin_trap();  // the sheet never stays loaded
  // Messages the hover sent to the window are not wanted.
  plat::Message m;
  while (plat::PeekMessage(&m)) {
  }
  return 0;
}
