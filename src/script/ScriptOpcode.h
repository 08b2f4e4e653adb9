// Script command numbers, the fixed values scripts are made with, and the
// layout of each command's payload. Shared by the engine and the toolbox.
#pragma once
#include <span>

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
// dispatcher's size check and by the toolbox's script compiler and decompiler.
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
  std::span<const PayloadField> Fields() const {
    size_t n = 0;
    while (n < kMaxPayloadFields && fields[n].name != nullptr) ++n;
    return {fields, n};
  }
  // The field of that name; null when the layout has none.
  const PayloadField* Field(const char* fieldName) const;
};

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

// Length of a text of at most `limit` bytes, up to its terminator.
inline size_t BoundedLength(const char* text, size_t limit) {
  size_t n = 0;
  while (n < limit && text[n] != '\0') ++n;
  return n;
}

// Unscrambles (or scrambles: the operation is its own inverse) one run of
// message bytes with the rolling key.
void ScrambleRun(u8* bytes, u32 length);
