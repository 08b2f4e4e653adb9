// The message, choice, sound, wait and system commands.
#include <cstring>
#include <string>
#include <vector>

#include "app/Game.h"
#include "script/ScriptCommands.h"
#include "text/MessageRecord.h"

namespace {

bool Skipping(const Game& game) { return (game.modeFlags & ModeFlags::SkipMask) != 0; }

int CopyText(const u8* p, u32 lengthAt, u32 dataAt, char (&field)[256]) {
  return CopyName(p + dataAt, PayloadU32(p, lengthAt), field);
}

// A run of script bytes as a C string would read it: up to its first NUL.
std::string TerminatedRun(const u8* bytes, u32 length) {
  const char* text = reinterpret_cast<const char*>(bytes);
  const void* nul = std::memchr(text, 0, length);
  return std::string(text, nul ? static_cast<const char*>(nul) - text : static_cast<size_t>(length));
}

// 0x81 0x79, the full-width opening lenticular bracket: speech starts where
// the previous text ended; any other text begins on a new line.
bool OpensWithBracket(const u8* text, u32 length) { return length >= 2 && text[0] == 0x81 && text[1] == 0x79; }

int Cmd_Message(Game& game, const u8* p) {
  game.messageWindow.speed = static_cast<i32>(game.config.textSpeed) * 10;
  const i32 mark = PayloadI32(p, 0);
  const i32 voice = PayloadI32(p, 4);
  const i32 slot = PayloadI32(p, 8);
  const u32 nameLength = PayloadU32(p, 12);
  const u32 textLength = PayloadU32(p, 16);
  if (textLength > 0) {
    const u8* name = p + 20;
    const u8* text = name + nameLength;
    MessageRecord record;
    record.text = OpensWithBracket(text, textLength) ? TerminatedRun(text, textLength)
                                                     : "\r\n" + TerminatedRun(text, textLength);
    record.readIndex = mark;
    record.name = TerminatedRun(name, nameLength);
    record.character = slot;
    if (voice != -1) record.voiceArchive = game.voiceArchive;
    record.voiceNumber = voice;
    if (!game.messageWindow.ShowMessage(&record)) return 0;
    game.autoDeadline = AutoPlayDeadline(game.config, textLength);
  }
  game.PlayCharacterVoice(slot, nullptr, voice);
  game.state = GameState::Text;
  const bool autoAtOnce = (game.modeFlags & ModeFlags::AutoPlay) != 0 && game.config.autoSpeed == 3;
  if (Skipping(game) || autoAtOnce) game.CompletePage();
  // A message without text shows no page and adds no history entry: what is
  // on screen is still the message before it, which skipping has just
  // passed, so it counts as read. Its own mark is never tested.
  const bool read = textLength == 0 || game.IsCurrentMessageRead() != 0;
  if ((game.modeFlags & ModeFlags::SkipRead) != 0 && !read) game.modeFlags = 0;
  return 1;
}

int Cmd_Select(Game& game, const u8* p) {
  return game.OpenTextChoice(PayloadI32(p, 4), SplitChoices(p + 12, PayloadU32(p, 8)));
}

int Cmd_SelectImage(Game& game, const u8* p) {
  char layout[kTextFieldSize];
  if (!CopyText(p, 8, 16, layout)) return 0;
  return game.OpenImageChoice(PayloadI32(p, 0), layout);
}

// A sound effect loaded into its channel, and played at once when asked.
int Cmd_LoadSe(Game& game, const u8* p) {
  char path[kTextFieldSize];
  if (!CopyText(p, 0, 20, path)) return 0;
  const i32 key = PayloadI32(p, 8);
  SeNode* channel = game.sound.AcquireSe(key);
  if (!channel) return 0;
  if (!game.sound.LoadPakSound(&channel->slot, PayloadU32(p, 4), path)) return 0;
  if (PayloadU32(p, 12) != 1 || game.config.seOn != 1 || Skipping(game)) return 1;
  return game.sound.PlaySe(key, PayloadU32(p, 16) == 1);
}

int Cmd_PlaySe(Game& game, const u8* p) {
  // With effects switched off the command does nothing at all.
  if (game.config.seOn == 0 || Skipping(game)) return 1;
  game.sound.SetSeVolume(ChannelVolumeFromConfig(game.config.seOn, game.config.seLevel));
  return game.sound.PlaySe(PayloadI32(p, 0), PayloadU32(p, 4) == 1);
}

int Cmd_PlayBgm(Game& game, const u8* p) {
  if (!CopyText(p, 0, 8, game.bgmName)) return 0;
  game.sound.SetBgmVolume(ChannelVolumeFromConfig(game.config.bgmOn, game.config.bgmLevel));
  return game.sound.PlayBgm(game.bgmName, 1);
}

constexpr u32 kBgmFadeMs = 2000;

int Cmd_StopBgm(Game& game, const u8* p) {
  std::memset(game.bgmName, 0, sizeof game.bgmName);
  if (PayloadU32(p, 0) == 0 || game.config.bgmOn != 1) {
    game.sound.StopBgm();
    return 1;
  }
  // Under the music lock, when the player runs and the lock is had; else nothing.
  game.sound.FadeOutBgm(kBgmFadeMs);
  return 1;
}

// The music at a quarter of its configured level.
float DuckedBgmVolume(const ConfigRecord& config) {
  const i32 quarter = static_cast<i32>(static_cast<float>(config.bgmLevel) * 0.25f);
  return quarter == 0 ? 0.0f : static_cast<float>(quarter) / 30.0f;
}

int Cmd_Wait(Game& game, const u8* p) {
  // While skipping nothing waits, whatever the mode.
  if (Skipping(game)) {
    game.state = GameState::Script;
    return 1;
  }
  const u32 mode = PayloadU32(p, 0);
  if (mode > 1) return 0;
  if (mode == 0) {
    game.state = GameState::ClickWait;
  } else {
    game.waitDeadline = Deadline31After(PayloadU32(p, 4));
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
    case 4:
      if (game.config.bgmOn == 1) game.sound.DuckBgm(DuckedBgmVolume(game.config));
      return 1;
    case 5:
      game.sound.SetBgmVolume(ChannelVolumeFromConfig(game.config.bgmOn, game.config.bgmLevel));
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

i32 AutoPlayDeadline(ConfigRecord& config, u32 textLength) {
  if (config.autoSpeed == 3) return 0;
  if (config.autoSpeed > 3) config.autoSpeed = 1;
  static constexpr u32 kDivisor[] = {18, 8, 4};
  const u64 seconds = u64{textLength / 4 / kDivisor[config.autoSpeed]} + 2;
  return Deadline31After(seconds * 1000);
}

std::vector<std::string> SplitChoices(const u8* bytes, u32 length) { return SplitChoiceTexts(bytes, length); }

int RunStoryCommand(Game& game, ScriptOpcode op, const u8* p, u32) {
  switch (op) {
    case ScriptOpcode::Message:
      return Cmd_Message(game, p);
    case ScriptOpcode::Select:
      return Cmd_Select(game, p);
    case ScriptOpcode::SelectImage:
      return Cmd_SelectImage(game, p);
    case ScriptOpcode::LoadSe:
      return Cmd_LoadSe(game, p);
    case ScriptOpcode::PlaySe:
      return Cmd_PlaySe(game, p);
    case ScriptOpcode::StopSe:
      game.sound.StopSe(PayloadI32(p, 0));
      return 1;
    case ScriptOpcode::PlayBgm:
      return Cmd_PlayBgm(game, p);
    case ScriptOpcode::StopBgm:
      return Cmd_StopBgm(game, p);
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
      return 0;
  }
}
