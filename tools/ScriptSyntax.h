// What the script text's compiler and decompiler share: the tokens of a line,
// numbers and flag operands, operand lists, and how each command is written.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/Types.h"
#include "script/ScriptOpcode.h"

bool EqualsNoCase(const std::string& a, const char* b);

// How a command is written: by its layout's fields, or in a form of its own.
enum class TextForm { Fields, Message, Select, If, Calc };
TextForm FormOf(ScriptOpcode op);

// The command whose name this is (case does not matter); null for none.
const PayloadLayout* FindLayoutByName(const std::string& name);
// The offset of a field the layout is known to have.
u32 FieldAt(const PayloadLayout& layout, const char* field);

// CompareOp and CalcOp values as the text writes them.
extern const char* const kCompareNames[6];
extern const char* const kCalcNames[5];

struct Token {
  enum Kind { Word, Quoted, Equals, Symbol } kind = Word;
  std::string text;  // for Quoted: the string's UTF-8 contents
};

// Splits a line into tokens up to its comment.
int Tokenize(const std::string& line, std::vector<Token>* out, std::string* error);

// A decimal or 0x number, optionally signed, that fits in 32 bits.
int ParseInt(const std::string& s, i32* out);

// An operand: a literal, L[n] (local flag) or G[n] (global flag).
struct Operand {
  OperandKind kind = OperandKind::Literal;
  i32 value = 0;
};

int ParseOperand(const std::string& s, Operand* out);
std::string OperandText(i32 kind, i32 value);

// UTF-8 to code page 932; 0 when a character has no place there.
int ToCp932(const std::string& utf8, std::string* out, std::string* error);

// A command's operands: positional values and name=value pairs.
struct Args {
  std::vector<Token> positional;
  std::vector<std::pair<std::string, Token>> named;
};

int SplitArgs(const std::vector<Token>& tokens, size_t from, Args* args, std::string* error);
// Takes the named value `name` out of args, if present.
std::optional<Token> TakeNamed(Args* args, const char* name);
int ExpectInt(const Token& t, const char* what, i32* out, std::string* error);
int CheckNoLeftovers(const Args& args, std::string* error);
