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

// The state and type are set before the transition begins, and its result becomes the command's
// result. A cut takes no parameters, hence the null.
int BeginCut(Game& game) {
  game.state = GameState::Graphics;
  game.graphics.transitionType = TransitionType::Cut;
  return game.graphics.BeginTransition(TransitionType::Cut, nullptr);
}

// The common rule of the commands with a transition type and parameter.
int ApplyTransitionRule(Game& game, i32 type, i32 parameter) {
  // Type 0 leaves the state alone, so a script can change several pictures and let a later command
  // show them together.
  if (type == 0) return 1;
  if (!EffectsOn(game) || Skipping(game)) return BeginCut(game);
  return game.StartTransition(type, parameter);
}

}  // namespace

// Tests the skip bits itself, so a direct call is cut short too; the effects setting is checked
// only in ApplyTransitionRule.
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
      // The script's numbers 2 to 4 are used directly as TransitionType values, so the enumerators
      // must keep those numbers.
      const TransitionType t = static_cast<TransitionType>(type);
      state = GameState::Graphics;
      graphics.transitionType = t;
      // Type 4 begins without parameters, so the duration given by the script has no effect on it.
      return graphics.BeginTransition(t, type == 4 ? nullptr : &params);
    }
    default:
      return 1;  // an unknown type shows nothing and leaves the state alone
  }
}

// A name of up to 255 bytes fits and keeps at least one zero behind it; 256 or more fails with the
// field untouched. Taking the array by reference makes sizeof the field's real size.
int CopyName(const u8* bytes, u32 length, char (&field)[256]) {
  if (length >= sizeof field) return 0;
  std::memset(field, 0, sizeof field);
  std::memcpy(field, bytes, length);
  return 1;
}

int Cmd_LoadSprite(Game& game, const u8* p, u32) {
  const PayloadReader<ScriptOpcode::LoadSprite> in(p);
  char path[256];
  const u32 index = in.U32("entry");
  const u32 key = in.U32("key");
  // The name is checked first, so the load never sees a path that was not filled in.
  if (!CopyName(in.Text("path"), path) || !game.graphics.LoadPakImage(path, index, ImageKind::Sprite, key)) {
    // The message is converted once, on the first failure, and kept for later ones.
    static const std::string text = plat::Utf8ToCp932("画像ファイルを読み込めませんでした");
    game.ShowError(text.c_str());
    return 0;
  }
  // The load files the sprite under its key, and the lookup by that key gives the entry whose
  // place and blur are then set.
  SpriteEntry* sprite = game.graphics.FindSprite(key);
  if (sprite == nullptr) return 0;
  sprite->x = in.I32("x");
  sprite->y = in.I32("y");
  sprite->blur = in.I32("blur");
  return ApplyTransitionRule(game, in.I32("type"), in.I32("param"));
}

// Also serves RemoveSpriteAlt, whose payload is read by RemoveSprite's layout, so the two must
// stay alike. The removal itself does not affect the result.
int Cmd_RemoveSprite(Game& game, const u8* p, u32) {
  const PayloadReader<ScriptOpcode::RemoveSprite> in(p);
  game.graphics.RemoveSprite(in.U32("key"));
  return ApplyTransitionRule(game, in.I32("type"), in.I32("param"));
}

// The background is loaded with key 0; the script supplies none for it.
int Cmd_LoadBackground(Game& game, const u8* p, u32) {
  const PayloadReader<ScriptOpcode::LoadBackground> in(p);
  char path[256];
  if (!CopyName(in.Text("path"), path)) return 0;
  if (!game.graphics.LoadPakImage(path, in.U32("entry"), ImageKind::Background, 0)) return 0;
  return ApplyTransitionRule(game, in.I32("type"), in.I32("param"));
}

int Cmd_ClearBackground(Game& game, const u8* p, u32) {
  const PayloadReader<ScriptOpcode::ClearBackground> in(p);
  game.graphics.FreeBackground();
  return ApplyTransitionRule(game, in.I32("type"), in.I32("param"));
}

// Starts no transition and leaves the state alone; the load's result is the command's.
int Cmd_LoadPicture(Game& game, const u8* p, u32) {
  const PayloadReader<ScriptOpcode::LoadPicture> in(p);
  char path[256];
  if (!CopyName(in.Text("path"), path)) return 0;
  return game.graphics.LoadPakImage(path, in.U32("entry"), ImageKind::Image, in.U32("key"));
}

int Cmd_Transition(Game& game, const u8* p, u32) {
  const PayloadReader<ScriptOpcode::Transition> in(p);
  return ApplyTransitionRule(game, in.I32("type"), in.I32("param"));
}

// Each field is either a plain number or the index of a local flag: value 7 means 7 when indirect
// is 0, and localFlags[7] otherwise. All five are resolved before the sprite is touched, so a bad
// index moves nothing.
int Cmd_MoveSprite(Game& game, const u8* p, u32) {
  const PayloadReader<ScriptOpcode::MoveSprite> in(p);
  const PayloadIndirect fields[] = {in.Indirect("key"), in.Indirect("x"), in.Indirect("y"), in.Indirect("type"),
                                    in.Indirect("param")};
  i32 values[5];
  for (int i = 0; i < 5; ++i) {
    if (fields[i].indirect != 0) {
      if (!LocalFlagIndex(fields[i].value)) return 0;
      values[i] = game.localFlags[fields[i].value];
    } else {
      values[i] = fields[i].value;
    }
  }
  // The numbers follow the order of the fields array: key, x, y, type, param. Reordering that list
  // means changing these indexes too.
  SpriteEntry* sprite = game.graphics.FindSprite(static_cast<u32>(values[0]));
  if (sprite == nullptr) return 0;
  sprite->x = values[1];
  sprite->y = values[2];
  return ApplyTransitionRule(game, values[3], values[4]);
}

// The path is copied before the state changes, so one that is too long fails the command even when
// only a cut would be shown.
int Cmd_RuleTransition(Game& game, const u8* p, u32) {
  const PayloadReader<ScriptOpcode::RuleTransition> in(p);
  TransitionParams params;
  if (!CopyName(in.Text("path"), params.rulePath)) return 0;
  params.ruleIndex = in.I32("entry");
  params.durationMs = in.I32("ms");
  game.state = GameState::Graphics;
  if (!EffectsOn(game) || Skipping(game)) return BeginCut(game);
  // Any nonzero variant selects the fade; zero selects the wipe.
  const TransitionType t = in.U32("variant") != 0 ? TransitionType::RuleFade : TransitionType::RuleWipe;
  game.graphics.transitionType = t;
  return game.graphics.BeginTransition(t, &params);
}

int Cmd_SpecialTransition(Game& game, const u8* p, u32) {
  game.state = GameState::Graphics;
  // A cut needs none of the payload, so the fields are read only after this test.
  if (!EffectsOn(game) || Skipping(game)) return BeginCut(game);
  const PayloadReader<ScriptOpcode::SpecialTransition> in(p);
  TransitionParams params;
  params.subtype = static_cast<SpecialTransition>(in.I32("subtype"));
  params.durationMs = in.I32("ms");
  game.graphics.transitionType = TransitionType::Special;
  return game.graphics.BeginTransition(TransitionType::Special, &params);
}

// Returns -1 for an opcode that belongs elsewhere, which RunCommand tells apart from the 0 of a
// failed command. A new picture opcode needs a case here to be reached.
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
