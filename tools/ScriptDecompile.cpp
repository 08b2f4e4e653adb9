// The script text decompiler: each command back to the line that compiles to
// it, read by its command's layout; a raw line where no such line exists.
#include <cstring>
#include <optional>

#include "ScriptSyntax.h"
#include "ScriptText.h"
#include "platform/Codepage.h"
#include "script/Script.h"

namespace {

// A quote inside the text is written twice, which is how Tokenize reads it back: a"b becomes
// "a""b".
std::string Quote(const std::string& utf8) {
  std::string out = "\"";
  for (char c : utf8) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The bytes as a quoted string, when they convert cleanly and hold nothing
// that the one-line text form cannot carry.
std::optional<std::string> QuoteBytes(const std::string& cp932) {
  // A control byte such as a newline would break the one-line-per-command form. The second byte of
  // a code page 932 character is at least 0x40 and not 0x7F, so testing single bytes does not
  // reject valid two-byte characters.
  for (char c : cp932) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) return std::nullopt;
  }
  std::string utf8 = plat::Cp932ToUtf8(cp932);
  // Some byte sequences convert to UTF-8 but come back as different bytes. Comparing the round
  // trip sends those to a raw line, so compiling the text gives the same bytes again.
  if (plat::Utf8ToCp932(utf8) != cp932) return std::nullopt;
  return Quote(utf8);
}

// The opcode is decimal and the payload two lowercase hex digits per byte: opcode 3 with bytes 01
// ff gives "raw 3 01ff". An empty payload leaves no trailing space.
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

// The range at + length must already be known to lie inside p.
std::string Bytes(const std::vector<u8>& p, u64 at, u32 length) {
  return std::string(reinterpret_cast<const char*>(p.data()) + at, length);
}

std::optional<std::string> DecompileFields(const PayloadLayout& layout, const std::vector<u8>& p) {
  std::string out = layout.name;
  // Text fields store just their length in the fixed part. Their bytes follow it back to back, so
  // runAt must advance by each text's length in field order: with a fixed part of 16, texts of 5
  // and 3 bytes start at 16 and 21.
  u64 runAt = layout.fixed;
  for (const PayloadField& f : layout.Fields()) {
    out += ' ';
    out += f.name;
    out += '=';
    switch (f.type) {
      case PayloadFieldType::Word:
        out += std::to_string(PayloadI32(p.data(), f.at));
        break;
      case PayloadFieldType::LocalFlag:
        out += "L[" + std::to_string(PayloadI32(p.data(), f.at)) + "]";
        break;
      case PayloadFieldType::Indirect: {
        u32 indirect = PayloadU32(p.data(), f.at);
        // The first word selects literal (0) or L[n] (1). Other values have no spelling here, and
        // the raw line keeps them.
        if (indirect > 1) return std::nullopt;
        i32 v = PayloadI32(p.data(), f.at + 4);
        out += indirect ? "L[" + std::to_string(v) + "]" : std::to_string(v);
        break;
      }
      case PayloadFieldType::Operand:
        out += OperandText(PayloadI32(p.data(), f.at), PayloadI32(p.data(), f.at + 4));
        break;
      case PayloadFieldType::Text: {
        u32 n = PayloadU32(p.data(), f.at);
        // runAt is 64 bits wide, so adding a large 32-bit length cannot wrap past this test.
        if (runAt + n > p.size()) return std::nullopt;
        auto q = QuoteBytes(Bytes(p, runAt, n));
        if (!q) return std::nullopt;
        out += *q;
        runAt += n;
        break;
      }
      case PayloadFieldType::Name: {
        const char* s = reinterpret_cast<const char*>(p.data()) + f.at;
        // The name ends at its NUL or, without one, at the end of the payload.
        auto q = QuoteBytes(std::string(s, BoundedLength(s, p.size() - f.at)));
        if (!q) return std::nullopt;
        out += *q;
        break;
      }
    }
  }
  return out;
}

// autoMark is the number the compiler would give this message by itself, so a mark is written just
// when it differs.
std::optional<std::string> DecompileMessage(const PayloadLayout& layout, const std::vector<u8>& p, u32 autoMark) {
  // Descrambling changes bytes in place, so it works on a copy; the raw fallback needs the payload
  // as stored.
  std::vector<u8> plain = p;
  DescrambleMessage(plain.data(), static_cast<u32>(plain.size()));
  const u32 n = PayloadU32(p.data(), FieldAt(layout, "name"));
  const u32 t = PayloadU32(p.data(), FieldAt(layout, "text"));
  // The text starts right after the name: with a 4-byte name it is at fixed + 4.
  auto qn = QuoteBytes(Bytes(plain, layout.fixed, n)), qt = QuoteBytes(Bytes(plain, u64(layout.fixed) + n, t));
  if (!qn || !qt) return std::nullopt;
  std::string out = "Message " + *qn + " " + *qt;
  const PayloadField& voiceField = *layout.Field("voice");
  i32 voice = PayloadI32(p.data(), voiceField.at), slot = PayloadI32(p.data(), FieldAt(layout, "slot"));
  u32 mark = PayloadU32(p.data(), FieldAt(layout, "mark"));
  if (voice != voiceField.defaultValue) out += " voice=" + std::to_string(voice);
  if (slot != 0) out += " slot=" + std::to_string(slot);
  if (mark != autoMark) out += " mark=" + std::to_string(static_cast<i32>(mark));
  return out;
}

