// Script command numbers, the fixed values scripts are made with, and the
// payload sizes each command needs. Shared by the engine and the toolbox.
#pragma once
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

// 1 for the opcodes 1..47 that have a meaning; 36, 40, 41, 45, 46 and anything
// outside the range have none.
int IsDefinedOpcode(u32 opcode);

// 1 when a payload of `size` bytes holds every field its command reads,
// the variable-length runs and the terminator of a Jump/Call name included.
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
