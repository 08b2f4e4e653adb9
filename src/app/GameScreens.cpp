// The state stack and the entry and exit of the sub-screens. Each screen's
// entry and exit arrive with that screen; until then they refuse.
#include <cstring>

#include "app/Game.h"

int Game::PushState() {
  StateFrame frame;
  frame.state = static_cast<i32>(state);
  frame.waitDeadline = waitDeadline;
  frame.menuBarShown = menuBarShown;
  std::memcpy(frame.script, script.header, sizeof(frame.script));
  frame.position = script.position;
  frame.ifDepth = ifDepth;
  stateStack.push_back(frame);
  return 1;
}

int Game::PopState() { return 0; }

void Game::ClearStateStack() { stateStack.clear(); }

int Game::OpenBacklog() { return 1; }
int Game::EnterPause() { return 1; }
int Game::OpenSaveLoad(i32) { return 1; }
int Game::OpenTitle(i32) { return 0; }
int Game::CloseTitle() { return 0; }
int Game::OpenCgMode() { return 0; }
int Game::OpenSceneMode() { return 0; }
int Game::OpenBgmMode() { return 0; }
int Game::OpenCharaMode() { return 0; }
int Game::CloseBacklog() { return 0; }
int Game::ClosePopupMenu() { return 0; }
int Game::CloseConfig() { return 0; }
int Game::CloseSaveLoad() { return 0; }
int Game::CloseCgMode() { return 0; }
int Game::CloseSceneMode() { return 0; }
int Game::CloseBgmMode() { return 0; }
int Game::CloseCharaMode() { return 0; }
int Game::CloseEndRoll() { return 0; }

// Without the scene gallery no scene is ever replayed.
bool Game::SceneReplayActive() const { return false; }
