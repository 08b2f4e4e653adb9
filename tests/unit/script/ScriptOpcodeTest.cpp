// The payload layouts as the engine reads them: every field of every layout,
// written by the toolbox's compiler from the layout's field list and read back
// through the engine's field-name readers.
#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "ScriptText.h"
#include "script/Script.h"
#include "script/ScriptOpcode.h"

namespace {

using payload_table::kLayouts;
constexpr size_t kLayoutCount = std::size(kLayouts);

// One field as read: a word (value), an Indirect or Operand pair (kind, value)
// or the bytes of a Text or Name.
struct FieldValue {
  i32 kind = 0;
  i32 value = 0;
  std::string text;
  bool operator==(const FieldValue&) const = default;
};

void PrintTo(const FieldValue& v, std::ostream* os) {
  *os << "{" << v.kind << ", " << v.value << ", \"" << v.text << "\"}";
}

// Field J of layout I through PayloadReader, the way a command handler names it.
template <size_t I, size_t J>
FieldValue ReadField(const u8* p) {
  constexpr const PayloadLayout& layout = kLayouts[I];
  constexpr PayloadField f = layout.fields[J];
  const PayloadReader<layout.op> in(p);
  if constexpr (f.type == PayloadFieldType::Word || f.type == PayloadFieldType::LocalFlag) {
    EXPECT_EQ(in.U32(f.name), static_cast<u32>(in.I32(f.name)));
    return {0, in.I32(f.name), {}};
  } else if constexpr (f.type == PayloadFieldType::Text) {
    const PayloadText t = in.Text(f.name);
    EXPECT_EQ(t.bytes, p + in.TextAt(f.name));
    return {0, 0, std::string(reinterpret_cast<const char*>(t.bytes), t.length)};
  } else if constexpr (f.type == PayloadFieldType::Name) {
    return {0, 0, in.Name(f.name)};
  } else if constexpr (f.type == PayloadFieldType::Indirect) {
    const PayloadIndirect v = in.Indirect(f.name);
    return {static_cast<i32>(v.indirect), v.value, {}};
  } else {
    const PayloadOperand v = in.Operand(f.name);
    return {v.kind, v.value, {}};
  }
}

template <size_t I, size_t... J>
std::vector<FieldValue> ReadFields([[maybe_unused]] const u8* p, std::index_sequence<J...>) {
  return {ReadField<I, J>(p)...};
}

template <size_t I>
std::vector<FieldValue> ReadLayout(const u8* p) {
  return ReadFields<I>(p, std::make_index_sequence<kLayouts[I].Fields().size()>());
}

template <size_t... I>
constexpr auto LayoutReaders(std::index_sequence<I...>) {
  return std::array<std::vector<FieldValue> (*)(const u8*), sizeof...(I)>{&ReadLayout<I>...};
}

std::string OperandText(const FieldValue& v) {
  switch (static_cast<OperandKind>(v.kind)) {
    case OperandKind::Local:
      return "L[" + std::to_string(v.value) + "]";
    case OperandKind::Global:
      return "G[" + std::to_string(v.value) + "]";
    default:
      return std::to_string(v.value);
  }
}

// A line of script text that sets every field of the layout to a value of its
// own, and those values in field order.
struct Sample {
  std::string line;
  std::vector<FieldValue> fields;
};

Sample SampleFor(const PayloadLayout& layout, size_t index) {
  Sample s;
  const i32 base = 1000 + 37 * static_cast<i32>(index);
  const OperandKind kinds[] = {OperandKind::Literal, OperandKind::Local, OperandKind::Global};
  for (size_t j = 0; j < layout.Fields().size(); ++j) {
    const PayloadField& f = layout.fields[j];
    const i32 n = static_cast<i32>(j);
    FieldValue v;
    std::string text;
    switch (f.type) {
      case PayloadFieldType::Word:
        v.value = (j % 2 ? -1 : 1) * (base + n);  // negative words too: read signed and unsigned
        text = std::to_string(v.value);
        break;
      case PayloadFieldType::LocalFlag:
        v.value = (static_cast<i32>(index) * 7 + n) % 256;
        text = "L[" + std::to_string(v.value) + "]";
        break;
      case PayloadFieldType::Indirect:
        v.kind = static_cast<i32>(j % 2);
        v.value = v.kind ? n + 3 : -(base + n);
        text = v.kind ? "L[" + std::to_string(v.value) + "]" : std::to_string(v.value);
        break;
      case PayloadFieldType::Operand:
        v.kind = static_cast<i32>(kinds[(index + j) % 3]);
        v.value = v.kind == 0 ? -(base + n) : n + 5;
        text = OperandText(v);
        break;
      case PayloadFieldType::Text:
      case PayloadFieldType::Name:
        // Lengths differ per field, so that a Text run read from the wrong place shows.
        v.text = "f" + std::to_string(index) + "_" + std::string(j + 1, 'x');
        text = "\"" + v.text + "\"";
        break;
    }
    s.line += " " + std::string(f.name) + "=" + text;
    s.fields.push_back(v);
  }
  auto field = [&](const char* name) -> FieldValue& { return s.fields[layout.Field(name) - layout.fields]; };
  // The commands written in a form of their own.
  switch (layout.op) {
    case ScriptOpcode::Select:
      field("choices").text = "yes\\0no\\0";
      s.line = " L[" + std::to_string(field("flag").value) + "] \"yes\" \"no\"";
      break;
    case ScriptOpcode::If:
      field("form").value = static_cast<i32>(kIfForm);
      field("op").value = static_cast<i32>(CompareOp::LessEqual);
      s.line = " " + OperandText(field("a")) + " <= " + OperandText(field("b"));
      break;
    case ScriptOpcode::Calc:
      field("mode").value = static_cast<i32>(kCalcCombineMode);
      field("dst") = {static_cast<i32>(OperandKind::Global), 17, {}};
      field("op").value = static_cast<i32>(CalcOp::Mul);
      s.line = " " + OperandText(field("dst")) + " = " + OperandText(field("a")) + " * " + OperandText(field("b"));
      break;
    default:
      break;
  }
  s.line = layout.name + s.line + "\n";
  return s;
}

TEST(PayloadReader, ReadsEveryFieldOfEveryLayoutAsTheCompilerWritesIt) {
  constexpr auto readers = LayoutReaders(std::make_index_sequence<kLayoutCount>());
  ASSERT_EQ(PayloadLayouts().size(), kLayoutCount);
  for (size_t i = 0; i < kLayoutCount; ++i) {
    const PayloadLayout& layout = kLayouts[i];
    const Sample sample = SampleFor(layout, i);
    SCOPED_TRACE(sample.line);
    std::vector<CompiledScript> out;
    std::string error;
    ASSERT_EQ(CompileScriptText(sample.line, "layouts.txt", &out, &error), 1) << error;
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].commands.size(), 1u);
    std::vector<u8> payload = out[0].commands[0].payload;
    EXPECT_EQ(out[0].commands[0].opcode, static_cast<u32>(layout.op));
    const u32 size = static_cast<u32>(payload.size());
    EXPECT_EQ(PayloadFits(static_cast<u32>(layout.op), payload.data(), size), 1);
    if (layout.op == ScriptOpcode::Message) DescrambleMessage(payload.data(), size);  // as the engine loads it

    const std::vector<FieldValue> got = readers[i](payload.data());
    ASSERT_EQ(got.size(), sample.fields.size());
    for (size_t j = 0; j < got.size(); ++j) EXPECT_EQ(got[j], sample.fields[j]) << "field " << layout.fields[j].name;
  }
}

}  // namespace
