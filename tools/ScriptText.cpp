#include "ScriptText.h"

#include <cctype>
#include <cstring>
#include <map>
#include <optional>

#include "platform/Codepage.h"
#include "script/ScriptOpcode.h"

namespace {

// ---------------------------------------------------------------------------
// Command descriptions

enum class FieldType {
  Word,     // a 32-bit word at `at`
  Text,     // a byte count at `at`, the bytes at `data`
  ZText,    // a NUL-terminated name at `at`
  Operand,  // {indirect word at `at`, value at `at` + 4}: a literal or L[n]
};

// The data offset matters for Text fields, and defaultValue for Word fields; an omitted Operand
// becomes literal 0, and omitted texts are an error.
struct Field {
  const char* name;
  FieldType type;
  u32 at;
  u32 data;
  i32 defaultValue;
};

enum class Syntax { Generic, Message, Select, If, Calc };

struct OpSpec {
  ScriptOpcode op;
  const char* name;
  u32 fixed;  // bytes before any variable run
  Syntax syntax;
  std::vector<Field> fields;
};

// The value stored when a Check command is written without one.
constexpr i32 kCheckDefault = static_cast<i32>(kScriptCheckValue);

// The table is built on the first call and lives until the program ends, so the pointers FindSpec
// returns into it stay valid.
const std::vector<OpSpec>& Specs() {
  using F = FieldType;
  // An offset inside the fixed part that no field names is compiled as zero: LoadBackground names
  // 0, 4, 20 and 24 of its 32 bytes, so the words at 8, 12, 16 and 28 are zero. A Text field's
  // data offset equals the fixed size, which puts its bytes right behind the words.
  static const std::vector<OpSpec> specs = {
      {ScriptOpcode::LoadSprite,
       "LoadSprite",
       32,
       Syntax::Generic,
       {{"path", F::Text, 0, 32, 0},
        {"entry", F::Word, 4, 0, 0},
        {"key", F::Word, 8, 0, 0},
        {"x", F::Word, 12, 0, 0},
        {"y", F::Word, 16, 0, 0},
        {"type", F::Word, 20, 0, 0},
        {"param", F::Word, 24, 0, 0},
        {"blur", F::Word, 28, 0, 0}}},
      {ScriptOpcode::RemoveSprite,
       "RemoveSprite",
       12,
       Syntax::Generic,
       {{"key", F::Word, 0, 0, 0}, {"type", F::Word, 4, 0, 0}, {"param", F::Word, 8, 0, 0}}},
      {ScriptOpcode::LoadBackground,
       "LoadBackground",
       32,
       Syntax::Generic,
       {{"path", F::Text, 0, 32, 0},
        {"entry", F::Word, 4, 0, 0},
        {"type", F::Word, 20, 0, 0},
        {"param", F::Word, 24, 0, 0}}},
      {ScriptOpcode::ClearBackground,
       "ClearBackground",
       12,
       Syntax::Generic,
       {{"type", F::Word, 4, 0, 0}, {"param", F::Word, 8, 0, 0}}},
      {ScriptOpcode::LoadPicture,
       "LoadPicture",
       32,
       Syntax::Generic,
       {{"path", F::Text, 0, 32, 0}, {"entry", F::Word, 4, 0, 0}, {"key", F::Word, 8, 0, 0}}},
      {ScriptOpcode::RemoveSpriteAlt,
       "RemoveSpriteAlt",
       12,
       Syntax::Generic,
       {{"key", F::Word, 0, 0, 0}, {"type", F::Word, 4, 0, 0}, {"param", F::Word, 8, 0, 0}}},
      {ScriptOpcode::Transition,
       "Transition",
       8,
       Syntax::Generic,
       {{"type", F::Word, 0, 0, 0}, {"param", F::Word, 4, 0, 0}}},
      {ScriptOpcode::Message, "Message", 20, Syntax::Message, {}},
      {ScriptOpcode::Jump, "Jump", 4, Syntax::Generic, {{"script", F::ZText, 4, 0, 0}}},
      {ScriptOpcode::Call, "Call", 4, Syntax::Generic, {{"script", F::ZText, 4, 0, 0}}},
      {ScriptOpcode::Return, "Return", 0, Syntax::Generic, {}},
      {ScriptOpcode::Goto, "Goto", 4, Syntax::Generic, {{"label", F::Text, 0, 4, 0}}},
      {ScriptOpcode::Label, "Label", 4, Syntax::Generic, {{"label", F::Text, 0, 4, 0}}},
      {ScriptOpcode::Select, "Select", 12, Syntax::Select, {}},
      {ScriptOpcode::SelectImage,
       "SelectImage",
       16,
       Syntax::Generic,
       {{"flag", F::Word, 0, 0, 0}, {"file", F::Text, 8, 16, 0}}},
      {ScriptOpcode::LoadSe,
       "LoadSe",
       20,
       Syntax::Generic,
       {{"path", F::Text, 0, 20, 0},
        {"entry", F::Word, 4, 0, 0},
        {"key", F::Word, 8, 0, 0},
        {"play", F::Word, 12, 0, 0},
        {"loop", F::Word, 16, 0, 0}}},
      {ScriptOpcode::PlaySe, "PlaySe", 8, Syntax::Generic, {{"key", F::Word, 0, 0, 0}, {"loop", F::Word, 4, 0, 0}}},
      {ScriptOpcode::StopSe, "StopSe", 4, Syntax::Generic, {{"key", F::Word, 0, 0, 0}}},
      {ScriptOpcode::PlayBgm, "PlayBgm", 8, Syntax::Generic, {{"file", F::Text, 0, 8, 0}}},
      {ScriptOpcode::StopBgm, "StopBgm", 4, Syntax::Generic, {{"fade", F::Word, 0, 0, 0}}},
      {ScriptOpcode::SetVoiceArchive, "SetVoiceArchive", 4, Syntax::Generic, {{"path", F::Text, 0, 4, 0}}},
      {ScriptOpcode::Wait, "Wait", 8, Syntax::Generic, {{"mode", F::Word, 0, 0, 0}, {"ms", F::Word, 4, 0, 0}}},
      {ScriptOpcode::Quit, "Quit", 0, Syntax::Generic, {}},
      {ScriptOpcode::ClearHistory, "ClearHistory", 0, Syntax::Generic, {}},
      {ScriptOpcode::ClearLocalFlags, "ClearLocalFlags", 0, Syntax::Generic, {}},
      {ScriptOpcode::System, "System", 4, Syntax::Generic, {{"sub", F::Word, 0, 0, 0}}},
      {ScriptOpcode::GetSetting,
       "GetSetting",
       8,
       Syntax::Generic,
       {{"sub", F::Word, 0, 0, 0}, {"flag", F::Word, 4, 0, 0}}},
      {ScriptOpcode::Restart, "Restart", 0, Syntax::Generic, {}},
      {ScriptOpcode::SetCaption1, "SetCaption1", 4, Syntax::Generic, {{"text", F::Text, 0, 4, 0}}},
      {ScriptOpcode::SetCaption2, "SetCaption2", 4, Syntax::Generic, {{"text", F::Text, 0, 4, 0}}},
      {ScriptOpcode::ReturnToSceneSelect, "ReturnToSceneSelect", 0, Syntax::Generic, {}},
      {ScriptOpcode::If, "If", 36, Syntax::If, {}},
      {ScriptOpcode::Else, "Else", 0, Syntax::Generic, {}},
      {ScriptOpcode::EndIf, "EndIf", 0, Syntax::Generic, {}},
      {ScriptOpcode::Calc, "Calc", 36, Syntax::Calc, {}},
      {ScriptOpcode::MoveSprite,
       "MoveSprite",
       40,
       Syntax::Generic,
       {{"key", F::Operand, 0, 0, 0},
        {"x", F::Operand, 8, 0, 0},
        {"y", F::Operand, 16, 0, 0},
        {"type", F::Operand, 24, 0, 0},
        {"param", F::Operand, 32, 0, 0}}},
      {ScriptOpcode::Check, "Check", 4, Syntax::Generic, {{"value", F::Word, 0, 0, kCheckDefault}}},
      {ScriptOpcode::RuleTransition,
       "RuleTransition",
       16,
       Syntax::Generic,
       {{"path", F::Text, 0, 16, 0},
        {"entry", F::Word, 4, 0, 0},
        {"ms", F::Word, 8, 0, 0},
        {"variant", F::Word, 12, 0, 0}}},
      {ScriptOpcode::SaveModeFlags, "SaveModeFlags", 4, Syntax::Generic, {{"flag", F::Word, 0, 0, 0}}},
      {ScriptOpcode::LoadModeFlags, "LoadModeFlags", 4, Syntax::Generic, {{"flag", F::Word, 0, 0, 0}}},
      {ScriptOpcode::SetFrameStyle, "SetFrameStyle", 4, Syntax::Generic, {{"style", F::Word, 0, 0, 0}}},
      {ScriptOpcode::SpecialTransition,
       "SpecialTransition",
       8,
       Syntax::Generic,
       {{"subtype", F::Word, 0, 0, 0}, {"ms", F::Word, 4, 0, 0}}},
  };
  return specs;
}

bool EqualsNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    // The cast keeps bytes of multi-byte characters from reaching tolower as negative values,
    // which it does not allow.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

// Looks a command up by its written name, ignoring case; null means that the name is unknown.
const OpSpec* FindSpec(const std::string& name) {
  for (const OpSpec& s : Specs()) {
    if (EqualsNoCase(name, s.name)) return &s;
  }
  return nullptr;
}

const OpSpec* FindSpec(u32 opcode) {
  for (const OpSpec& s : Specs()) {
    if (static_cast<u32>(s.op) == opcode) return &s;
  }
  return nullptr;
}

// Writes the word lowest byte first and grows the buffer with zeros when needed: 0x01020304 is
// stored as 04 03 02 01. Bytes already there are overwritten, not moved.
void Put(std::vector<u8>* p, u32 offset, u32 value) {
  if (p->size() < offset + 4) p->resize(offset + 4, 0);
  for (int i = 0; i < 4; ++i) (*p)[offset + i] = static_cast<u8>(value >> (8 * i));
}

// Grows the buffer just far enough for the bytes and adds neither a length nor a terminator;
// callers store those themselves.
void PutBytes(std::vector<u8>* p, u32 offset, const std::string& bytes) {
  if (p->size() < offset + bytes.size()) p->resize(offset + bytes.size(), 0);
  std::memcpy(p->data() + offset, bytes.data(), bytes.size());
}

// ---------------------------------------------------------------------------
// Tokens

struct Token {
  enum Kind { Word, Quoted, Equals, Symbol } kind = Word;
  std::string text;  // for Quoted: the string's UTF-8 contents
};

// Tokens are appended to out, which may already hold the line's earlier tokens when an error is
// returned.
int Tokenize(const std::string& line, std::vector<Token>* out, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
      continue;
    }
    if (c == ';') break;  // comment to the end of the line
    if (c == '"') {
      Token t;
      t.kind = Token::Quoted;
      ++i;
      bool closed = false;
      while (i < line.size()) {
        if (line[i] == '"') {
          // Two quotes in a row are one literal quote, so "a""b" yields a"b. The check needs a
          // character after this one; a quote at the end of the line closes the string.
          if (i + 1 < line.size() && line[i + 1] == '"') {
            t.text += '"';
            i += 2;
            continue;
          }
          closed = true;
          ++i;
          break;
        }
        t.text += line[i++];
      }
      if (!closed) {
        *error = "unterminated string";
        return 0;
      }
      out->push_back(t);
      continue;
    }
    // Keeps assignment apart from comparison: '=' followed by another '=' is left for the symbol
    // table.
    if (c == '=' && !(i + 1 < line.size() && line[i + 1] == '=')) {
      out->push_back({Token::Equals, "="});
      ++i;
      continue;
    }
    // Comparison and arithmetic symbols stand alone.
    static const char* symbols[] = {"==", "!=", "<=", ">=", "<", ">", "+", "-", "*", "/"};
    // Candidates are tried in table order with the two-character symbols first. If "<" came before
    // "<=", the comparison would be split in two.
    bool matched = false;
    for (const char* s : symbols) {
      size_t n = std::strlen(s);
      if (line.compare(i, n, s) == 0) {
        // A '-' directly followed by a digit is part of a number.
        if (s[0] == '-' && n == 1 && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
          // Breaking without a match hands "-5" to the word scan as one number. A subtraction
          // therefore needs a space before the digit, as in "L[2] - 5".
          break;
        }
        out->push_back({Token::Symbol, s});
        i += n;
        matched = true;
        break;
      }
    }
    if (matched) continue;
    Token t;
    while (i < line.size()) {
      char d = line[i];
      if (d == ' ' || d == '\t' || d == '\r' || d == '"' || d == ';' || d == '=') break;
      // These characters end a word that has begun, so "L[1]+2" splits without spaces. A '-' is
      // missing from the list, so "L[1]-2" stays one word. A word may start with one of them,
      // which is how a lone '!' gets consumed instead of stopping the loop.
      if ((d == '+' || d == '*' || d == '/' || d == '<' || d == '>' || d == '!') && !t.text.empty()) break;
      t.text += d;
      ++i;
    }
    out->push_back(t);
  }
  return 1;
}

