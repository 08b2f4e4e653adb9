// The save folder as the save and load screen reads it: "save\mode.dat" and
// the slot file it names, of any bytes, read for the mark and drawn on the
// slot's page (header magic words, caption 1, the date digits, the
// thumbnail) in both modes.
//
// Input: the mode.dat bytes, the separator of FuzzSupport.h, the bytes of
// "save\tvn_save001.dat".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "SaveLoadPictures.h"
#include "graphics/Graphics.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"
#include "screens/SaveLoadScreen.h"

namespace {

struct Folder {
  std::string root;
  plat::Window* window = nullptr;
  Graphics graphics;
  Folder() {
    root = fuzz::GameFolder("savedir", {"image", "save"});
    if (!WriteSaveLoadSystemPictures(root + "/image/tvn_sys.pak")) __builtin_trap();
    plat::WindowSpec spec;
    spec.proc = plat::DefaultWindowProc;
    window = plat::WindowCreate(spec);
    if (!window || !graphics.Init(window)) __builtin_trap();
  }
};

Folder& TheFolder() {
  static Folder folder;
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Folder& f = TheFolder();
  const std::vector<std::vector<u8>> parts = fuzz::SplitParts(data, size, 2);
  fuzz::Put(f.root + "/save/mode.dat", parts[0]);
  fuzz::Put(f.root + "/save/tvn_save001.dat", parts[1]);
  const i32 last = ReadLastSlot();
  // The mark names a slot 0..79 or none.
  if (last < -1 || last >= 80) __builtin_trap();
  for (i32 mode = 0; mode < 2; ++mode) {
    SaveLoadScreen screen;
    screen.Init(&f.graphics, f.window, mode);
    screen.Draw();
    screen.Release();
  }
  return 0;
}
