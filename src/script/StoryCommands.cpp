// The message, choice, sound, wait and system commands.
#include <cstring>
#include <string>
#include <vector>

#include "app/Game.h"
#include "script/ScriptCommands.h"
#include "text/MessageRecord.h"

namespace {

bool Skipping(const Game& game) { return (game.modeFlags & ModeFlags::SkipMask) != 0; }

// A run of script bytes as a C string would read it: up to its first NUL.
std::string TerminatedRun(const u8* bytes, u32 length) {
  const char* text = reinterpret_cast<const char*>(bytes);
  const void* nul = std::memchr(text, 0, length);
  // Without a NUL the whole run is taken, so the copy stays inside the payload even when the text
  // is not terminated.
  return std::string(text, nul ? static_cast<const char*>(nul) - text : static_cast<size_t>(length));
}

// 0x81 0x79, the full-width opening lenticular bracket: speech starts where
// the previous text ended; any other text begins on a new line.
bool OpensWithBracket(const u8* text, u32 length) { return length >= 2 && text[0] == 0x81 && text[1] == 0x79; }

// Shows a message, plays its voice and enters the Text state. Returns 0 only when ShowMessage
// fails, and then neither the auto-play deadline nor the state has been changed.
int Cmd_Message(Game& game, const u8* p) {
  const PayloadReader<ScriptOpcode::Message> in(p);
  game.messageWindow.speed = static_cast<i32>(game.config.textSpeed) * 10;
  const i32 mark = in.I32("mark");
  const i32 voice = in.I32("voice");
  const i32 slot = in.I32("slot");
  const PayloadText name = in.Text("name");
  const PayloadText text = in.Text("text");
  const u32 textLength = text.length;
  if (textLength > 0) {
    MessageRecord record;
    record.text = OpensWithBracket(text.bytes, textLength) ? TerminatedRun(text.bytes, textLength)
                                                           : "\r\n" + TerminatedRun(text.bytes, textLength);
    record.readIndex = mark;
    record.name = TerminatedRun(name.bytes, name.length);
    record.character = slot;
    // A voice of -1, the layout's default, means an unvoiced line, so no archive is recorded for
    // it.
    if (voice != -1) record.voiceArchive = game.voiceArchive;
    record.voiceNumber = voice;
    if (!game.messageWindow.ShowMessage(&record)) return 0;
    // Timed by the stored byte count, which includes anything after a NUL but not the line break
    // added above. A message without text keeps the earlier deadline.
    game.autoDeadline = AutoPlayDeadline(game.config, textLength);
  }
  game.PlayCharacterVoice(slot, nullptr, voice);
  game.state = GameState::Text;
  // At speed 3 AutoPlayDeadline gives 0, so the page is completed here, just as when skipping.
  const bool autoAtOnce = (game.modeFlags & ModeFlags::AutoPlay) != 0 && game.config.autoSpeed == 3;
  if (Skipping(game) || autoAtOnce) game.CompletePage();
  // A message without text shows no page and adds no history entry: what is
  // on screen is still the message before it, which skipping has just
  // passed, so it counts as read. Its own mark is never tested.
  const bool read = textLength == 0 || game.IsCurrentMessageRead() != 0;
  // Skipping read text ends at the first unread message. This clears every mode flag, so auto-play
  // goes off with it.
  if ((game.modeFlags & ModeFlags::SkipRead) != 0 && !read) game.modeFlags = 0;
  return 1;
}

int Cmd_Select(Game& game, const u8* p) {
  const PayloadReader<ScriptOpcode::Select> in(p);
  const PayloadText choices = in.Text("choices");
  return game.OpenTextChoice(in.I32("flag"), SplitChoices(choices.bytes, choices.length));
}

int Cmd_SelectImage(Game& game, const u8* p) {
  const PayloadReader<ScriptOpcode::SelectImage> in(p);
  char layout[kTextFieldSize];
  // CopyName accepts only a 256-byte array, so kTextFieldSize has to be 256 for this to compile. A
  // name of 256 bytes or more fails the command.
  if (!CopyName(in.Text("file"), layout)) return 0;
  return game.OpenImageChoice(in.I32("flag"), layout);
}

// A sound effect loaded into its channel, and played at once when asked.
int Cmd_LoadSe(Game& game, const u8* p) {
  const PayloadReader<ScriptOpcode::LoadSe> in(p);
  char path[kTextFieldSize];
  if (!CopyName(in.Text("path"), path)) return 0;
  const i32 key = in.I32("key");
  SeNode* channel = game.sound.AcquireSe(key);
  if (!channel) return 0;
  if (!game.sound.LoadPakSound(&channel->slot, in.U32("entry"), path)) return 0;
  // The sound has been loaded by now even if it is not to be heard, so a later PlaySe with the
  // same key can still find it.
  if (in.U32("play") != 1 || game.config.seOn != 1 || Skipping(game)) return 1;
  return game.sound.PlaySe(key, in.U32("loop") == 1);
}

int Cmd_PlaySe(Game& game, const u8* p) {
  // With effects switched off the command does nothing at all.
  if (game.config.seOn == 0 || Skipping(game)) return 1;
  game.sound.SetSeVolume(ChannelVolumeFromConfig(game.config.seOn, game.config.seLevel));
  const PayloadReader<ScriptOpcode::PlaySe> in(p);
  return game.sound.PlaySe(in.I32("key"), in.U32("loop") == 1);
}

int Cmd_PlayBgm(Game& game, const u8* p) {
  // The name is kept in bgmName and played from there. One that is too long fails before the
  // volume or the music is touched.
  if (!CopyName(PayloadReader<ScriptOpcode::PlayBgm>(p).Text("file"), game.bgmName)) return 0;
  game.sound.SetBgmVolume(ChannelVolumeFromConfig(game.config.bgmOn, game.config.bgmLevel));
  return game.sound.PlayBgm(game.bgmName, 1);
}

constexpr u32 kBgmFadeMs = 2000;

int Cmd_StopBgm(Game& game, const u8* p) {
  // Cleared on both paths, so the name is already gone while the music is still fading.
  std::memset(game.bgmName, 0, sizeof game.bgmName);
  // The fade word is only a switch: any non-zero value gives the same kBgmFadeMs fade.
  if (PayloadReader<ScriptOpcode::StopBgm>(p).U32("fade") == 0 || game.config.bgmOn != 1) {
    game.sound.StopBgm();
    return 1;
  }
  // Under the music lock, when the player runs and the lock is had; else nothing.
  game.sound.FadeOutBgm(kBgmFadeMs);
  return 1;
}

// The music at a quarter of its configured level.
float DuckedBgmVolume(const ConfigRecord& config) {
  // The cast drops the fraction: level 20 gives 5 and a volume of 5/30, about 0.17, while levels 0
  // to 3 give silence.
  const i32 quarter = static_cast<i32>(static_cast<float>(config.bgmLevel) * 0.25f);
  return quarter == 0 ? 0.0f : static_cast<float>(quarter) / 30.0f;
}

int Cmd_Wait(Game& game, const u8* p) {
  // While skipping nothing waits, whatever the mode.
  if (Skipping(game)) {
    game.state = GameState::Script;
    return 1;
  }
  const PayloadReader<ScriptOpcode::Wait> in(p);
  const u32 mode = in.U32("mode");
  // Tested after the skip check, so an unknown mode fails the script only when not skipping.
  if (mode > 1) return 0;
  if (mode == 0) {
    game.state = GameState::ClickWait;
  } else {
    game.waitDeadline = Deadline31After(in.U32("ms"));
    game.state = GameState::Wait;
  }
  return 1;
}

int Cmd_System(Game& game, const u8* p) {
  switch (PayloadReader<ScriptOpcode::System>(p).U32("sub")) {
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
      // The configured level is left alone, which lets sub 5 bring back the full volume.
      if (game.config.bgmOn == 1) game.sound.DuckBgm(DuckedBgmVolume(game.config));
      return 1;
    case 5:
      game.sound.SetBgmVolume(ChannelVolumeFromConfig(game.config.bgmOn, game.config.bgmLevel));
      return 1;
    case 6:
      game.skipLocked = 0;
      return 1;
    case 7:
      // Ends any skipping or auto-play under way before skipLocked is set.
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
      // Unknown sub numbers are ignored and do not fail the script.
      return 1;
  }
}

int Cmd_GetSetting(Game& game, const u8* p) {
  const PayloadReader<ScriptOpcode::GetSetting> in(p);
  const i32 index = in.I32("flag");
  const u32 sub = in.U32("sub");
  if (sub > 1) return 1;
  // PayloadFits checks sizes, not values, so the index must be tested before it is used to write
  // into localFlags.
  if (!LocalFlagIndex(index)) return 0;
  if (sub == 0) {
    game.localFlags[index] = game.SceneReplayActive() ? 1 : 0;
  } else {
    game.localFlags[index] = game.config.screenEffects == 1 ? 1 : 0;
  }
  return 1;
}

int Cmd_SetFrameStyle(Game& game, const u8* p) {
  game.frameStyle = PayloadReader<ScriptOpcode::SetFrameStyle>(p).U32("style") == 1 ? 1 : 0;
  return game.LoadFrameImage();
}

}  // namespace

