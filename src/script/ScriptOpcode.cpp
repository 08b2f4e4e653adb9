#include "script/ScriptOpcode.h"

#include <array>
#include <cstring>

namespace {

using T = PayloadFieldType;
constexpr i32 kCheckDefault = static_cast<i32>(kScriptCheckValue);

const PayloadLayout kLayouts[] = {
    {ScriptOpcode::LoadSprite,
     "LoadSprite",
     32,
     {{"path", T::Text, 0},
      {"entry", T::Word, 4},
      {"key", T::Word, 8},
      {"x", T::Word, 12},
      {"y", T::Word, 16},
      {"type", T::Word, 20},
      {"param", T::Word, 24},
      {"blur", T::Word, 28}}},
    {ScriptOpcode::RemoveSprite,
     "RemoveSprite",
     12,
     {{"key", T::Word, 0}, {"type", T::Word, 4}, {"param", T::Word, 8}}},
    {ScriptOpcode::LoadBackground,
     "LoadBackground",
     32,
     {{"path", T::Text, 0}, {"entry", T::Word, 4}, {"type", T::Word, 20}, {"param", T::Word, 24}}},
    {ScriptOpcode::ClearBackground, "ClearBackground", 12, {{"type", T::Word, 4}, {"param", T::Word, 8}}},
    {ScriptOpcode::LoadPicture, "LoadPicture", 32, {{"path", T::Text, 0}, {"entry", T::Word, 4}, {"key", T::Word, 8}}},
    {ScriptOpcode::RemoveSpriteAlt,
     "RemoveSpriteAlt",
     12,
     {{"key", T::Word, 0}, {"type", T::Word, 4}, {"param", T::Word, 8}}},
    {ScriptOpcode::Transition, "Transition", 8, {{"type", T::Word, 0}, {"param", T::Word, 4}}},
    // The speaker name's bytes come first, then the text's.
    {ScriptOpcode::Message,
     "Message",
     20,
     {{"mark", T::Word, 0},
      {"voice", T::Word, 4, -1},
      {"slot", T::Word, 8},
      {"name", T::Text, 12},
      {"text", T::Text, 16}}},
    // Word 0 is not read.
    {ScriptOpcode::Jump, "Jump", 4, {{"script", T::Name, 4}}},
    {ScriptOpcode::Call, "Call", 4, {{"script", T::Name, 4}}},
    {ScriptOpcode::Return, "Return"},
    {ScriptOpcode::Goto, "Goto", 4, {{"label", T::Text, 0}}},
    {ScriptOpcode::Label, "Label", 4, {{"label", T::Text, 0}}},
    // Each choice ends in the two bytes backslash, zero.
    {ScriptOpcode::Select, "Select", 12, {{"flag", T::LocalFlag, 4}, {"choices", T::Text, 8}}},
    {ScriptOpcode::SelectImage, "SelectImage", 16, {{"flag", T::LocalFlag, 0}, {"file", T::Text, 8}}},
    {ScriptOpcode::LoadSe,
     "LoadSe",
     20,
     {{"path", T::Text, 0}, {"entry", T::Word, 4}, {"key", T::Word, 8}, {"play", T::Word, 12}, {"loop", T::Word, 16}}},
    {ScriptOpcode::PlaySe, "PlaySe", 8, {{"key", T::Word, 0}, {"loop", T::Word, 4}}},
    {ScriptOpcode::StopSe, "StopSe", 4, {{"key", T::Word, 0}}},
    {ScriptOpcode::PlayBgm, "PlayBgm", 8, {{"file", T::Text, 0}}},
    {ScriptOpcode::StopBgm, "StopBgm", 4, {{"fade", T::Word, 0}}},
    {ScriptOpcode::SetVoiceArchive, "SetVoiceArchive", 4, {{"path", T::Text, 0}}},
    {ScriptOpcode::Wait, "Wait", 8, {{"mode", T::Word, 0}, {"ms", T::Word, 4}}},
    {ScriptOpcode::Quit, "Quit"},
    {ScriptOpcode::ClearHistory, "ClearHistory"},
    {ScriptOpcode::ClearLocalFlags, "ClearLocalFlags"},
    {ScriptOpcode::System, "System", 4, {{"sub", T::Word, 0}}},
    {ScriptOpcode::GetSetting, "GetSetting", 8, {{"sub", T::Word, 0}, {"flag", T::LocalFlag, 4}}},
    {ScriptOpcode::Restart, "Restart"},
    {ScriptOpcode::SetCaption1, "SetCaption1", 4, {{"text", T::Text, 0}}},
    {ScriptOpcode::SetCaption2, "SetCaption2", 4, {{"text", T::Text, 0}}},
    {ScriptOpcode::ReturnToSceneSelect, "ReturnToSceneSelect"},
    // Word 0 holds kIfForm.
    {ScriptOpcode::If, "If", 36, {{"a", T::Operand, 12}, {"op", T::Word, 24}, {"b", T::Operand, 28}}},
    {ScriptOpcode::Else, "Else"},
    {ScriptOpcode::EndIf, "EndIf"},
    // Operator and second operand in the long form (mode kCalcCombineMode) only.
    {ScriptOpcode::Calc,
     "Calc",
     36,
     {{"mode", T::Word, 0}, {"dst", T::Operand, 12}, {"a", T::Operand, 28}, {"op", T::Word, 40}, {"b", T::Operand, 44}},
     52,
     kCalcCombineMode},
    {ScriptOpcode::MoveSprite,
     "MoveSprite",
     40,
     {{"key", T::Indirect, 0},
      {"x", T::Indirect, 8},
      {"y", T::Indirect, 16},
      {"type", T::Indirect, 24},
      {"param", T::Indirect, 32}}},
    {ScriptOpcode::Check, "Check", 4, {{"value", T::Word, 0, kCheckDefault}}},
    {ScriptOpcode::RuleTransition,
     "RuleTransition",
     16,
     {{"path", T::Text, 0}, {"entry", T::Word, 4}, {"ms", T::Word, 8}, {"variant", T::Word, 12}}},
    {ScriptOpcode::SaveModeFlags, "SaveModeFlags", 4, {{"flag", T::LocalFlag, 0}}},
    {ScriptOpcode::LoadModeFlags, "LoadModeFlags", 4, {{"flag", T::LocalFlag, 0}}},
    {ScriptOpcode::SetFrameStyle, "SetFrameStyle", 4, {{"style", T::Word, 0}}},
    {ScriptOpcode::SpecialTransition, "SpecialTransition", 8, {{"subtype", T::Word, 0}, {"ms", T::Word, 4}}},
};

constexpr u32 kHighestOpcode = 47;

}  // namespace

