#include "script/ScriptOpcode.h"

int IsDefinedOpcode(u32 opcode) {
  if (opcode < 1 || opcode > 47) return 0;
  return !(opcode == 36 || opcode == 40 || opcode == 41 || opcode == 45 || opcode == 46);
}

namespace {

// Fixed part of each payload: the bytes up to and including the last word read.
u32 FixedSize(u32 opcode) {
  switch (static_cast<ScriptOpcode>(opcode)) {
    case ScriptOpcode::LoadSprite:
    case ScriptOpcode::LoadBackground:
    case ScriptOpcode::LoadPicture:
      return 32;
    case ScriptOpcode::RemoveSprite:
    case ScriptOpcode::RemoveSpriteAlt:
    case ScriptOpcode::ClearBackground:
      return 12;
    case ScriptOpcode::Transition:
    case ScriptOpcode::PlaySe:
    case ScriptOpcode::PlayBgm:
    case ScriptOpcode::Wait:
    case ScriptOpcode::GetSetting:
    case ScriptOpcode::SpecialTransition:
      return 8;
    case ScriptOpcode::Message:
    case ScriptOpcode::LoadSe:
      return 20;
    case ScriptOpcode::Jump:
    case ScriptOpcode::Call:
      return 5;  // the unread word and at least the terminator
    case ScriptOpcode::Goto:
    case ScriptOpcode::Label:
    case ScriptOpcode::SetVoiceArchive:
    case ScriptOpcode::SetCaption1:
    case ScriptOpcode::SetCaption2:
    case ScriptOpcode::StopSe:
    case ScriptOpcode::StopBgm:
    case ScriptOpcode::System:
    case ScriptOpcode::Check:
    case ScriptOpcode::SaveModeFlags:
    case ScriptOpcode::LoadModeFlags:
    case ScriptOpcode::SetFrameStyle:
      return 4;
    case ScriptOpcode::Select:
      return 12;
    case ScriptOpcode::SelectImage:
    case ScriptOpcode::RuleTransition:
      return 16;
    case ScriptOpcode::If:
    case ScriptOpcode::Calc:
      return 36;
    case ScriptOpcode::MoveSprite:
      return 40;
    default:
      return 0;
  }
}

}  // namespace

int PayloadFits(u32 opcode, const u8* payload, u32 size) {
  if (!IsDefinedOpcode(opcode)) return 0;
  const u64 fixed = FixedSize(opcode);
  if (size < fixed) return 0;
  if (fixed > 0 && payload == nullptr) return 0;
  u64 need = fixed;
  switch (static_cast<ScriptOpcode>(opcode)) {
    case ScriptOpcode::LoadSprite:
    case ScriptOpcode::LoadBackground:
    case ScriptOpcode::LoadPicture:
    case ScriptOpcode::LoadSe:
    case ScriptOpcode::Goto:
    case ScriptOpcode::Label:
    case ScriptOpcode::SetVoiceArchive:
    case ScriptOpcode::SetCaption1:
    case ScriptOpcode::SetCaption2:
    case ScriptOpcode::PlayBgm:
      need += PayloadU32(payload, 0);
      break;
    case ScriptOpcode::SelectImage:
      need += PayloadU32(payload, 8);
      break;
    case ScriptOpcode::RuleTransition:
      need += PayloadU32(payload, 0);
      break;
    case ScriptOpcode::Select:
      need += PayloadU32(payload, 8);
      break;
    case ScriptOpcode::Message:
      need += u64(PayloadU32(payload, 12)) + PayloadU32(payload, 16);
      break;
    case ScriptOpcode::Calc:
      if (PayloadU32(payload, 0) == 7) need = 52;
      break;
    case ScriptOpcode::Jump:
    case ScriptOpcode::Call: {
      // The name must end inside the payload.
      for (u32 i = 4; i < size; ++i) {
        if (payload[i] == 0) return 1;
      }
      return 0;
    }
    default:
      break;
  }
  return need <= size ? 1 : 0;
}

void ScrambleRun(u8* bytes, u32 length) {
  u32 key = kMessageScrambleSeed;
  for (u32 i = 0; i < length; ++i) {
    bytes[i] ^= static_cast<u8>(key & 0xFF);
    key = (key >> 8) | (key << 24);
  }
}
