// The save and load screen as a screen of the game: entry 0 saves, 1 loads.
#pragma once
#include "app/Screen.h"
#include "screens/SaveLoadScreen.h"

class GameSaveLoad : public Screen {
 public:
  using Screen::Screen;
  int Open(i32 entry) override;
  int Update() override;
  int Draw() override;
  int Redraw() override;
  void OnInput(u32 message, uintptr_t wParam, intptr_t lParam) override;
  void Release() override;

  SaveLoadScreen saveLoadScreen;
};