// Parses the whole string or fails; trailing characters such as the x in "5x" are an error. *out
// is written on success alone, so callers can preload it with a default.
int ParseInt(const std::string& s, i32* out) {
  if (s.empty()) return 0;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '-' || s[0] == '+') {
    negative = s[0] == '-';
    i = 1;
  }
  int base = 10;
  // The sign has been skipped by now, so "-0x10" is read as base 16 and gives -16. The size test
  // demands something after the prefix.
  if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // A sign with no digits behind it ends here.
  if (i >= s.size()) return 0;
  u64 v = 0;
  for (; i < s.size(); ++i) {
    int d;
    char c = s[i];
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      return 0;
    }
    v = v * base + d;
    // Stopping at the first value over 32 bits also keeps the 64-bit accumulator from overflowing
    // on long input.
    if (v > 0xFFFFFFFFull) return 0;
  }
  if (negative) {
    // Allows one more than the largest positive i32, so the lowest value, -2147483648, can be
    // written. Unsigned input above 0x7FFFFFFF is kept bit for bit and turns negative: 0xFFFFFFFF
    // becomes -1.
    if (v > 0x80000000ull) return 0;
    *out = static_cast<i32>(static_cast<u32>(0u - static_cast<u32>(v)));
  } else {
    *out = static_cast<i32>(static_cast<u32>(v));
  }
  return 1;
}

