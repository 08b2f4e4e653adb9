// The character composer as a screen of the game, opened from the title's
// extras menu.
#pragma once
#include "app/Screen.h"
#include "extras/CharaMode.h"

class GameCharaMode : public Screen {
 public:
  using Screen::Screen;
  int Open(i32 entry) override;
  int Update() override;
  int Draw() override;
  int Redraw() override;
  void OnInput(u32 message, uintptr_t wParam, intptr_t lParam) override;
  void Release() override;

  CharaMode charaMode;
};
