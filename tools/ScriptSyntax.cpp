/*
 * Splits script lines into tokens and turns tokens into numbers, operands and argument lists, and
 * also holds the lookups and symbol tables that tie command names and operators to their values. A
 * line goes through Tokenize, then SplitArgs, after which TakeNamed removes the operands a command
 * knows and CheckNoLeftovers rejects what remains. Parsing functions return 1 on success and 0 on
 * failure. The functions that take an error string fill it when they fail.
 */
#include "ScriptSyntax.h"

#include <cctype>
#include <cstring>

#include "platform/Codepage.h"

bool EqualsNoCase(const std::string& a, const char* b) {
  size_t n = std::strlen(b);
  if (a.size() != n) return false;
  for (size_t i = 0; i < n; ++i) {
    // tolower is undefined for negative values other than EOF, so bytes above 0x7F need the
    // unsigned cast.
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

TextForm FormOf(ScriptOpcode op) {
  switch (op) {
    case ScriptOpcode::Message:
      return TextForm::Message;
    case ScriptOpcode::Select:
      return TextForm::Select;
    case ScriptOpcode::If:
      return TextForm::If;
    case ScriptOpcode::Calc:
      return TextForm::Calc;
    default:
      return TextForm::Fields;
  }
}

const PayloadLayout* FindLayoutByName(const std::string& name) {
  for (const PayloadLayout& layout : PayloadLayouts()) {
    if (EqualsNoCase(name, layout.name)) return &layout;
  }
  return nullptr;
}

u32 FieldAt(const PayloadLayout& layout, const char* field) { return layout.Field(field)->at; }

// Positions are the stored operator values, so the order must not change: 4 is "<=".
const char* const kCompareNames[6] = {"==", "!=", "<", ">", "<=", ">="};
// Calc operators start at 1; the empty entry keeps the index equal to the stored value.
const char* const kCalcNames[5] = {"", "+", "-", "*", "/"};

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
          // A doubled quote stands for one quote character and does not end the string.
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
    // A lone '=' becomes Equals, while "==" falls through to the symbol table.
    if (c == '=' && !(i + 1 < line.size() && line[i + 1] == '=')) {
      out->push_back({Token::Equals, "="});
      ++i;
      continue;
    }
    // Comparison and arithmetic symbols stand alone.
    static const char* symbols[] = {"==", "!=", "<=", ">=", "<", ">", "+", "-", "*", "/"};
    // The table lists two-character symbols before their one-character prefixes, so "<=" is not
    // read as "<" and a stray '='.
    bool matched = false;
    for (const char* s : symbols) {
      size_t n = std::strlen(s);
      if (line.compare(i, n, s) == 0) {
        // A '-' directly followed by a digit is part of a number.
        if (s[0] == '-' && n == 1 && i + 1 < line.size() && std::isdigit(static_cast<unsigned char>(line[i + 1]))) {
          // Leaves matched false, so the word scan below takes the sign with the digits. "L[1] -
          // 5" is three tokens, but "L[1] -5" is two.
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
      // The test for a non-empty word lets a lone '!' be taken as a character, so the outer loop
      // always moves forward. '-' does not end a word: "a-b" stays whole.
      if ((d == '+' || d == '*' || d == '/' || d == '<' || d == '>' || d == '!') && !t.text.empty()) break;
      t.text += d;
      ++i;
    }
    out->push_back(t);
  }
  return 1;
}

int ParseInt(const std::string& s, i32* out) {
  if (s.empty()) return 0;
  size_t i = 0;
  bool negative = false;
  if (s[0] == '-' || s[0] == '+') {
    negative = s[0] == '-';
    i = 1;
  }
  int base = 10;
  // At least one character must follow the prefix; a bare "0x" is parsed as decimal and fails at
  // the x.
  if (s.size() > i + 2 && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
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
    // Checking after every digit keeps v far below the 64-bit limit, however long the input is.
    if (v > 0xFFFFFFFFull) return 0;
  }
  if (negative) {
    // The magnitude may reach 0x80000000, so -2147483648 is accepted. Without a minus sign, values
    // up to 0xFFFFFFFF pass and keep their bits: 4294967295 is stored as -1.
    if (v > 0x80000000ull) return 0;
    *out = static_cast<i32>(static_cast<u32>(0u - static_cast<u32>(v)));
  } else {
    *out = static_cast<i32>(static_cast<u32>(v));
  }
  return 1;
}

int ParseOperand(const std::string& s, Operand* out) {
  if (s.size() >= 4 && (s[0] == 'L' || s[0] == 'l' || s[0] == 'G' || s[0] == 'g') && s[1] == '[' && s.back() == ']') {
    i32 n;
    // The two leading characters and the closing bracket are dropped: "L[12]" has 5 characters and
    // leaves 2, "12".
    if (!ParseInt(s.substr(2, s.size() - 3), &n)) return 0;
    out->kind = (s[0] == 'L' || s[0] == 'l') ? OperandKind::Local : OperandKind::Global;
    out->value = n;
    return 1;
  }
  out->kind = OperandKind::Literal;
  return ParseInt(s, &out->value);
}

std::string OperandText(i32 kind, i32 value) {
  if (kind == static_cast<i32>(OperandKind::Local)) return "L[" + std::to_string(value) + "]";
  if (kind == static_cast<i32>(OperandKind::Global)) return "G[" + std::to_string(value) + "]";
  return std::to_string(value);
}

int ToCp932(const std::string& utf8, std::string* out, std::string* error) {
  *out = plat::Utf8ToCp932(utf8);
  // Converting back and comparing detects characters that were replaced or lost.
  if (plat::Cp932ToUtf8(*out) != utf8) {
    *error = "text has characters that code page 932 cannot hold";
    return 0;
  }
  return 1;
}

int SplitArgs(const std::vector<Token>& tokens, size_t from, Args* args, std::string* error) {
  for (size_t i = from; i < tokens.size(); ++i) {
    // A pair uses three tokens; the loop's own increment adds the third step.
    if (i + 2 < tokens.size() && tokens[i].kind == Token::Word && tokens[i + 1].kind == Token::Equals) {
      args->named.push_back({tokens[i].text, tokens[i + 2]});
      i += 2;
      continue;
    }
    if (tokens[i].kind == Token::Equals || (i + 1 < tokens.size() && tokens[i + 1].kind == Token::Equals)) {
      *error = "misplaced '='";
      return 0;
    }
    args->positional.push_back(tokens[i]);
  }
  return 1;
}

std::optional<Token> TakeNamed(Args* args, const char* name) {
  for (auto it = args->named.begin(); it != args->named.end(); ++it) {
    if (EqualsNoCase(it->first, name)) {
      Token t = it->second;
      // Just the first match is removed, so a name given twice stays in args and CheckNoLeftovers
      // reports it.
      args->named.erase(it);
      return t;
    }
  }
  return std::nullopt;
}

int ExpectInt(const Token& t, const char* what, i32* out, std::string* error) {
  if (t.kind != Token::Word || !ParseInt(t.text, out)) {
    *error = std::string("'") + what + "' needs a number, got '" + t.text + "'";
    return 0;
  }
  return 1;
}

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
