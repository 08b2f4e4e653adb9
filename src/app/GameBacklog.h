// The backlog over the story as a screen of the game: it re-renders its page
// when a scroll asks, plays the voice of a clicked entry, and goes back on a
// right click.
#pragma once
#include "app/Screen.h"
#include "text/Backlog.h"

class GameBacklog : public Screen {
 public:
  using Screen::Screen;
  int Open(i32 entry) override;
  int Update() override;
  int Draw() override;
  int Redraw() override;
  void OnInput(u32 message, uintptr_t wParam, intptr_t lParam) override;
  void Release() override;

  Backlog backlog;
};