// An operand: a literal, L[n] (local flag) or G[n] (global flag).
struct Operand {
  OperandKind kind = OperandKind::Literal;
  i32 value = 0;
};

int ParseOperand(const std::string& s, Operand* out) {
  // Four characters is the shortest flag, such as L[0]. "L[]" fails this test, is tried as a
  // literal, and is refused by ParseInt.
  if (s.size() >= 4 && (s[0] == 'L' || s[0] == 'l' || s[0] == 'G' || s[0] == 'g') && s[1] == '[' && s.back() == ']') {
    i32 n;
    // Skips the letter and bracket in front and drops the bracket at the end, so the index may be
    // signed or hexadecimal like other numbers: "G[0x10]" is global flag 16.
    if (!ParseInt(s.substr(2, s.size() - 3), &n)) return 0;
    out->kind = (s[0] == 'L' || s[0] == 'l') ? OperandKind::Local : OperandKind::Global;
    out->value = n;
    return 1;
  }
  out->kind = OperandKind::Literal;
  return ParseInt(s, &out->value);
}

// A kind that is neither Local nor Global is written as a plain number.
std::string OperandText(i32 kind, i32 value) {
  if (kind == static_cast<i32>(OperandKind::Local)) return "L[" + std::to_string(value) + "]";
  if (kind == static_cast<i32>(OperandKind::Global)) return "G[" + std::to_string(value) + "]";
  return std::to_string(value);
}

int ToCp932(const std::string& utf8, std::string* out, std::string* error) {
  *out = plat::Utf8ToCp932(utf8);
  // The conversion must survive the way back; a character replaced by a substitute would otherwise
  // change the script's text unnoticed.
  if (plat::Cp932ToUtf8(*out) != utf8) {
    *error = "text has characters that code page 932 cannot hold";
    return 0;
  }
  return 1;
}

// Splits tokens into positional values and name=value pairs.
struct Args {
  std::vector<Token> positional;
  std::vector<std::pair<std::string, Token>> named;
};

int SplitArgs(const std::vector<Token>& tokens, size_t from, Args* args, std::string* error) {
  for (size_t i = from; i < tokens.size(); ++i) {
    // Needs a word, '=' and a value token. The value may be quoted, and its kind is checked later
    // by the command that takes it. Two tokens are skipped here and the loop skips the third.
    if (i + 2 < tokens.size() && tokens[i].kind == Token::Word && tokens[i + 1].kind == Token::Equals) {
      args->named.push_back({tokens[i].text, tokens[i + 2]});
      i += 2;
      continue;
    }
    // Catches an '=' at the start, one with no value after it, and one behind a token that is not
    // a word, such as a quoted name.
    if (tokens[i].kind == Token::Equals || (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Equals)) {
      *error = "misplaced '='";
      return 0;
    }
    args->positional.push_back(tokens[i]);
  }
  return 1;
}

// Takes the named value `name` out of args, if present.
std::optional<Token> TakeNamed(Args* args, const char* name) {
  for (auto it = args->named.begin(); it != args->named.end(); ++it) {
    if (EqualsNoCase(it->first, name)) {
      // The token is copied before the erase, which would destroy it. A second value under the
      // same name remains and is later reported as unknown.
      Token t = it->second;
      args->named.erase(it);
      return t;
    }
  }
  return std::nullopt;
}

int ExpectInt(const Token& t, const char* what, i32* out, std::string* error) {
  // A quoted number is refused even if its digits are valid. On failure *out keeps its earlier
  // value.
  if (t.kind != Token::Word || !ParseInt(t.text, out)) {
    *error = std::string("'") + what + "' needs a number, got '" + t.text + "'";
    return 0;
  }
  return 1;
}

