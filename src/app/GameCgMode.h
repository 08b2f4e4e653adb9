// The CG gallery as a screen of the game, opened from the title's extras
// menu on the live global flags.
#pragma once
#include "app/Screen.h"
#include "extras/CgMode.h"

class GameCgMode : public Screen {
 public:
  using Screen::Screen;
  int Open(i32 entry) override;
  int Update() override;
  int Draw() override;
  int Redraw() override;
  void OnInput(u32 message, uintptr_t wParam, intptr_t lParam) override;
  void Release() override;

  CgMode cgMode;
};
