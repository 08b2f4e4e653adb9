// The title screen over the script as a screen of the game: entry 0 on its
// main menu, 1 on its extras menu (back from a gallery).
#pragma once
#include "app/Screen.h"
#include "screens/TitleScreen.h"

class GameTitle : public Screen {
 public:
  using Screen::Screen;
  int Open(i32 entry) override;
  int Update() override;
  int Draw() override;
  int Redraw() override;
  void OnInput(u32 message, uintptr_t wParam, intptr_t lParam) override;
  void Release() override;

  TitleScreen titleScreen;
};
