// The hidden message window: the composed scene without the message window,
// until a press or Enter or Space brings the story back.
#pragma once
#include "app/Screen.h"

class GamePause : public Screen {
 public:
  using Screen::Screen;
  int Open(i32 entry) override;
  int Redraw() override;
  void OnInput(u32 message, uintptr_t wParam, intptr_t lParam) override;
};