// Runs after a command has taken what it knows, so misspelled names and surplus values become
// errors instead of being ignored.
int CheckNoLeftovers(const Args& args, std::string* error) {
  if (!args.named.empty()) {
    *error = "unknown operand '" + args.named.front().first + "'";
    return 0;
  }
  if (!args.positional.empty()) {
    *error = "too many operands";
    return 0;
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Compiling one command

struct CompileState {
  // The mark the next message gets unless it names its own; it counts messages, whatever marks
  // they carry.
  u32 messageIndex = 0;
  // One more than the highest non-negative mark so far, which becomes the number of read marks the
  // script needs.
  u32 messageCount = 0;
};

// Fills a zeroed block of the fixed size from the field table. args is taken by value because its
// entries are used up along the way, and whatever is left at the end is an error.
int CompileGeneric(const OpSpec& spec, Args args, CompiledCommand* cmd, std::string* error) {
  std::vector<u8>& p = cmd->payload;
  p.assign(spec.fixed, 0);
  size_t nextPositional = 0;
  for (const Field& f : spec.fields) {
    std::optional<Token> t = TakeNamed(&args, f.name);
    // A named value wins, and positional values go to the fields without one, in table order.
    // "Wait ms=500 1" thus sets mode to 1 and ms to 500.
    if (!t && nextPositional < args.positional.size()) t = args.positional[nextPositional++];
    switch (f.type) {
      case FieldType::Word: {
        i32 v = f.defaultValue;
        Operand flag;
        // For a field called flag, L[3] and 3 both store 3. A global flag does not match here and
        // then fails in ExpectInt, as it is not a number.
        if (t && std::strcmp(f.name, "flag") == 0 && t->kind == Token::Word && ParseOperand(t->text, &flag) &&
            flag.kind == OperandKind::Local) {
          v = flag.value;  // a flag index may be written L[n]
        } else if (t && !ExpectInt(*t, f.name, &v, error)) {
          return 0;
        }
        Put(&p, f.at, static_cast<u32>(v));
        break;
      }
      case FieldType::Operand: {
        Operand o;
        if (t) {
          // This payload form can hold a literal or a local flag, so G[n] has to be refused.
          if (t->kind != Token::Word || !ParseOperand(t->text, &o) || o.kind == OperandKind::Global) {
            *error = std::string("'") + f.name + "' needs a number or L[n]";
            return 0;
          }
        }
        // The first word says how to read the second: L[7] in a field at offset 8 stores 1 at 8
        // and 7 at 12, while a plain 7 stores 0 and 7.
        Put(&p, f.at, o.kind == OperandKind::Local ? 1 : 0);
        Put(&p, f.at + 4, static_cast<u32>(o.value));
        break;
      }
      case FieldType::Text:
      case FieldType::ZText: {
        if (!t) {
          *error = std::string("missing '") + f.name + "'";
          return 0;
        }
        std::string bytes;
        // Converted before measuring, because the stored length counts code page 932 bytes, not
        // UTF-8 bytes.
        if (!ToCp932(t->text, &bytes, error)) return 0;
        if (f.type == FieldType::Text) {
          Put(&p, f.at, static_cast<u32>(bytes.size()));
          PutBytes(&p, f.data, bytes);
        } else {
          // A ZText field begins where the fixed part ends, so the bytes extend the payload and
          // the NUL pushed next lands directly behind them.
          PutBytes(&p, f.at, bytes);
          p.push_back(0);
        }
        break;
      }
    }
  }
  // Removes the positional values that fields have used, so the check below sees the surplus
  // alone.
  args.positional.erase(args.positional.begin(), args.positional.begin() + nextPositional);
  return CheckNoLeftovers(args, error);
}

// Builds a 20-byte block of mark, voice, slot, name length and text length, followed by the
// scrambled name and text. The state is touched after the last check, so a failed line does not
// use up a number.
int CompileMessage(Args args, CompileState* state, CompiledCommand* cmd, std::string* error) {
  std::optional<Token> name = TakeNamed(&args, "name");
  std::optional<Token> text = TakeNamed(&args, "text");
  size_t next = 0;
  // The name comes first among positional values. A single unnamed value is therefore taken as the
  // speaker, and the missing text is reported.
  if (!name && next < args.positional.size()) name = args.positional[next++];
  if (!text && next < args.positional.size()) text = args.positional[next++];
  if (!text) {
    *error = "Message needs a speaker name (\"\" for none) and a text";
    return 0;
  }
  args.positional.erase(args.positional.begin(), args.positional.begin() + next);
  i32 voice = -1, slot = 0, mark = static_cast<i32>(state->messageIndex);
  if (auto t = TakeNamed(&args, "voice"); t && !ExpectInt(*t, "voice", &voice, error)) return 0;
  if (auto t = TakeNamed(&args, "slot"); t && !ExpectInt(*t, "slot", &slot, error)) return 0;
  if (auto t = TakeNamed(&args, "mark"); t && !ExpectInt(*t, "mark", &mark, error)) return 0;
  // By now the known names and the used positional values are gone, so anything left was not
  // understood.
  if (!CheckNoLeftovers(args, error)) return 0;
  std::string nameBytes, textBytes;
  if (name && !ToCp932(name->text, &nameBytes, error)) return 0;
  if (!ToCp932(text->text, &textBytes, error)) return 0;
  ScrambleRun(reinterpret_cast<u8*>(nameBytes.data()), static_cast<u32>(nameBytes.size()));
  ScrambleRun(reinterpret_cast<u8*>(textBytes.data()), static_cast<u32>(textBytes.size()));
  std::vector<u8>& p = cmd->payload;
  p.assign(20, 0);
  Put(&p, 0, static_cast<u32>(mark));
  Put(&p, 4, static_cast<u32>(voice));
  Put(&p, 8, static_cast<u32>(slot));
  Put(&p, 12, static_cast<u32>(nameBytes.size()));
  Put(&p, 16, static_cast<u32>(textBytes.size()));
  PutBytes(&p, 20, nameBytes);
  // The text follows the name without a gap: a 6-byte name puts it at 26.
  PutBytes(&p, 20 + static_cast<u32>(nameBytes.size()), textBytes);
  state->messageIndex++;
  // A mark of 9 raises the count to 10, as marks start at 0. Negative marks need no slot and are
  // not counted.
  if (mark >= 0 && static_cast<u32>(mark) + 1 > state->messageCount) state->messageCount = static_cast<u32>(mark) + 1;
  return 1;
}

// Stores the result flag's index at offset 4, the byte length of the choices at 8 and the choices
// from 12 on. The word at 0 stays zero.
int CompileSelect(Args args, CompiledCommand* cmd, std::string* error) {
  i32 flag = 0;
  std::optional<Token> f = TakeNamed(&args, "flag");
  size_t next = 0;
  if (!f && next < args.positional.size()) f = args.positional[next++];
  if (!f) {
    *error = "Select needs the result flag and its choices";
    return 0;
  }
  Operand o;
  // The payload has room for an index but not for a kind, so L[3] and 3 mean the same and a global
  // flag is refused.
  if (f->kind != Token::Word || !ParseOperand(f->text, &o) || o.kind == OperandKind::Global) {
    *error = "Select's result is a local flag: L[n] or n";
    return 0;
  }
  flag = o.value;
  std::string bytes;
  for (; next < args.positional.size(); ++next) {
    std::string choice;
    if (!ToCp932(args.positional[next].text, &choice, error)) return 0;
    bytes += choice;
    bytes += "\\0";
  }
  // The positional values have all been used as choices, so an unknown name is the one thing the
  // check can still find.
  args.positional.clear();
  if (!CheckNoLeftovers(args, error)) return 0;
  std::vector<u8>& p = cmd->payload;
  p.assign(12, 0);
  Put(&p, 4, static_cast<u32>(flag));
  Put(&p, 8, static_cast<u32>(bytes.size()));
  PutBytes(&p, 12, bytes);
  return 1;
}

// The position in the list is the operator number stored in the payload, so reordering would
// change the meaning of compiled scripts.
const char* kCompareNames[] = {"==", "!=", "<", ">", "<=", ">="};
// Entry 0 is a placeholder, since the stored operators run from 1 to 4.
const char* kCalcNames[] = {"", "+", "-", "*", "/"};

int CompileIf(const std::vector<Token>& tokens, CompiledCommand* cmd, std::string* error) {
  // The line must be exactly the command word, A, the operator and B. Spaces around the operator
  // are optional, as Tokenize splits "L[1]==5" by itself.
  if (tokens.size() != 4 || tokens[2].kind != Token::Symbol) {
    *error = "If needs: If A OP B (OP one of == != < > <= >=)";
    return 0;
  }
  Operand a, b;
  if (!ParseOperand(tokens[1].text, &a) || !ParseOperand(tokens[3].text, &b)) {
    *error = "If operands are numbers, L[n] or G[n]";
    return 0;
  }
  // -1 marks no match, because 0 is the valid number of "==". Arithmetic symbols pass the kind
  // test above and are caught by this.
  i32 op = -1;
  for (int i = 0; i < 6; ++i) {
    if (tokens[2].text == kCompareNames[i]) op = i;
  }
  if (op < 0) {
    *error = "unknown comparison '" + tokens[2].text + "'";
    return 0;
  }
  std::vector<u8>& p = cmd->payload;
  p.assign(36, 0);
  Put(&p, 0, 5);
  // Both operands are stored as a kind word followed by a value, A at 12 and B at 28, with the
  // operator at 24. The words not set here stay zero.
  Put(&p, 12, static_cast<u32>(a.kind));
  Put(&p, 16, static_cast<u32>(a.value));
  Put(&p, 24, static_cast<u32>(op));
  Put(&p, 28, static_cast<u32>(b.kind));
  Put(&p, 32, static_cast<u32>(b.value));
  return 1;
}

// Works on the tokens directly, because SplitArgs would take the '=' after the destination for a
// name=value pair.
int CompileCalc(const std::vector<Token>& tokens, CompiledCommand* cmd, std::string* error) {
  // Calc DST = A [OP B] [mode=N]
  std::vector<Token> t(tokens.begin() + 1, tokens.end());
  std::optional<i32> mode;
  // The optional mode is cut off the end first, so the length test below deals with the bare
  // expression: "L[1] = 2 mode=3" goes from 6 tokens to 3.
  if (t.size() >= 3 && t[t.size() - 2].kind == Token::Equals && EqualsNoCase(t[t.size() - 3].text, "mode")) {
    i32 m;
    if (!ExpectInt(t.back(), "mode", &m, error)) return 0;
    mode = m;
    t.resize(t.size() - 3);
  }
  // Three tokens are a plain assignment and five have an operator. "L[1] = L[2] -5" gives four,
  // since "-5" is read as one number, and is refused.
  if (!(t.size() == 3 || t.size() == 5) || t[1].kind != Token::Equals) {
    *error = "Calc needs: Calc DST = A [OP B] [mode=N]";
    return 0;
  }
  Operand dst, a, b;
  // The result has to go into a flag, so a number on the left is an error.
  if (!ParseOperand(t[0].text, &dst) || dst.kind == OperandKind::Literal) {
    *error = "Calc's destination is L[n] or G[n]";
    return 0;
  }
  if (!ParseOperand(t[2].text, &a)) {
    *error = "Calc operands are numbers, L[n] or G[n]";
    return 0;
  }
  std::vector<u8>& p = cmd->payload;
  if (t.size() == 5) {
    i32 op = 0;
    // Starts at 1 to skip the placeholder, which leaves 0 free to mean that no operator matched.
    for (int i = 1; i <= 4; ++i) {
      if (t[3].text == kCalcNames[i]) op = i;
    }
    if (op == 0 || !ParseOperand(t[4].text, &b)) {
      *error = "Calc's operator is one of + - * / followed by a number, L[n] or G[n]";
      return 0;
    }
    p.assign(52, 0);
    Put(&p, 0, static_cast<u32>(mode.value_or(7)));
    Put(&p, 40, static_cast<u32>(op));
    Put(&p, 44, static_cast<u32>(b.kind));
    Put(&p, 48, static_cast<u32>(b.value));
  } else {
    p.assign(36, 0);
    Put(&p, 0, static_cast<u32>(mode.value_or(0)));
  }
  // Destination and first operand sit at the same offsets in both forms, so they are written once,
  // after the block has been sized; assign would wipe them if it came later.
  Put(&p, 12, static_cast<u32>(dst.kind));
  Put(&p, 16, static_cast<u32>(dst.value));
  Put(&p, 28, static_cast<u32>(a.kind));
  Put(&p, 32, static_cast<u32>(a.value));
  return 1;
}

// Appends the decoded bytes to out, so several tokens can build one payload. After a failure, the
// bytes decoded before the bad pair remain in out.
int HexBytes(const std::string& s, std::vector<u8>* out) {
  if (s.size() % 2 != 0) return 0;
  for (size_t i = 0; i < s.size(); i += 2) {
    auto nib = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      // Marks a character that is not a hex digit; no digit has a negative value, so one sign test
      // is enough.
      return -1;
    };
    int hi = nib(s[i]), lo = nib(s[i + 1]);
    if (hi < 0 || lo < 0) return 0;
    out->push_back(static_cast<u8>(hi << 4 | lo));
  }
  return 1;
}

// Takes opcode and payload as written, without looking the command up, which is what lets it carry
// commands that have no text form. Hex may be split by spaces, but each piece needs an even number
// of digits.
int CompileRaw(const std::vector<Token>& tokens, CompileState* state, CompiledCommand* cmd, std::string* error) {
  i32 opcode;
  if (tokens.size() < 2 || !ExpectInt(tokens[1], "opcode", &opcode, error)) {
    *error = "raw needs: raw OPCODE [HEXBYTES...]";
    return 0;
  }
  cmd->opcode = static_cast<u32>(opcode);
  for (size_t i = 2; i < tokens.size(); ++i) {
    if (!HexBytes(tokens[i].text, &cmd->payload)) {
      *error = "raw payload must be hexadecimal bytes";
      return 0;
    }
  }
  // A raw message must move the numbering on just as a normal one does; otherwise the automatic
  // marks of the messages after it would change.
  if (cmd->opcode == static_cast<u32>(ScriptOpcode::Message)) {
    state->messageIndex++;
    // The mark is the first word, so a shorter payload has none to read. The limit below leaves
    // out marks that are negative as i32.
    if (cmd->payload.size() >= 4) {
      u32 mark = PayloadU32(cmd->payload.data(), 0);
      if (mark < 0x7FFFFFFF && mark + 1 > state->messageCount) state->messageCount = mark + 1;
    }
  }
  return 1;
}

// Needs at least one token, the command word. Sets the opcode from the table and leaves the
// payload to the function for the command's syntax.
int CompileLine(const std::vector<Token>& tokens, CompileState* state, CompiledCommand* cmd, std::string* error) {
  const std::string& op = tokens[0].text;
  // Tested before the lookup because raw is not an entry in the table and has an operand form of
  // its own.
  if (EqualsNoCase(op, "raw")) return CompileRaw(tokens, state, cmd, error);
  const OpSpec* spec = FindSpec(op);
  // The kind test refuses a command name in quotes even if the name itself is known.
  if (!spec || tokens[0].kind != Token::Word) {
    *error = "unknown command '" + op + "'";
    return 0;
  }
  cmd->opcode = static_cast<u32>(spec->op);
  // If and Calc read the tokens in order and must branch off before SplitArgs gives '=' its
  // name=value meaning.
  if (spec->syntax == Syntax::If) return CompileIf(tokens, cmd, error);
  if (spec->syntax == Syntax::Calc) return CompileCalc(tokens, cmd, error);
  Args args;
  if (!SplitArgs(tokens, 1, &args, error)) return 0;
  switch (spec->syntax) {
    case Syntax::Message:
      return CompileMessage(args, state, cmd, error);
    case Syntax::Select:
      return CompileSelect(args, cmd, error);
    default:
      return CompileGeneric(*spec, args, cmd, error);
  }
}

// Drops the folders and the last extension: "text/day.1.txt" gives "day.1.spt".
std::string DefaultScriptName(const std::string& fileName) {
  std::string base = fileName;
  // The folder part goes first, so a dot in a folder name cannot be mistaken for the start of the
  // extension.
  size_t slash = base.find_last_of('/');
  if (slash != std::string::npos) base = base.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base = base.substr(0, dot);
  return base + ".spt";
}

// ---------------------------------------------------------------------------
// Decompiling

std::string Quote(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    // Puts a second quote in front of a quote in the text, undoing the way Tokenize joins the two
    // into one.
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The bytes as a quoted string, when they convert cleanly and hold nothing
// that the one-line text form cannot carry.
std::optional<std::string> QuoteBytes(const std::string& cp932) {
  for (char c : cp932) {
    // Read as unsigned, because bytes above 0x7F would otherwise be negative where char is signed
    // and count as control characters.
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return std::nullopt;
  }
  std::string utf8 = plat::Cp932ToUtf8(cp932);
  if (plat::Utf8ToCp932(utf8) != cp932) return std::nullopt;
  return Quote(utf8);
}

// Keeps a command whole when no text form fits: the opcode in decimal, then the payload as hex,
// high digit first. Opcode 9 with the bytes 0a 1f gives "raw 9 0a1f".
std::string RawLine(const CompiledCommand& cmd) {
  static const char* hex = "0123456789abcdef";
  std::string out = "raw " + std::to_string(cmd.opcode);
  if (!cmd.payload.empty()) out += ' ';
  for (u8 b : cmd.payload) {
    out += hex[b >> 4];
    out += hex[b & 15];
  }
  return out;
}

// Mirrors CompileGeneric, naming every field even if it holds the default. PayloadFits must have
// passed, as the fixed words are read without a length test here.
std::optional<std::string> DecompileGeneric(const OpSpec& spec, const std::vector<u8>& p) {
  std::string out = spec.name;
  for (const Field& f : spec.fields) {
    out += ' ';
    out += f.name;
    out += '=';
    switch (f.type) {
      case FieldType::Word:
        // Fields called flag hold an index, and CompileGeneric accepts the L[n] spelling for them.
        if (std::strcmp(f.name, "flag") == 0) {
          out += "L[" + std::to_string(PayloadI32(p.data(), f.at)) + "]";
        } else {
          out += std::to_string(PayloadI32(p.data(), f.at));
        }
        break;
      case FieldType::Operand: {
        u32 indirect = PayloadU32(p.data(), f.at);
        // An indirect word other than 0 or 1 could not be written back from text, so the command
        // goes raw.
        if (indirect > 1) return std::nullopt;
        i32 v = PayloadI32(p.data(), f.at + 4);
        out += indirect ? "L[" + std::to_string(v) + "]" : std::to_string(v);
        break;
      }
      case FieldType::Text: {
        u32 n = PayloadU32(p.data(), f.at);
        // The sum is made in 64 bits; in 32 bits a huge stored length could wrap around and pass.
        if (u64(f.data) + n > p.size()) return std::nullopt;
        auto q = QuoteBytes(std::string(reinterpret_cast<const char*>(p.data()) + f.data, n));
        if (!q) return std::nullopt;
        out += *q;
        break;
      }
      case FieldType::ZText: {
        const char* s = reinterpret_cast<const char*>(p.data()) + f.at;
        // BoundedLength gets the bytes left in the payload as its limit, which covers a name with
        // no NUL.
        auto q = QuoteBytes(std::string(s, BoundedLength(s, p.size() - f.at)));
        if (!q) return std::nullopt;
        out += *q;
        break;
      }
    }
  }
  return out;
}

std::optional<std::string> DecompileMessage(const std::vector<u8>& p, u32 autoMark) {
  u32 n = PayloadU32(p.data(), 12), t = PayloadU32(p.data(), 16);
  // Both lengths come from the payload, so their sum with the fixed 20 bytes is checked in 64 bits
  // before any bytes are copied.
  if (u64(20) + n + t > p.size()) return std::nullopt;
  std::string name(reinterpret_cast<const char*>(p.data()) + 20, n);
  std::string text(reinterpret_cast<const char*>(p.data()) + 20 + n, t);
  // Works on the copies, leaving the payload untouched for a raw line if quoting fails.
  ScrambleRun(reinterpret_cast<u8*>(name.data()), n);
  ScrambleRun(reinterpret_cast<u8*>(text.data()), t);
  auto qn = QuoteBytes(name), qt = QuoteBytes(text);
  if (!qn || !qt) return std::nullopt;
  std::string out = "Message " + *qn + " " + *qt;
  i32 voice = PayloadI32(p.data(), 4), slot = PayloadI32(p.data(), 8);
  u32 mark = PayloadU32(p.data(), 0);
  // Values equal to the compiler's defaults are left out. The mark is compared with the running
  // index: the third message carrying mark 2 gets no mark, while one carrying 7 gets " mark=7".
  if (voice != -1) out += " voice=" + std::to_string(voice);
  if (slot != 0) out += " slot=" + std::to_string(slot);
  if (mark != autoMark) out += " mark=" + std::to_string(static_cast<i32>(mark));
  return out;
}

std::optional<std::string> DecompileSelect(const std::vector<u8>& p) {
  u32 b = PayloadU32(p.data(), 8);
  if (u64(12) + b > p.size()) return std::nullopt;
  std::string bytes(reinterpret_cast<const char*>(p.data()) + 12, b);
  std::string out = "Select L[" + std::to_string(PayloadI32(p.data(), 4)) + "]";
  size_t start = 0;
  // Each pass takes the bytes up to the next separator, then skips its two characters. No choices
  // at all is valid and yields just the flag.
  while (start < bytes.size()) {
    size_t end = bytes.find("\\0", start);
    if (end == std::string::npos) return std::nullopt;  // trailing bytes: keep them raw
    auto q = QuoteBytes(bytes.substr(start, end - start));
    if (!q) return std::nullopt;
    out += " " + *q;
    start = end + 2;
  }
  return out;
}

std::optional<std::string> DecompileIf(const std::vector<u8>& p) {
  i32 op = PayloadI32(p.data(), 24);
  // Form 5 is the one CompileIf writes, and op must be a valid index into kCompareNames before it
  // is used below.
  if (PayloadU32(p.data(), 0) != 5 || op < 0 || op > 5) return std::nullopt;
  return "If " + OperandText(PayloadI32(p.data(), 12), PayloadI32(p.data(), 16)) + " " + kCompareNames[op] + " " +
         OperandText(PayloadI32(p.data(), 28), PayloadI32(p.data(), 32));
}

std::optional<std::string> DecompileCalc(const std::vector<u8>& p) {
  u32 mode = PayloadU32(p.data(), 0);
  std::string out = "Calc " + OperandText(PayloadI32(p.data(), 12), PayloadI32(p.data(), 16)) + " = " +
                    OperandText(PayloadI32(p.data(), 28), PayloadI32(p.data(), 32));
  // The size, not the mode, decides whether an operator follows.
  if (p.size() == 52) {
    i32 op = PayloadI32(p.data(), 40);
    // Operator 0 is refused along with those above 4, since its table entry is empty and the text
    // could not be parsed again.
    if (op < 1 || op > 4) return std::nullopt;
    out += std::string(" ") + kCalcNames[op] + " " + OperandText(PayloadI32(p.data(), 44), PayloadI32(p.data(), 48));
    // Leaves out the mode CompileCalc would supply for this form; another value is written so that
    // compiling restores it.
    if (mode != 7) out += " mode=" + std::to_string(static_cast<i32>(mode));
  } else if (mode != 0) {
    out += " mode=" + std::to_string(static_cast<i32>(mode));
  }
  return out;
}

std::optional<std::string> DecompileCommand(const CompiledCommand& cmd, u32 autoMark) {
  const OpSpec* spec = FindSpec(cmd.opcode);
  // The fit test has to precede the functions below, which read their fixed words without testing
  // the size.
  if (!spec || !PayloadFits(cmd.opcode, cmd.payload.data(), static_cast<u32>(cmd.payload.size()))) {
    return std::nullopt;
  }
  switch (spec->syntax) {
    case Syntax::Message:
      return DecompileMessage(cmd.payload, autoMark);
    case Syntax::Select:
      return DecompileSelect(cmd.payload);
    case Syntax::If:
      return DecompileIf(cmd.payload);
    case Syntax::Calc:
      return DecompileCalc(cmd.payload);
    default:
      return DecompileGeneric(*spec, cmd.payload);
  }
}

}  // namespace

// Results collect in a local list and are appended to out after the last line has compiled, so an
// error leaves out as it was. The error has the form file:line: message, with lines counted from
// 1.
int CompileScriptText(const std::string& text, const std::string& fileName, std::vector<CompiledScript>* out,
                      std::string* error) {
  std::vector<CompiledScript> scripts;
  CompileState state;
  size_t lineStart = 0;
  int lineNo = 0;
  auto fail = [&](const std::string& msg) {
    *error = fileName + ":" + std::to_string(lineNo) + ": " + msg;
    return 0;
  };
  // The <= lets empty text go through once as a single blank line; the breaks below end the loop
  // at the last line.
  while (lineStart <= text.size()) {
    size_t end = text.find('\n', lineStart);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(lineStart, end - lineStart);
    lineStart = end + 1;
    ++lineNo;
    std::vector<Token> tokens;
    std::string msg;
    if (!Tokenize(line, &tokens, &msg)) return fail(msg);
    if (tokens.empty()) {
      if (end == text.size()) break;
      continue;
    }
    // A word token holds at least one character, so text[0] exists. The line has already been
    // tokenized, so quotes in a # line must be closed too.
    if (tokens[0].kind == Token::Word && tokens[0].text[0] == '#') continue;
    if (tokens[0].kind == Token::Word && EqualsNoCase(tokens[0].text, "script")) {
      if (tokens.size() != 2) return fail("script needs one name, e.g. script \"init.spt\"");
      std::string name;
      if (!ToCp932(tokens[1].text, &name, &msg)) return fail(msg);
      // The stored name field holds the name and its NUL, which is why a name as long as the field
      // is refused.
      if (name.empty() || name.size() >= kScriptNameSize) return fail("a script name has 1 to 63 bytes");
      // The finished script gets its count before the state is reset for the new one, so marks
      // start at 0 again in each script.
      if (!scripts.empty()) scripts.back().messageCount = state.messageCount;
      scripts.push_back({name, {}, 0});
      state = CompileState{};
      continue;
    }
    // Commands ahead of the first script line go into a script named after the file.
    if (scripts.empty()) {
      std::string name = DefaultScriptName(fileName);
      if (name.size() >= kScriptNameSize) return fail("the file name is too long for a script name");
      scripts.push_back({name, {}, 0});
    }
    CompiledCommand cmd;
    if (!CompileLine(tokens, &state, &cmd, &msg)) return fail(msg);
    scripts.back().commands.push_back(std::move(cmd));
    if (end == text.size()) break;
  }
  // Text without commands or script lines still produces one empty script.
  if (scripts.empty()) {
    std::string name = DefaultScriptName(fileName);
    if (name.size() >= kScriptNameSize) return fail("the file name is too long for a script name");
    scripts.push_back({name, {}, 0});
  }
  // The last script has no script line after it to store its count, so that is done here.
  scripts.back().messageCount = state.messageCount;
  for (auto& s : scripts) out->push_back(std::move(s));
  return 1;
}

// Starts with a script line, so the text compiles under the same name; a name that cannot be
// quoted is written as "?".
std::string DecompileScript(const CompiledScript& script) {
  std::string out = "script " + QuoteBytes(script.name).value_or("\"?\"") + "\n";
  u32 messageIndex = 0;
  for (const CompiledCommand& cmd : script.commands) {
    std::optional<std::string> line = DecompileCommand(cmd, messageIndex);
    out += line ? *line : RawLine(cmd);
    out += '\n';
    // Counted by opcode and after the line is made, so raw messages are included and the first
    // message compares with mark 0.
    if (cmd.opcode == static_cast<u32>(ScriptOpcode::Message)) messageIndex++;
  }
  return out;
}

// Writes the zeroed header with the name at 0 and the command count at 68, then the commands one
// after another. ParseScriptEntry reads the same layout.
std::vector<u8> ScriptEntryData(const CompiledScript& script) {
  std::vector<u8> data(kScriptHeaderSize, 0);
  // A longer name is cut so that at least one zero byte remains as its end.
  std::memcpy(data.data(), script.name.data(), std::min<size_t>(script.name.size(), kScriptNameSize - 1));
  Put(&data, 68, static_cast<u32>(script.commands.size()));
  for (const CompiledCommand& cmd : script.commands) {
    // The offset is taken before the buffer grows, so opcode and size land in the 8 new bytes and
    // the payload follows them.
    size_t at = data.size();
    data.resize(at + 8);
    Put(&data, static_cast<u32>(at), cmd.opcode);
    Put(&data, static_cast<u32>(at + 4), static_cast<u32>(cmd.payload.size()));
    data.insert(data.end(), cmd.payload.begin(), cmd.payload.end());
  }
  return data;
}

std::vector<u8> ReadMarksEntryData(const CompiledScript& script) {
  std::vector<u8> data(kReadFlagsHeaderSize, 0);
  std::memcpy(data.data(), script.name.data(), std::min<size_t>(script.name.size(), kScriptNameSize - 1));
  Put(&data, 64, script.messageCount);
  // Adds one cleared byte per mark; a script whose highest mark is 9 gets 10.
  data.resize(data.size() + script.messageCount, 0);
  return data;
}

// Reads the commands one by one and fails if the data ends before the announced count is reached.
// Commands already read stay in out in that case; bytes after the last one are not looked at.
int ParseScriptEntry(const std::vector<u8>& data, CompiledScript* out, std::string* error) {
  if (data.size() < kScriptHeaderSize) {
    *error = "script entry shorter than its header";
    return 0;
  }
  out->name.assign(reinterpret_cast<const char*>(data.data()), BoundedLength(reinterpret_cast<const char*>(data.data()), 64));
  u32 count = PayloadU32(data.data(), 68);
  u64 at = kScriptHeaderSize;
  out->commands.clear();
  for (u32 i = 0; i < count; ++i) {
    // The 8 bytes of opcode and size must be there before they are read, and the payload is tested
    // again once its size is known. Using a 64-bit position keeps a large stored size from
    // wrapping.
    if (at + 8 > data.size()) {
      *error = "script '" + plat::Cp932ToUtf8(out->name) + "' ends inside command " + std::to_string(i);
      return 0;
    }
    CompiledCommand cmd;
    cmd.opcode = PayloadU32(data.data(), static_cast<u32>(at));
    u32 size = PayloadU32(data.data(), static_cast<u32>(at + 4));
    at += 8;
    if (at + size > data.size()) {
      *error = "script '" + plat::Cp932ToUtf8(out->name) + "' ends inside command " + std::to_string(i);
      return 0;
    }
    cmd.payload.assign(data.begin() + at, data.begin() + at + size);
    at += size;
    out->commands.push_back(std::move(cmd));
  }
  return 1;
}
