// The script text compiler: one line at a time into commands, each payload laid
// out by its command's layout.
#include <cstring>
#include <optional>

#include "ArchiveWriter.h"
#include "ScriptSyntax.h"
#include "ScriptText.h"
#include "script/Script.h"

namespace {

// Turns script text into CompiledScript values, one command a line. CompileScriptText splits and
// tokenizes the text and passes each command to CompileLine, which picks a Compile function by the
// command's text form; that function fills the payload of a CompiledCommand. CompileState carries
// the default mark and the message count from line to line and starts afresh at each script line,
// while its warnings are emptied after each command. A failure travels up as 0 with a message, to
// which CompileScriptText adds file and line. Finished scripts reach the caller only when the
// whole text has compiled.
struct CompileState {
  u32 messageIndex = 0;
  u32 messageCount = 0;
  std::vector<std::string> fitWarnings;  // of the line being compiled
};

// Grows the payload when the bytes reach past its end and fills any gap with zeros; it never makes
// it shorter.
void PutBytes(std::vector<u8>* p, u32 offset, const std::string& bytes) {
  if (p->size() < offset + bytes.size()) p->resize(offset + bytes.size(), 0);
  std::memcpy(p->data() + offset, bytes.data(), bytes.size());
}

// Takes eight bytes, the kind first and the value four bytes later, so a layout must leave that
// much room for an operand.
void PutOperand(std::vector<u8>* p, u32 at, const Operand& o) {
  PutU32(p, at, static_cast<u32>(o.kind));
  PutU32(p, at + 4, static_cast<u32>(o.value));
}

// A command written by its fields: named operands first, positional ones fill
// the remaining fields in order; a word left out takes its default.
int CompileFields(const PayloadLayout& layout, Args args, CompiledCommand* cmd, std::string* error) {
  std::vector<u8>& p = cmd->payload;
  p.assign(layout.fixed, 0);
  // Texts are placed one after another behind the fixed part, in field order: with a fixed part of
  // 16 bytes, texts of 3 and 5 bytes start at 16 and 19.
  u32 runAt = layout.fixed;
  size_t nextPositional = 0;
  for (const PayloadField& f : layout.Fields()) {
    std::optional<Token> t = TakeNamed(&args, f.name);
    // A field given by name uses up no positional word: for the fields a, b, c and the words "b=5
    // 1 2", a gets 1 and c gets 2.
    if (!t && nextPositional < args.positional.size()) t = args.positional[nextPositional++];
    switch (f.type) {
      case PayloadFieldType::Word:
      case PayloadFieldType::LocalFlag: {
        i32 v = f.defaultValue;
        Operand flag;
        // A plain number also parses as an operand, but not as a local one, so it falls through to
        // ExpectInt, as all Word fields do.
        if (t && f.type == PayloadFieldType::LocalFlag && t->kind == Token::Word && ParseOperand(t->text, &flag) &&
            flag.kind == OperandKind::Local) {
          v = flag.value;  // a flag index may be written L[n]
        } else if (t && !ExpectInt(*t, f.name, &v, error)) {
          return 0;
        }
        PutU32(&p, f.at, static_cast<u32>(v));
        break;
      }
      case PayloadFieldType::Indirect: {
        Operand o;
        if (t) {
          if (t->kind != Token::Word || !ParseOperand(t->text, &o) || o.kind == OperandKind::Global) {
            *error = std::string("'") + f.name + "' needs a number or L[n]";
            return 0;
          }
        }
        // The first word tells whether the second is a flag index or the value itself: L[7] writes
        // 1 and 7, a plain 7 writes 0 and 7. Global flags were refused above because this form has
        // no number for them.
        PutU32(&p, f.at, o.kind == OperandKind::Local ? 1 : 0);
        PutU32(&p, f.at + 4, static_cast<u32>(o.value));
        break;
      }
      case PayloadFieldType::Operand: {
        Operand o;
        if (t && (t->kind != Token::Word || !ParseOperand(t->text, &o))) {
          *error = std::string("'") + f.name + "' needs a number, L[n] or G[n]";
          return 0;
        }
        PutOperand(&p, f.at, o);
        break;
      }
      case PayloadFieldType::Text:
      case PayloadFieldType::Name: {
        // Texts and names have no default, so leaving one out is an error, unlike the number
        // fields.
        if (!t) {
          *error = std::string("missing '") + f.name + "'";
          return 0;
        }
        std::string bytes;
        if (!ToCp932(t->text, &bytes, error)) return 0;
        if (f.type == PayloadFieldType::Text) {
          // The field itself holds only the length, counted in CP932 bytes and not in characters:
          // two kanji count as 4.
          PutU32(&p, f.at, static_cast<u32>(bytes.size()));
          PutBytes(&p, runAt, bytes);
          runAt += static_cast<u32>(bytes.size());
        } else {
          // A name has no length word; its bytes start at the field itself and may run past the
          // fixed part. The zero goes on the end of the payload.
          PutBytes(&p, f.at, bytes);
          p.push_back(0);
        }
        break;
      }
    }
  }
  // Removes the words that fields have taken, so that CheckNoLeftovers complains only about those
  // nobody used.
  args.positional.erase(args.positional.begin(), args.positional.begin() + nextPositional);
  return CheckNoLeftovers(args, error);
}

int CompileMessage(const PayloadLayout& layout, Args args, CompileState* state, CompiledCommand* cmd,
                   std::string* error) {
  std::optional<Token> name = TakeNamed(&args, "name");
  std::optional<Token> text = TakeNamed(&args, "text");
  size_t next = 0;
  // Positional words fill the name first, so a single one is taken as the speaker and the text is
  // reported missing. With name= given, a single positional word is the text.
  if (!name && next < args.positional.size()) name = args.positional[next++];
  if (!text && next < args.positional.size()) text = args.positional[next++];
  if (!text) {
    *error = "Message needs a speaker name (\"\" for none) and a text";
    return 0;
  }
  args.positional.erase(args.positional.begin(), args.positional.begin() + next);
  // Without mark= a message takes the running index of its script as its mark.
  i32 voice = layout.Field("voice")->defaultValue, slot = 0, mark = static_cast<i32>(state->messageIndex);
  if (auto t = TakeNamed(&args, "voice"); t && !ExpectInt(*t, "voice", &voice, error)) return 0;
  if (auto t = TakeNamed(&args, "slot"); t && !ExpectInt(*t, "slot", &slot, error)) return 0;
  if (auto t = TakeNamed(&args, "mark"); t && !ExpectInt(*t, "mark", &mark, error)) return 0;
  if (!CheckNoLeftovers(args, error)) return 0;
  std::string nameBytes, textBytes;
  if (name && !ToCp932(name->text, &nameBytes, error)) return 0;
  if (!ToCp932(text->text, &textBytes, error)) return 0;
  // Only stored here, since the file name and line number are known to CompileScriptText, which
  // adds them.
  if (!textBytes.empty()) state->fitWarnings = MessageFitWarnings(textBytes);
  std::vector<u8>& p = cmd->payload;
  p.assign(layout.fixed, 0);
  PutU32(&p, FieldAt(layout, "mark"), static_cast<u32>(mark));
  PutU32(&p, FieldAt(layout, "voice"), static_cast<u32>(voice));
  PutU32(&p, FieldAt(layout, "slot"), static_cast<u32>(slot));
  PutU32(&p, FieldAt(layout, "name"), static_cast<u32>(nameBytes.size()));
  PutU32(&p, FieldAt(layout, "text"), static_cast<u32>(textBytes.size()));
  // The name lies directly behind the fixed part and the text directly behind the name, so the two
  // lengths in the fixed part are what separates them.
  PutBytes(&p, layout.fixed, nameBytes);
  PutBytes(&p, layout.fixed + static_cast<u32>(nameBytes.size()), textBytes);
  // Has to follow the last write, as it works on the finished payload and its full size.
  DescrambleMessage(p.data(), static_cast<u32>(p.size()));  // scrambling is its own inverse
  // Counts messages, not marks: after a first message with mark=10 the next default mark is 1, not
  // 11.
  state->messageIndex++;
  // The count is the highest mark plus one, so a mark of 10 makes it at least 11. Negative marks
  // leave it alone.
  if (mark >= 0 && static_cast<u32>(mark) + 1 > state->messageCount) state->messageCount = static_cast<u32>(mark) + 1;
  return 1;
}

int CompileSelect(const PayloadLayout& layout, Args args, CompiledCommand* cmd, std::string* error) {
  std::optional<Token> f = TakeNamed(&args, "flag");
  size_t next = 0;
  if (!f && next < args.positional.size()) f = args.positional[next++];
  if (!f) {
    *error = "Select needs the result flag and its choices";
    return 0;
  }
  Operand o;
  // A plain number is accepted like L[n], and only the value is stored: L[5] and 5 give the same
  // payload.
  if (f->kind != Token::Word || !ParseOperand(f->text, &o) || o.kind == OperandKind::Global) {
    *error = "Select's result is a local flag: L[n] or n";
    return 0;
  }
  std::string bytes;
  // Goes on from where the flag was taken: at the second word if the flag was positional, at the
  // first if it was named.
  for (; next < args.positional.size(); ++next) {
    std::string choice;
    if (!ToCp932(args.positional[next].text, &choice, error)) return 0;
    bytes += choice;
    // The separator is two characters, a backslash and the digit 0, not a zero byte. It follows
    // the last choice too, so "Yes" and "No" make 9 bytes.
    bytes += "\\0";
  }
  // All positional words are choices by now, so only unknown named ones can be left over.
  args.positional.clear();
  if (!CheckNoLeftovers(args, error)) return 0;
  std::vector<u8>& p = cmd->payload;
  p.assign(layout.fixed, 0);
  PutU32(&p, FieldAt(layout, "flag"), static_cast<u32>(o.value));
  PutU32(&p, FieldAt(layout, "choices"), static_cast<u32>(bytes.size()));
  PutBytes(&p, layout.fixed, bytes);
  return 1;
}

int CompileIf(const PayloadLayout& layout, const std::vector<Token>& tokens, CompiledCommand* cmd, std::string* error) {
  // The words are read by place, with the command itself as the first: If, A, the operator, B.
  if (tokens.size() != 4 || tokens[2].kind != Token::Symbol) {
    *error = "If needs: If A OP B (OP one of == != < > <= >=)";
    return 0;
  }
  Operand a, b;
  if (!ParseOperand(tokens[1].text, &a) || !ParseOperand(tokens[3].text, &b)) {
    *error = "If operands are numbers, L[n] or G[n]";
    return 0;
  }
  // The payload stores the operator's place in kCompareNames, 0 to 5; 0 is a valid operator, so -1
  // stands for not found.
  i32 op = -1;
  for (int i = 0; i < 6; ++i) {
    if (tokens[2].text == kCompareNames[i]) op = i;
  }
  if (op < 0) {
    *error = "unknown comparison '" + tokens[2].text + "'";
    return 0;
  }
  std::vector<u8>& p = cmd->payload;
  p.assign(layout.fixed, 0);
  PutU32(&p, FieldAt(layout, "form"), kIfForm);
  PutOperand(&p, FieldAt(layout, "a"), a);
  PutU32(&p, FieldAt(layout, "op"), static_cast<u32>(op));
  PutOperand(&p, FieldAt(layout, "b"), b);
  return 1;
}

int CompileCalc(const PayloadLayout& layout, const std::vector<Token>& tokens, CompiledCommand* cmd,
                std::string* error) {
  // Calc DST = A [OP B] [mode=N]
  std::vector<Token> t(tokens.begin() + 1, tokens.end());
  std::optional<i32> mode;
  // A mode is recognised by its last three tokens and cut off before the rest is counted: "L[1] =
  // L[2] + 3 mode=2" has 8 tokens and keeps 5.
  if (t.size() >= 3 && t[t.size() - 2].kind == Token::Equals && EqualsNoCase(t[t.size() - 3].text, "mode")) {
    i32 m;
    if (!ExpectInt(t.back(), "mode", &m, error)) return 0;
    mode = m;
    t.resize(t.size() - 3);
  }
  if (!(t.size() == 3 || t.size() == 5) || t[1].kind != Token::Equals) {
    *error = "Calc needs: Calc DST = A [OP B] [mode=N]";
    return 0;
  }
  Operand dst, a, b;
  // The result needs a flag to go to, so a plain number is refused here although it is fine as an
  // operand.
  if (!ParseOperand(t[0].text, &dst) || dst.kind == OperandKind::Literal) {
    *error = "Calc's destination is L[n] or G[n]";
    return 0;
  }
  if (!ParseOperand(t[2].text, &a)) {
    *error = "Calc operands are numbers, L[n] or G[n]";
    return 0;
  }
  std::vector<u8>& p = cmd->payload;
  const u32 modeAt = FieldAt(layout, "mode");
  if (t.size() == 5) {
    i32 op = 0;
    // Operators are numbered from 1, which leaves 0 free to mean that none matched.
    for (int i = 1; i <= 4; ++i) {
      if (t[3].text == kCalcNames[i]) op = i;
    }
    if (op == 0 || !ParseOperand(t[4].text, &b)) {
      *error =
          "Calc's operator is one of + - * / followed by a number, L[n] "
          "or G[n]";
      return 0;
    }
    // With an operator the payload has its long form, whatever the mode.
    p.assign(layout.longFixed, 0);
    // A written mode wins; otherwise the layout's long mode is used here and 0 in the short form.
    PutU32(&p, modeAt, static_cast<u32>(mode.value_or(static_cast<i32>(layout.longMode))));
    PutU32(&p, FieldAt(layout, "op"), static_cast<u32>(op));
    PutOperand(&p, FieldAt(layout, "b"), b);
  } else {
    p.assign(layout.fixed, 0);
    PutU32(&p, modeAt, static_cast<u32>(mode.value_or(0)));
  }
  // Common to both forms, and placed after the branches because their assign calls would wipe
  // these fields.
  PutOperand(&p, FieldAt(layout, "dst"), dst);
  PutOperand(&p, FieldAt(layout, "a"), a);
  return 1;
}

// Reads two digits a byte, the high one first, in either case: "1F" gives 31. The bytes are
// appended, and those before a bad digit stay in *out when it fails.
int HexBytes(const std::string& s, std::vector<u8>* out) {
  if (s.size() % 2 != 0) return 0;
  for (size_t i = 0; i < s.size(); i += 2) {
    auto nib = [](char c) -> int {
      if (c >= '0' && c <= '9') return c - '0';
      if (c >= 'a' && c <= 'f') return c - 'a' + 10;
      if (c >= 'A' && c <= 'F') return c - 'A' + 10;
      return -1;
    };
    int hi = nib(s[i]), lo = nib(s[i + 1]);
    if (hi < 0 || lo < 0) return 0;
    out->push_back(static_cast<u8>(hi << 4 | lo));
  }
  return 1;
}

int CompileRaw(const std::vector<Token>& tokens, CompileState* state, CompiledCommand* cmd, std::string* error) {
  i32 opcode;
  if (tokens.size() < 2 || !ExpectInt(tokens[1], "opcode", &opcode, error)) {
    *error = "raw needs: raw OPCODE [HEXBYTES...]";
    return 0;
  }
  // Taken as written and not looked up in the layouts, so commands without a layout can be
  // compiled too.
  cmd->opcode = static_cast<u32>(opcode);
  for (size_t i = 2; i < tokens.size(); ++i) {
    // Several words add up to one payload, but each must hold whole bytes: "01 02" equals "0102",
    // while "0 102" fails.
    if (!HexBytes(tokens[i].text, &cmd->payload)) {
      *error = "raw payload must be hexadecimal bytes";
      return 0;
    }
  }
  // Raw messages count like written ones, so that the default marks of later Message lines stay in
  // step. The mark is read from the first four bytes, which are stored exactly as given.
  if (cmd->opcode == static_cast<u32>(ScriptOpcode::Message)) {
    state->messageIndex++;
    if (cmd->payload.size() >= 4) {
      u32 mark = PayloadU32(cmd->payload.data(), 0);
      // The bound leaves out marks that would be negative as a signed number, as CompileMessage
      // does.
      if (mark < 0x7FFFFFFF && mark + 1 > state->messageCount) state->messageCount = mark + 1;
    }
  }
  return 1;
}

int CompileLine(const std::vector<Token>& tokens, CompileState* state, CompiledCommand* cmd, std::string* error) {
  const std::string& op = tokens[0].text;
  // Handled before the lookup, since raw is not a command with a layout.
  if (EqualsNoCase(op, "raw")) return CompileRaw(tokens, state, cmd, error);
  const PayloadLayout* layout = FindLayoutByName(op);
  if (!layout || tokens[0].kind != Token::Word) {
    *error = "unknown command '" + op + "'";
    return 0;
  }
  cmd->opcode = static_cast<u32>(layout->op);
  const TextForm form = FormOf(layout->op);
  // If and Calc get the bare tokens, because they read their operators and the equals sign by
  // place and not as named arguments.
  if (form == TextForm::If) return CompileIf(*layout, tokens, cmd, error);
  if (form == TextForm::Calc) return CompileCalc(*layout, tokens, cmd, error);
  Args args;
  if (!SplitArgs(tokens, 1, &args, error)) return 0;
  switch (form) {
    case TextForm::Message:
      return CompileMessage(*layout, args, state, cmd, error);
    case TextForm::Select:
      return CompileSelect(*layout, args, cmd, error);
    default:
      return CompileFields(*layout, args, cmd, error);
  }
}

// Only a slash ends the folder part, and only the last ending is replaced: "text/a.b.txt" becomes
// "a.b.spt".
std::string DefaultScriptName(const std::string& fileName) {
  std::string base = fileName;
  size_t slash = base.find_last_of('/');
  if (slash != std::string::npos) base = base.substr(slash + 1);
  size_t dot = base.find_last_of('.');
  if (dot != std::string::npos) base = base.substr(0, dot);
  return base + ".spt";
}

}  // namespace

