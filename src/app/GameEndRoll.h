// The end roll over the script as a screen of the game: it closes itself
// when the roll is over, and a left press starts its fade.
#pragma once
#include "app/Screen.h"
#include "screens/EndRoll.h"

class GameEndRoll : public Screen {
 public:
  using Screen::Screen;
  int Open(i32 entry) override;
  int Update() override;
  int Draw() override;
  void OnInput(u32 message, uintptr_t wParam, intptr_t lParam) override;
  void Release() override;
  // Skipping and auto play end with the roll.
  void OnLeave() override;

  EndRoll endRoll;
};
