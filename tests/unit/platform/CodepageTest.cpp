// Code page 932 conversion against hand-written byte strings.
#include <gtest/gtest.h>

#include <string>

#include "platform/Codepage.h"

namespace {

// A std::string made from a plain literal ends at its first NUL, so the embedded NUL row passes
// its length explicitly.
struct DecodeCase {
  const char* name;
  std::string cp932;
  std::string utf8;
};

class Cp932Decode : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Cp932Decode, GivesExpectedUtf8) {
  const DecodeCase& c = GetParam();
  EXPECT_EQ(plat::Cp932ToUtf8(c.cp932), c.utf8) << c.name;
}

// One of these stands for each undecodable byte, not for each failed pair.
const std::string kBad = "\xEF\xBF\xBD";  // U+FFFD

// When the second byte cannot be a trail byte, only the lead is replaced and decoding resumes at
// that second byte, so 0x83 0x7F keeps its 0x7F. A valid trail in an unassigned pair is consumed
// as well: 0x85 0x40 gives two replacements and no "@". Literals are split before "b" because a
// hex escape would otherwise take it as another digit.
INSTANTIATE_TEST_SUITE_P(
    Table, Cp932Decode,
    ::testing::Values(
        DecodeCase{"ascii", "Abc 1~\\", "Abc 1~\\"},
        DecodeCase{"trail byte 0x5C", "\x83\x5C", "\xE3\x82\xBD"},                         // U+30BD
        DecodeCase{"trail 0x5C then more", "\x83\x5C\x83\x65", "\xE3\x82\xBD\xE3\x83\x86"},  // U+30BD U+30C6
        DecodeCase{"hiragana", "\x82\xA0", "\xE3\x81\x82"},                                // U+3042
        DecodeCase{"NEC special", "\x87\x40", "\xE2\x91\xA0"},                             // U+2460
        DecodeCase{"NEC selected IBM", "\xED\x40", "\xE7\xBA\x8A"},                        // U+7E8A
        DecodeCase{"IBM extension", "\xFA\x40", "\xE2\x85\xB0"},                           // U+2170
        DecodeCase{"half-width kana", "\xB6", "\xEF\xBD\xB6"},                             // U+FF76
        DecodeCase{"invalid single 0x80", "\x80", kBad},
        DecodeCase{"invalid single 0xFD", "\xFD", kBad},
        DecodeCase{"invalid bytes in text", "a\xFD\xFE\xFF" "b", "a" + kBad + kBad + kBad + "b"},
        DecodeCase{"lead at the end", "ab\x83", "ab" + kBad},
        DecodeCase{"lead before a non-trail keeps it", "\x83 x", kBad + " x"},
        DecodeCase{"lead before 0x7F", "\x83\x7F", kBad + "\x7F"},
        DecodeCase{"lead before 0xFD", "\x83\xFD", kBad + kBad},
        DecodeCase{"a lead byte is a trail byte too", "\x83\x83\x5C", "\xE3\x83\xA3\\"},  // U+30E3, backslash
        DecodeCase{"unassigned pair is two bad bytes", "\x85\x40z", kBad + kBad + "z"},
        DecodeCase{"embedded NUL", std::string("a\0b", 3), std::string("a\0b", 3)},
        DecodeCase{"empty", "", ""}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

struct EncodeCase {
  const char* name;
  std::string utf8;
  std::string cp932;
};

class Cp932Encode : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(Cp932Encode, GivesExpectedBytes) {
  const EncodeCase& c = GetParam();
  EXPECT_EQ(plat::Utf8ToCp932(c.utf8), c.cp932) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Table, Cp932Encode,
    ::testing::Values(
        EncodeCase{"ascii", "save\\a.dat", "save\\a.dat"},
        EncodeCase{"katakana with 0x5C trail", "\xE3\x82\xBD\xE3\x83\x86", "\x83\x5C\x83\x65"},
        EncodeCase{"circled one", "\xE2\x91\xA0", "\x87\x40"},
        EncodeCase{"half-width kana", "\xEF\xBD\xB6", "\xB6"},
        EncodeCase{"mixed", "a\xE3\x81\x82" "b", "a\x82\xA0" "b"},
        EncodeCase{"duplicate code takes the JIS row", "\xE2\x89\x92", "\x81\xE0"},  // U+2252
        EncodeCase{"fullwidth tilde", "\xEF\xBD\x9E", "\x81\x60"},
        EncodeCase{"no cp932 form", "\xE2\x82\xAC", "?"},      // U+20AC
        EncodeCase{"outside the BMP", "\xF0\x9F\x98\x80", "?"},
        EncodeCase{"invalid byte", "a\xFF" "b", "a?b"},
        EncodeCase{"truncated sequence", "\xE3\x81", "??"},
        EncodeCase{"encoded surrogate", "\xED\xA0\x80", "???"},
        EncodeCase{"overlong slash", "\xC0\xAF", "??"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Zero means that the code has no character. That covers a lead byte alone (0x83), a first byte
// that is no lead (0x4142) and trail bytes out of range (0x8520, 0x837F). The mapping is not one
// to one: 0x8790 gives U+2252, which Utf8ToCp932 turns into 0x81E0.
TEST(Cp932Code, SingleAndDoubleByteCodes) {
  struct {
    u16 code;
    u32 unicode;
  } cases[] = {
      {0x41, 0x41},     {0x5C, 0x5C},       {0xB6, 0xFF76}, {0x835C, 0x30BD}, {0x8740, 0x2460},
      {0x8790, 0x2252}, {0x80, 0},          {0xA0, 0},      {0xFD, 0},        {0x83, 0},
      {0x8520, 0},      {0x8540, 0},        {0x4142, 0},    {0x837F, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::Cp932CodeToUnicode(c.code), c.unicode) << std::hex << c.code;
}

TEST(Cp932Code, EveryLeadByteWithEveryByteConvertsWithoutFailing) {
  // Every two-byte combination decodes to valid UTF-8 that encodes back to
  // the same bytes whenever no replacement character appeared.
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    // The outer range also takes in half-width kana such as 0xB6, which are complete characters
    // and not lead bytes. With them the input decodes as two separate characters.
    for (int trail = 0; trail < 0x100; ++trail) {
      // The brace form builds exactly two chars, so a trail of 0 stays in the string.
      std::string in{static_cast<char>(lead), static_cast<char>(trail)};
      std::string out = plat::Cp932ToUtf8(in);
      ASSERT_FALSE(out.empty());
      // The search drops inputs with replaced bytes, and the code lookup keeps just those pairs
      // that form one double-byte character.
      if (out.find(kBad) == std::string::npos && plat::Cp932CodeToUnicode(static_cast<u16>(lead << 8 | trail)) != 0) {
        // Duplicate codes (NEC and IBM rows) encode back to the canonical form, which decodes the same.
        EXPECT_EQ(plat::Cp932ToUtf8(plat::Utf8ToCp932(out)), out) << std::hex << lead << " " << trail;
      }
    }
  }
}

}  // namespace
