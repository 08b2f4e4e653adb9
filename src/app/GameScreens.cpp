// The state stack and the entry and exit of the sub-screens.
//
// A screen over the story is entered by pushing a state frame (the state, the
// wait deadline, the menu-bar flag, the script by name, its position and the
// conditional depth) and setting the screen's state; it is left by popping
// that frame, which loads the script again by name and restores the rest, so
// the story resumes exactly where it was. Screens that are not built yet
// refuse to open.
#include <cstring>

#include "app/Game.h"
#include "platform/Window.h"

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

int Game::PopState() {
  if (stateStack.empty()) return 0;
  const StateFrame& frame = stateStack.back();
  ifDepth = 0;
  // The name is the first bytes of the copied header; the copy may lack its
  // terminator when the name fills the field.
  const char* name = frame.script;
  if (!script.Load(std::string_view(name, strnlen(name, sizeof(frame.script))))) return 0;
  state = GameState::Script;
  if (script.HasCommands()) script.position = frame.position;
  ifDepth = frame.ifDepth;
  state = static_cast<GameState>(frame.state);
  waitDeadline = frame.waitDeadline;
  menuBarShown = frame.menuBarShown;
  stateStack.pop_back();
  return 1;
}

void Game::ClearStateStack() { stateStack.clear(); }

int Game::EnterScreen(GameState screen, ScreenMenu menuOnEntry, int (*open)(Game&)) {
  if (!PushState()) return 0;
  state = screen;
  if (open && !open(*this)) {
    // Not left in a screen that is not there, with no way out: back to the
    // state it was opened from, with what the open made given back.
    CloseScreenThatDidNotOpen();
    return 0;
  }
  ApplyScreenMenu(menuOnEntry);
  return 1;
}

int Game::LeaveScreen(ScreenMenu menuOnExit, bool repaint, void (*close)(Game&)) {
  if (!PopState()) return 0;
  if (close) close(*this);
  ApplyScreenMenu(menuOnExit);
  if (repaint) plat::InvalidateWindow(window);
  return 1;
}

void Game::ApplyScreenMenu(ScreenMenu step) {
  switch (step) {
    case ScreenMenu::Unchanged:
      return;
    case ScreenMenu::Off:
      EnableMenu(0);
      return;
    case ScreenMenu::On:
      EnableMenu(1);
      return;
    case ScreenMenu::UnlessTitle:
      EnableMenu(state == GameState::Title ? 0 : 1);
      return;
  }
}

int Game::ExchangeMenuBar(int id) {
  ShowMenuBar(0);
  if (menu) plat::MenuDestroy(menu);
  menu = LoadMenuBar(id);
  // In full screen the bar shows only at the top edge.
  if (config.screenMode == 0) ShowMenuBar(1);
  return menu != nullptr;
}

// --- the hidden message window ----------------------------------------------------

int Game::EnterPause() {
  // The composed scene without the message window.
  return EnterScreen(GameState::Pause, ScreenMenu::Off, [](Game& game) { return game.graphics.PresentBackBuffer(); });
}

int Game::LeavePause() { return LeaveScreen(ScreenMenu::On, true, nullptr); }

// --- screens that are not built yet ------------------------------------------------


bool Game::SceneReplayActive() const { return replayActive != 0; }