int CompileScriptText(const std::string& text, const std::string& fileName, std::vector<CompiledScript>* out,
                      std::string* error, std::vector<std::string>* warnings) {
  std::vector<CompiledScript> scripts;
  CompileState state;
  size_t lineStart = 0;
  int lineNo = 0;
  auto fail = [&](const std::string& msg) {
    *error = fileName + ":" + std::to_string(lineNo) + ": " + msg;
    return 0;
  };
  // A text that ends in a line break gets one more, empty line. After the last line lineStart is
  // size + 1, which also ends the loop when a comment or script line skips the break below.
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
    if (tokens[0].kind == Token::Word && tokens[0].text[0] == '#') continue;
    if (tokens[0].kind == Token::Word && EqualsNoCase(tokens[0].text, "script")) {
      if (tokens.size() != 2) return fail("script needs one name, e.g. script \"init.spt\"");
      std::string name;
      if (!ToCp932(tokens[1].text, &name, &msg)) return fail(msg);
      // Checked after the conversion, since the limit is in CP932 bytes.
      if (name.empty() || name.size() >= kScriptNameSize) return fail("a script name has 1 to 63 bytes");
      // Stores the count of the script that ends here before the state is reset for the new one.
      if (!scripts.empty()) scripts.back().messageCount = state.messageCount;
      scripts.push_back({name, {}, 0});
      state = CompileState{};
      continue;
    }
    // Commands that come before any script line open a script named after the file.
    if (scripts.empty()) {
      std::string name = DefaultScriptName(fileName);
      if (name.size() >= kScriptNameSize) return fail("the file name is too long for a script name");
      scripts.push_back({name, {}, 0});
    }
    CompiledCommand cmd;
    if (!CompileLine(tokens, &state, &cmd, &msg)) return fail(msg);
    for (const std::string& w : state.fitWarnings) {
      if (warnings) warnings->push_back(fileName + ":" + std::to_string(lineNo) + ": warning: " + w);
    }
    state.fitWarnings.clear();
    scripts.back().commands.push_back(std::move(cmd));
    if (end == text.size()) break;
  }
  // A text that is empty or holds only comments still yields one script without commands.
  if (scripts.empty()) {
    std::string name = DefaultScriptName(fileName);
    if (name.size() >= kScriptNameSize) return fail("the file name is too long for a script name");
    scripts.push_back({name, {}, 0});
  }
  // The last script has no script line after it to store its count.
  scripts.back().messageCount = state.messageCount;
  // Adds to what *out already holds, so the scripts of several texts can be gathered in one list.
  for (auto& s : scripts) out->push_back(std::move(s));
  return 1;
}
