// Script command numbers, the fixed values scripts are made with, and the
// layout of each command's payload. Shared by the engine and the toolbox.
#pragma once
#include <span>
#include <string_view>

#include "platform/Types.h"

enum class ScriptOpcode : u32 {
  LoadSprite = 1,
  RemoveSprite = 2,
  LoadBackground = 3,
  ClearBackground = 4,
  LoadPicture = 5,
  RemoveSpriteAlt = 6,
  Transition = 7,
  Message = 8,
  Jump = 9,
  Call = 10,
  Return = 11,
  Goto = 12,
  Label = 13,
  Select = 14,
  SelectImage = 15,
  LoadSe = 16,
  PlaySe = 17,
  StopSe = 18,
  PlayBgm = 19,
  StopBgm = 20,
  SetVoiceArchive = 21,
  Wait = 22,
  Quit = 23,
  ClearHistory = 24,
  ClearLocalFlags = 25,
  System = 26,
  GetSetting = 27,
  Restart = 28,
  SetCaption1 = 29,
  SetCaption2 = 30,
  ReturnToSceneSelect = 31,
  If = 32,
  Else = 33,
  EndIf = 34,
  Calc = 35,
  MoveSprite = 37,
  Check = 38,
  RuleTransition = 39,
  SaveModeFlags = 42,
  LoadModeFlags = 43,
  SetFrameStyle = 44,
  SpecialTransition = 47,
};

// Script archive ("tvn_spt.dat") and read-text record ("tvn_red.dat") kinds and magic words.
constexpr u32 kScriptArchiveKind = 5;
constexpr u32 kScriptArchiveMagic = 0x3A20BC;
constexpr u32 kReadTextKind = 6;
constexpr u32 kReadTextMagic = 0x903BE9;

// Start value of the rolling key that scrambles message names and texts.
constexpr u32 kMessageScrambleSeed = 0x5A3C96E1;
// The value the Check command insists on.
constexpr u32 kScriptCheckValue = 0x7D2B4E19;

// Sizes of the script entry's fixed parts.
constexpr u32 kScriptNameSize = 64;
constexpr u32 kScriptHeaderSize = 76;
constexpr u32 kReadFlagsHeaderSize = 68;

// Operand kinds of If and Calc.
enum class OperandKind : i32 { Literal = 0, Local = 1, Global = 4 };
// Comparisons of If.
enum class CompareOp : i32 { Equal = 0, NotEqual = 1, Less = 2, Greater = 3, LessEqual = 4, GreaterEqual = 5 };
// Operators of Calc mode 7.
enum class CalcOp : i32 { Add = 1, Sub = 2, Mul = 3, Div = 4 };

// The first word of every If payload.
constexpr u32 kIfForm = 5;
// The Calc mode that combines two operands; its payload has the long form.
constexpr u32 kCalcCombineMode = 7;

// ---------------------------------------------------------------------------
// Payload layouts: the one description of every command's payload, used by the
// dispatcher's size check, by the command handlers (through PayloadReader
// below) and by the toolbox's script compiler and decompiler.
// Offsets count bytes from the start of the payload; words are little-endian.

enum class PayloadFieldType : u8 {
  Word,       // a 32-bit word
  LocalFlag,  // a 32-bit index of a local flag
  Text,       // a 32-bit byte count at the offset; the bytes follow the fixed part, after those of
              // the layout's earlier Text fields
  Name,       // a NUL-terminated name from the offset, its terminator inside the payload
  Indirect,   // {u32 indirect, i32 value}: the value, or with indirect non-zero the local flag it names
  Operand,    // {OperandKind, i32 value}: a literal, a local or a global flag
};

struct PayloadField {
  const char* name = nullptr;  // as script text names it
  PayloadFieldType type = PayloadFieldType::Word;
  u32 at = 0;
  i32 defaultValue = 0;  // the value of a word that script text leaves out
};

inline constexpr size_t kMaxPayloadFields = 8;

struct PayloadLayout {
  ScriptOpcode op;
  const char* name;
  // Bytes up to and including the last fixed word (read or not); the Text runs follow.
  u32 fixed = 0;
  PayloadField fields[kMaxPayloadFields] = {};
  // Non-zero for a command with a long form: the fixed part when word 0 holds longMode.
  u32 longFixed = 0;
  u32 longMode = 0;

  // The fields in use: those before the first without a name.
  constexpr std::span<const PayloadField> Fields() const {
    size_t n = 0;
    while (n < kMaxPayloadFields && fields[n].name != nullptr) ++n;
    return {fields, n};
  }
  // The field of that name; null when the layout has none.
  constexpr const PayloadField* Field(std::string_view fieldName) const {
    for (const PayloadField& f : Fields()) {
      if (f.name == fieldName) return &f;
    }
    return nullptr;
  }
};

