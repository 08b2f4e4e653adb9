// The script's side of the game object: its name and position for the error
// box and tvn play, the call stack, read marks and the Quit command. The
// dispatcher itself is in src/script/Dispatcher.cpp.
#include "app/Game.h"
#include "platform/Window.h"

void Game::ClearCallStack() { callStack.clear(); }

const char* Game::ScriptName() const { return script.Name(); }

i32 Game::ScriptPosition() const { return script.position; }

u8 Game::IsCurrentMessageRead() const {
  // text: the newest history entry's read-mark number; until the message
  // window keeps a history there is no entry.
  return 0xFF;
}

void Game::MarkCurrentMessageRead() {
  // text: set script.readFlags[number of the newest history entry] when in range.
}

void Game::RequestQuit() {
  quitRequested = 1;
  plat::SendMessage(window, plat::WM_DESTROY, 0, 0);  // its handling posts the quit message
}

void Game::ClearMessageHistory() {
  // text: messageWindow.ClearHistory();
}

int Game::OpenEndRoll() {
  // screens: the end roll over the script.
  return 1;
}
