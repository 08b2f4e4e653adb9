// The picture and transition commands: load and remove sprites, the background
// and pictures, move sprites, and show the change through a transition.
#include <cstring>
#include <string>

#include "app/Game.h"
#include "platform/Codepage.h"
#include "script/ScriptCommands.h"

namespace {

bool Skipping(const Game& game) { return (game.modeFlags & ModeFlags::SkipMask) != 0; }
bool EffectsOn(const Game& game) { return game.config.screenEffects == 1; }

int BeginCut(Game& game) {
  game.state = GameState::Graphics;
  game.graphics.transitionType = TransitionType::Cut;
  return game.graphics.BeginTransition(TransitionType::Cut, nullptr);
}

// The common rule of the commands with a transition type and parameter.
int ApplyTransitionRule(Game& game, i32 type, i32 parameter) {
  if (type == 0) return 1;
  if (!EffectsOn(game) || Skipping(game)) return BeginCut(game);
  return game.StartTransition(type, parameter);
}

}  // namespace

int Game::StartTransition(i32 type, i32 parameter) {
  if (type == 0) return 1;
  if ((modeFlags & ModeFlags::SkipMask) != 0) return BeginCut(*this);
  TransitionParams params;
  params.durationMs = parameter;
  switch (type) {
    case 1:
      return BeginCut(*this);
    case 2:
    case 3:
    case 4: {
      const TransitionType t = static_cast<TransitionType>(type);
      state = GameState::Graphics;
      graphics.transitionType = t;
      return graphics.BeginTransition(t, type == 4 ? nullptr : &params);
    }
    default:
      return 1;  // an unknown type shows nothing and leaves the state alone
  }
}

int CopyName(const u8* bytes, u32 length, char (&field)[256]) {
  if (length >= sizeof field) return 0;
  std::memset(field, 0, sizeof field);
  std::memcpy(field, bytes, length);
  return 1;
}

int Cmd_LoadSprite(Game& game, const u8* p, u32) {
  char path[256];
  const u32 index = PayloadU32(p, 4);
  const u32 key = PayloadU32(p, 8);
  if (!CopyName(p + 32, PayloadU32(p, 0), path) ||
      !game.graphics.LoadPakImage(path, index, ImageKind::Sprite, key)) {
    static const std::string text = plat::Utf8ToCp932("画像ファイルを読み込めませんでした");
    game.ShowError(text.c_str());
    return 0;
  }
  SpriteEntry* sprite = game.graphics.FindSprite(key);
  if (sprite == nullptr) return 0;
  sprite->x = PayloadI32(p, 12);
  sprite->y = PayloadI32(p, 16);
  sprite->blur = PayloadI32(p, 28);
  return ApplyTransitionRule(game, PayloadI32(p, 20), PayloadI32(p, 24));
}

int Cmd_RemoveSprite(Game& game, const u8* p, u32) {
  game.graphics.RemoveSprite(PayloadU32(p, 0));
  return ApplyTransitionRule(game, PayloadI32(p, 4), PayloadI32(p, 8));
}

int Cmd_LoadBackground(Game& game, const u8* p, u32) {
  char path[256];
  if (!CopyName(p + 32, PayloadU32(p, 0), path)) return 0;
  if (!game.graphics.LoadPakImage(path, PayloadU32(p, 4), ImageKind::Background, 0)) return 0;
  return ApplyTransitionRule(game, PayloadI32(p, 20), PayloadI32(p, 24));
}

int Cmd_ClearBackground(Game& game, const u8* p, u32) {
  game.graphics.FreeBackground();
  return ApplyTransitionRule(game, PayloadI32(p, 4), PayloadI32(p, 8));
}

int Cmd_LoadPicture(Game& game, const u8* p, u32) {
  char path[256];
  if (!CopyName(p + 32, PayloadU32(p, 0), path)) return 0;
  return game.graphics.LoadPakImage(path, PayloadU32(p, 4), ImageKind::Image, PayloadU32(p, 8));
}

int Cmd_Transition(Game& game, const u8* p, u32) {
  return ApplyTransitionRule(game, PayloadI32(p, 0), PayloadI32(p, 4));
}

int Cmd_MoveSprite(Game& game, const u8* p, u32) {
  i32 values[5];
  for (int i = 0; i < 5; ++i) {
    const u32 indirect = PayloadU32(p, 8 * i);
    const i32 value = PayloadI32(p, 8 * i + 4);
    if (indirect != 0) {
      if (!LocalFlagIndex(value)) return 0;
      values[i] = game.localFlags[value];
    } else {
      values[i] = value;
    }
  }
  SpriteEntry* sprite = game.graphics.FindSprite(static_cast<u32>(values[0]));
  if (sprite == nullptr) return 0;
  sprite->x = values[1];
  sprite->y = values[2];
  return ApplyTransitionRule(game, values[3], values[4]);
}

int Cmd_RuleTransition(Game& game, const u8* p, u32) {
  TransitionParams params;
  if (!CopyName(p + 16, PayloadU32(p, 0), params.rulePath)) return 0;
  params.ruleIndex = PayloadI32(p, 4);
  params.durationMs = PayloadI32(p, 8);
  game.state = GameState::Graphics;
  if (!EffectsOn(game) || Skipping(game)) return BeginCut(game);
  const TransitionType t = PayloadU32(p, 12) != 0 ? TransitionType::RuleFade : TransitionType::RuleWipe;
  game.graphics.transitionType = t;
  return game.graphics.BeginTransition(t, &params);
}

int Cmd_SpecialTransition(Game& game, const u8* p, u32) {
  game.state = GameState::Graphics;
  if (!EffectsOn(game) || Skipping(game)) return BeginCut(game);
  TransitionParams params;
  params.subtype = static_cast<SpecialTransition>(PayloadI32(p, 0));
  params.durationMs = PayloadI32(p, 4);
  game.graphics.transitionType = TransitionType::Special;
  return game.graphics.BeginTransition(TransitionType::Special, &params);
}

int RunPictureCommand(Game& game, ScriptOpcode op, const u8* p, u32 size) {
  switch (op) {
    case ScriptOpcode::LoadSprite:
      return Cmd_LoadSprite(game, p, size);
    case ScriptOpcode::RemoveSprite:
    case ScriptOpcode::RemoveSpriteAlt:
      return Cmd_RemoveSprite(game, p, size);
    case ScriptOpcode::LoadBackground:
      return Cmd_LoadBackground(game, p, size);
    case ScriptOpcode::ClearBackground:
      return Cmd_ClearBackground(game, p, size);
    case ScriptOpcode::LoadPicture:
      return Cmd_LoadPicture(game, p, size);
    case ScriptOpcode::Transition:
      return Cmd_Transition(game, p, size);
    case ScriptOpcode::MoveSprite:
      return Cmd_MoveSprite(game, p, size);
    case ScriptOpcode::RuleTransition:
      return Cmd_RuleTransition(game, p, size);
    case ScriptOpcode::SpecialTransition:
      return Cmd_SpecialTransition(game, p, size);
    default:
      return -1;
  }
}