std::optional<std::string> DecompileSelect(const PayloadLayout& layout, const std::vector<u8>& p) {
  u32 b = PayloadU32(p.data(), FieldAt(layout, "choices"));
  std::string bytes = Bytes(p, layout.fixed, b);
  std::string out = "Select L[" + std::to_string(PayloadI32(p.data(), FieldAt(layout, "flag"))) + "]";
  size_t start = 0;
  while (start < bytes.size()) {
    // The separator is two characters, a backslash and the digit 0, not a NUL byte; hence the step
    // of 2 below. The bytes a\0b\0 give "a" "b".
    size_t end = bytes.find("\\0", start);
    if (end == std::string::npos) return std::nullopt;  // trailing bytes: keep them raw
    auto q = QuoteBytes(bytes.substr(start, end - start));
    if (!q) return std::nullopt;
    out += " " + *q;
    start = end + 2;
  }
  return out;
}

std::string OperandAt(const std::vector<u8>& p, u32 at) {
  return OperandText(PayloadI32(p.data(), at), PayloadI32(p.data(), at + 4));
}

std::optional<std::string> DecompileIf(const PayloadLayout& layout, const std::vector<u8>& p) {
  i32 op = PayloadI32(p.data(), FieldAt(layout, "op"));
  // op indexes kCompareNames, so the range test must come before the lookup.
  if (PayloadU32(p.data(), FieldAt(layout, "form")) != kIfForm || op < 0 || op > 5) return std::nullopt;
  return "If " + OperandAt(p, FieldAt(layout, "a")) + " " + kCompareNames[op] + " " +
         OperandAt(p, FieldAt(layout, "b"));
}

std::optional<std::string> DecompileCalc(const PayloadLayout& layout, const std::vector<u8>& p) {
  u32 mode = PayloadU32(p.data(), FieldAt(layout, "mode"));
  std::string out = "Calc " + OperandAt(p, FieldAt(layout, "dst")) + " = " + OperandAt(p, FieldAt(layout, "a"));
  // The payload size tells the two forms apart: the long one carries an operator and a second
  // operand. Each form leaves out its own usual mode, longMode here and 0 for the short one.
  if (p.size() == layout.longFixed) {
    i32 op = PayloadI32(p.data(), FieldAt(layout, "op"));
    if (op < 1 || op > 4) return std::nullopt;
    out += std::string(" ") + kCalcNames[op] + " " + OperandAt(p, FieldAt(layout, "b"));
    if (mode != layout.longMode) out += " mode=" + std::to_string(static_cast<i32>(mode));
  } else if (mode != 0) {
    out += " mode=" + std::to_string(static_cast<i32>(mode));
  }
  return out;
}

std::optional<std::string> DecompileCommand(const CompiledCommand& cmd, u32 autoMark) {
  const PayloadLayout* layout = FindPayloadLayout(cmd.opcode);
  // The form functions read at fixed offsets and count on this test having passed first.
  if (!layout || !PayloadFits(cmd.opcode, cmd.payload.data(), static_cast<u32>(cmd.payload.size()))) {
    return std::nullopt;
  }
  switch (FormOf(layout->op)) {
    case TextForm::Message:
      return DecompileMessage(*layout, cmd.payload, autoMark);
    case TextForm::Select:
      return DecompileSelect(*layout, cmd.payload);
    case TextForm::If:
      return DecompileIf(*layout, cmd.payload);
    case TextForm::Calc:
      return DecompileCalc(*layout, cmd.payload);
    default:
      return DecompileFields(*layout, cmd.payload);
  }
}

}  // namespace

std::string DecompileScript(const CompiledScript& script) {
  std::string out = "script " + QuoteBytes(script.name).value_or("\"?\"") + "\n";
  u32 messageIndex = 0;
  for (const CompiledCommand& cmd : script.commands) {
    std::optional<std::string> line = DecompileCommand(cmd, messageIndex);
    out += line ? *line : RawLine(cmd);
    out += '\n';
    // Raw message lines count too, because CompileRaw also advances the compiler's index.
    // Otherwise later automatic marks would shift.
    if (cmd.opcode == static_cast<u32>(ScriptOpcode::Message)) messageIndex++;
  }
  return out;
}