i32 AutoPlayDeadline(ConfigRecord& config, u32 textLength) {
  if (config.autoSpeed == 3) return 0;
  // Keeps larger values from indexing past the three divisors. The change is made in the caller's
  // config, so it lasts beyond this call.
  if (config.autoSpeed > 3) config.autoSpeed = 1;
  static constexpr u32 kDivisor[] = {18, 8, 4};
  // For 100 bytes at speed 1: 100 / 4 = 25, 25 / 8 = 3, plus 2 makes 5 seconds. Each division
  // rounds down, so short texts get 2 seconds. The 64-bit type keeps the later multiplication by
  // 1000 from overflowing.
  const u64 seconds = u64{textLength / 4 / kDivisor[config.autoSpeed]} + 2;
  return Deadline31After(seconds * 1000);
}

std::vector<std::string> SplitChoices(const u8* bytes, u32 length) { return SplitChoiceTexts(bytes, length); }

// The size is ignored, since the handlers rely on the payload having passed PayloadFits. An opcode
// not listed here returns 0 and so counts as a failure, unlike the -1 of RunPictureCommand.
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
      // Not held back by skipping or the effects switch, as PlaySe is, so a sound already playing
      // can still be stopped.
      game.sound.StopSe(PayloadReader<ScriptOpcode::StopSe>(p).I32("key"));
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
      return CopyName(PayloadReader<ScriptOpcode::SetCaption1>(p).Text("text"), game.caption1);
    case ScriptOpcode::SetCaption2:
      return CopyName(PayloadReader<ScriptOpcode::SetCaption2>(p).Text("text"), game.caption2);
    case ScriptOpcode::SetVoiceArchive:
      return CopyName(PayloadReader<ScriptOpcode::SetVoiceArchive>(p).Text("path"), game.voiceArchive);
    case ScriptOpcode::SetFrameStyle:
      return Cmd_SetFrameStyle(game, p);
    default:
      return 0;
  }
}
