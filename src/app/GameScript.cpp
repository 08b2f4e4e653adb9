// The script's side of the game object: its name and position for the error
// box and tvn play, the call stack, read marks and the Quit command. The
// dispatcher itself is in src/script/Dispatcher.cpp.
#include "app/Game.h"
#include "platform/Window.h"

void Game::ClearCallStack() { callStack.clear(); }

const char* Game::ScriptName() const { return script.Name(); }

i32 Game::ScriptPosition() const { return script.position; }

namespace {

// Where the read mark of the message on screen lies: the read-mark number of
// the Message command at the script position. -1 when the position holds no
// Message, the script has no marks or the number lies beyond them.
i64 CurrentReadMark(const Script& script) {
  const ScriptCommand* command = script.Current();
  if (!command || command->opcode != static_cast<u32>(ScriptOpcode::Message)) return -1;
  if (command->payload.size() < 4 || !script.hasReadFlags) return -1;
  const u32 number = PayloadReader<ScriptOpcode::Message>(command->payload.data()).U32("mark");
  if (number >= script.readFlags.size()) return -1;
  return number;
}

}  // namespace

// The mark is the shown command's own rather than the newest history entry's:
// a Message without text adds no entry, and the entry before it may belong to
// another message or another script.
u8 Game::IsCurrentMessageRead() const {
  const i64 mark = CurrentReadMark(script);
  return mark < 0 ? 0xFF : script.readFlags[static_cast<size_t>(mark)];
}

void Game::MarkCurrentMessageRead() {
  const i64 mark = CurrentReadMark(script);
  if (mark >= 0) script.readFlags[static_cast<size_t>(mark)] = 1;
}

void Game::RequestQuit() {
  quitRequested = true;
  plat::SendMessage(window, plat::WM_DESTROY, 0,
                    0);  // its handling posts the quit message
}

void Game::ClearMessageHistory() { messageWindow.ClearHistory(); }
