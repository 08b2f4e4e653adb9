// The message, choice, sound, wait and system commands.
#include <cstring>

#include "app/Game.h"
#include "platform/Time.h"
#include "script/ScriptCommands.h"

namespace {

bool Skipping(const Game& game) { return (game.modeFlags & ModeFlags::SkipMask) != 0; }

i32 Now31() { return static_cast<i32>(plat::TimeMs() & 0x7FFFFFFFu); }

int CopyText(const u8* p, u32 lengthAt, u32 dataAt, char (&field)[256]) {
  return CopyName(p + dataAt, PayloadU32(p, lengthAt), field);
}

int Cmd_Wait(Game& game, const u8* p) {
  const u32 mode = PayloadU32(p, 0);
  if (mode > 1) return 0;
  if (Skipping(game)) {
    game.state = GameState::Script;
    return 1;
  }
  if (mode == 0) {
    game.state = GameState::ClickWait;
  } else {
    // The deadline wraps with the 31-bit clock; the frame handler compares the wrapped difference.
    game.waitDeadline = static_cast<i32>((static_cast<u32>(Now31()) + PayloadU32(p, 4)) & 0x7FFFFFFFu);
    game.state = GameState::Wait;
  }
  return 1;
}

int Cmd_System(Game& game, const u8* p) {
  switch (PayloadU32(p, 0)) {
    case 0:
      return game.OpenTitle(0);
    case 1:
      return game.OpenEndRoll();
    case 2:
      game.EnableMenu(1);
      return 1;
    case 3:
      game.EnableMenu(0);
      return 1;
    case 6:
      game.skipLocked = 0;
      return 1;
    case 7:
      game.modeFlags = 0;
      game.skipLocked = 1;
      return 1;
    case 8:
      game.config.screenEffects = 1;
      return 1;
    case 9:
      game.config.screenEffects = 0;
      return 1;
    default:
      return 1;
  }
}

int Cmd_GetSetting(Game& game, const u8* p) {
  const i32 index = PayloadI32(p, 4);
  const u32 sub = PayloadU32(p, 0);
  if (sub > 1) return 1;
  if (!LocalFlagIndex(index)) return 0;
  if (sub == 0) {
    game.localFlags[index] = game.SceneReplayActive() ? 1 : 0;
  } else {
    game.localFlags[index] = game.config.screenEffects == 1 ? 1 : 0;
  }
  return 1;
}

int Cmd_SetFrameStyle(Game& game, const u8* p) {
  game.frameStyle = PayloadU32(p, 0) == 1 ? 1 : 0;
  return game.LoadFrameImage();
}

}  // namespace

int RunStoryCommand(Game& game, ScriptOpcode op, const u8* p, u32) {
  switch (op) {
    case ScriptOpcode::Wait:
      return Cmd_Wait(game, p);
    case ScriptOpcode::System:
      return Cmd_System(game, p);
    case ScriptOpcode::GetSetting:
      return Cmd_GetSetting(game, p);
    case ScriptOpcode::SetCaption1:
      return CopyText(p, 0, 4, game.caption1);
    case ScriptOpcode::SetCaption2:
      return CopyText(p, 0, 4, game.caption2);
    case ScriptOpcode::SetVoiceArchive:
      return CopyText(p, 0, 4, game.voiceArchive);
    case ScriptOpcode::SetFrameStyle:
      return Cmd_SetFrameStyle(game, p);
    default:
      // The message, choice and sound commands arrive with their subsystems.
      return 0;
  }
}
