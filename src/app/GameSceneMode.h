// The scene gallery as a screen of the game: menu bar 102 while it or one of
// its replays is open, the replay of a chosen scene, and its entry again on
// the page the scene was chosen from when the replay returns.
#pragma once
#include "app/Screen.h"
#include "extras/SceneMode.h"

class GameSceneMode : public Screen {
 public:
  using Screen::Screen;
  int Open(i32 entry) override;
  int Update() override;
  int Draw() override;
  int Redraw() override;
  void OnInput(u32 message, uintptr_t wParam, intptr_t lParam) override;
  void Release() override;
  // Nothing of a replayed scene stays for the title, and menu 101 comes back.
  void OnLeave() override;

  // The end of a replay's return: the gallery entered again on a fresh copy
  // of the global flags, on the page the scene was chosen from.
  int Reenter();

  SceneMode sceneMode;

 private:
  // The gallery on a copy of the global flags.
  int EnterGallery();
  // The chosen scene's script in place of the gallery. 0 when it cannot
  // start.
  int StartReplay();
};