const PayloadField* PayloadLayout::Field(const char* fieldName) const {
  for (const PayloadField& f : Fields()) {
    if (std::strcmp(f.name, fieldName) == 0) return &f;
  }
  return nullptr;
}

std::span<const PayloadLayout> PayloadLayouts() { return kLayouts; }

const PayloadLayout* FindPayloadLayout(u32 opcode) {
  static const std::array<const PayloadLayout*, kHighestOpcode + 1> byOpcode = [] {
    std::array<const PayloadLayout*, kHighestOpcode + 1> table = {};
    for (const PayloadLayout& layout : kLayouts) table[static_cast<u32>(layout.op)] = &layout;
    return table;
  }();
  return opcode <= kHighestOpcode ? byOpcode[opcode] : nullptr;
}

int IsDefinedOpcode(u32 opcode) { return FindPayloadLayout(opcode) != nullptr; }

int PayloadFits(u32 opcode, const u8* payload, u32 size) {
  const PayloadLayout* layout = FindPayloadLayout(opcode);
  if (layout == nullptr) return 0;
  u64 need = layout->fixed;
  if (size < need) return 0;
  if (need > 0 && payload == nullptr) return 0;
  if (layout->longFixed != 0 && PayloadU32(payload, 0) == layout->longMode) need = layout->longFixed;
  for (const PayloadField& f : layout->Fields()) {
    if (f.type == PayloadFieldType::Text) {
      need += PayloadU32(payload, f.at);
    } else if (f.type == PayloadFieldType::Name) {
      // The name must end inside the payload.
      if (f.at >= size || std::memchr(payload + f.at, 0, size - f.at) == nullptr) return 0;
    }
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
