// The right-click menu over a message or a choice as a screen of the game:
// a chosen button closes the menu and runs its menu command.
#pragma once
#include "app/Screen.h"
#include "screens/PopupMenu.h"

class GamePopup : public Screen {
 public:
  using Screen::Screen;
  int Open(i32 entry) override;
  int Draw() override;
  int Redraw() override;
  void OnInput(u32 message, uintptr_t wParam, intptr_t lParam) override;
  void Release() override;

  PopupMenu popupMenu;
};
