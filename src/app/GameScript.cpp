// Starting scripts, running their commands, and the call stack.
#include "app/Game.h"

int Game::StartScript(const char* name) {
  (void)name;
  ifDepth = 0;
  // script: if (!script.Load(name)) return 0;
  state = GameState::Script;
  return 1;
}

int Game::ExecuteCommand() {
  // script: run the command at the position. Until the dispatcher exists the
  // game rests in a click wait.
  state = GameState::ClickWait;
  return 1;
}

void Game::ClearCallStack() { callStack.clear(); }

const char* Game::ScriptName() const {
  // script: return script.Name();
  return "";
}

i32 Game::ScriptPosition() const {
  // script: return script.position;
  return 0;
}