// The table itself, in opcode order; constant, so that PayloadReader finds
// fields in it when the program is compiled.
namespace payload_table {

using T = PayloadFieldType;
inline constexpr i32 kCheckDefault = static_cast<i32>(kScriptCheckValue);

inline constexpr PayloadLayout kLayouts[] = {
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
    {ScriptOpcode::If,
     "If",
     36,
     {{"form", T::Word, 0, kIfForm}, {"a", T::Operand, 12}, {"op", T::Word, 24}, {"b", T::Operand, 28}}},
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

}  // namespace payload_table

// Every defined opcode's layout, in opcode order.
std::span<const PayloadLayout> PayloadLayouts();
// The layout of an opcode; null for the opcodes without a meaning (36, 40, 41,
// 45, 46 and anything outside 1..47).
const PayloadLayout* FindPayloadLayout(u32 opcode);

// 1 for the opcodes 1..47 that have a meaning; 36, 40, 41, 45, 46 and anything
// outside the range have none.
int IsDefinedOpcode(u32 opcode);

// 1 when a payload of `size` bytes holds every field its layout describes,
// the Text runs and the terminator of a Name included.
int PayloadFits(u32 opcode, const u8* payload, u32 size);

// Little-endian word access within a payload (the caller has checked the size).
inline u32 PayloadU32(const u8* p, u32 offset) {
  return u32(p[offset]) | u32(p[offset + 1]) << 8 | u32(p[offset + 2]) << 16 | u32(p[offset + 3]) << 24;
}
inline i32 PayloadI32(const u8* p, u32 offset) { return static_cast<i32>(PayloadU32(p, offset)); }

// ---------------------------------------------------------------------------
// Payloads read by field name. A handler names the fields of its command as
// the layout above does; the name is looked up when the program is compiled,
// so a name the layout lacks, or a field read as a type it is not, does not
// compile, and each read is a load at a fixed offset (the caller has checked
// the payload with PayloadFits).

// Where an opcode's layout stands in the table, at compile time (an index
// rather than a reference, which clang does not take as a constant here).
constexpr size_t LayoutIndexOf(ScriptOpcode op) {
  for (size_t i = 0; i < std::size(payload_table::kLayouts); ++i) {
    if (payload_table::kLayouts[i].op == op) return i;
  }
  throw "this opcode has no payload layout";
}

// A Text field: its bytes in the payload and their count.
struct PayloadText {
  const u8* bytes = nullptr;
  u32 length = 0;
};
// An Indirect field: the value, or with indirect non-zero the local flag it names.
struct PayloadIndirect {
  u32 indirect = 0;
  i32 value = 0;
};
// An Operand field: an OperandKind (not checked) and its value.
struct PayloadOperand {
  i32 kind = 0;
  i32 value = 0;
};

// Field keys are checked while the program compiles. Clang 14 miscompiles
// consteval constructors taking a literal (it crashes or refuses them); there
// the keys are constexpr, which the GCC build still checks for every use.
#if defined(__clang__) && __clang_major__ < 15
#define TVN_FIELD_KEY constexpr
#else
#define TVN_FIELD_KEY consteval
#endif

template <ScriptOpcode Op>
class PayloadReader {
 public:
  static constexpr const PayloadLayout& kLayout = payload_table::kLayouts[LayoutIndexOf(Op)];

  // A field of Op's layout, by name, of one of the types given.
  template <PayloadFieldType... Types>
  struct Key {
    TVN_FIELD_KEY Key(const char* name) : index(IndexOf(name)), at(kLayout.fields[index].at) {
      if (((kLayout.fields[index].type != Types) && ...)) throw "the field is of another type";
    }
    size_t index;
    u32 at;
  };
  using WordKey = Key<PayloadFieldType::Word, PayloadFieldType::LocalFlag>;

  // A Text field, with where the byte counts of the layout's earlier Text
  // fields lie: its bytes follow the fixed part and theirs.
  struct TextKey : Key<PayloadFieldType::Text> {
    TVN_FIELD_KEY TextKey(const char* name) : Key<PayloadFieldType::Text>(name) {
      for (size_t i = 0; i < this->index; ++i) {
        if (kLayout.fields[i].type == PayloadFieldType::Text) earlierCounts[earlier++] = kLayout.fields[i].at;
      }
    }
    u32 earlierCounts[kMaxPayloadFields] = {};
    size_t earlier = 0;
  };

  explicit PayloadReader(const u8* payload) : p_(payload) {}

  u32 U32(WordKey f) const { return PayloadU32(p_, f.at); }
  i32 I32(WordKey f) const { return PayloadI32(p_, f.at); }
  // Where a Text field's bytes start, from the payload's start.
  u32 TextAt(TextKey f) const {
    u32 at = kLayout.fixed;
    for (size_t i = 0; i < f.earlier; ++i) at += PayloadU32(p_, f.earlierCounts[i]);
    return at;
  }
  PayloadText Text(TextKey f) const { return {p_ + TextAt(f), PayloadU32(p_, f.at)}; }
  const char* Name(Key<PayloadFieldType::Name> f) const { return reinterpret_cast<const char*>(p_ + f.at); }
  PayloadIndirect Indirect(Key<PayloadFieldType::Indirect> f) const {
    return {PayloadU32(p_, f.at), PayloadI32(p_, f.at + 4)};
  }
  PayloadOperand Operand(Key<PayloadFieldType::Operand> f) const {
    return {PayloadI32(p_, f.at), PayloadI32(p_, f.at + 4)};
  }

 private:
  // Text runs follow the fixed part, which a long form would move.
  static_assert(kLayout.longFixed == 0 || [] {
    for (const PayloadField& f : kLayout.Fields()) {
      if (f.type == PayloadFieldType::Text) return false;
    }
    return true;
  }());

  // By index rather than through Field(): GCC's undefined-behaviour
  // sanitizer makes a pointer's comparison with null no constant expression.
  static TVN_FIELD_KEY size_t IndexOf(const char* name) {
    const std::span<const PayloadField> fields = kLayout.Fields();
    for (size_t i = 0; i < fields.size(); ++i) {
      if (std::string_view(fields[i].name) == name) return i;
    }
    throw "the layout has no field of this name";
  }

  const u8* p_;
};

// Length of a text of at most `limit` bytes, up to its terminator.
inline size_t BoundedLength(const char* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n] != '\0') ++n;
  return n;
}

// Unscrambles (or scrambles: the operation is its own inverse) one run of
// message bytes with the rolling key.
void ScrambleRun(u8* bytes, u32 length);
