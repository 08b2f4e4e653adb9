// The script text compiler and decompiler of the toolbox, and the payload size
// rules the engine shares with it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ScriptText.h"
#include "script/Script.h"
#include "script/ScriptOpcode.h"

namespace {

std::vector<CompiledScript> CompileOk(const std::string& text, const std::string& file = "test.txt") {
  std::vector<CompiledScript> out;
  std::string error;
  EXPECT_EQ(CompileScriptText(text, file, &out, &error), 1) << error;
  return out;
}

// Lays each word out with its lowest byte first, independent of the host's byte order: 5 becomes
// 05 00 00 00.
std::vector<u8> Words(std::initializer_list<u32> words) {
  std::vector<u8> out;
  for (u32 w : words) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<u8>(w >> (8 * i)));
  }
  return out;
}

TEST(ScriptText, MessageIsScrambledWithTheRollingKey) {
  // The key 0x5A3C96E1 gives the bytes E1 96 3C 5A, E1 ... and starts again for the text.
  auto s = CompileOk("Message \"A\" \"ABCDE\" voice=2 slot=1\n");
  ASSERT_EQ(s.size(), 1u);
  ASSERT_EQ(s[0].commands.size(), 1u);
  // The fourth and fifth words are the byte lengths of the name and the text, 1 and 5. They and
  // the words before them stay unscrambled.
  std::vector<u8> expected = Words({0, 2, 1, 1, 5});
  expected.push_back(0x41 ^ 0xE1);
  // Five letters need one byte more than the four-byte key, so the last one shows the key coming
  // round: 0x45 is again combined with 0xE1. The first letter comes out the same as the name's,
  // which shows the restart.
  for (u8 b : {0x41 ^ 0xE1, 0x42 ^ 0x96, 0x43 ^ 0x3C, 0x44 ^ 0x5A, 0x45 ^ 0xE1}) expected.push_back(b);
  EXPECT_EQ(s[0].commands[0].opcode, 8u);
  EXPECT_EQ(s[0].commands[0].payload, expected);

  std::vector<u8> copy = expected;
  DescrambleMessage(copy.data(), static_cast<u32>(copy.size()));
  // The fixed words take 20 bytes. Name and text follow each other with no terminator, so only the
  // stored lengths tell where "A" ends and "ABCDE" begins.
  EXPECT_EQ(std::string(copy.begin() + 20, copy.end()), "AABCDE");
}

TEST(ScriptText, KnownPayloads) {
  struct Case {
    const char* line;
    u32 opcode;
    std::vector<u8> payload;
  };
  std::vector<u8> ifPayload = Words({5, 0, 0, 1, 1, 0, 5, 0, 5});
  // Thirteen words, 52 bytes, the long form of Calc. G[3] is stored as 4, 3 and L[1] as 1, 1; the
  // plain number -2 is 0 followed by its two's complement, 0xFFFFFFFE.
  std::vector<u8> calcPayload = Words({7, 0, 0, 4, 3, 0, 0, 1, 1, 0, 3, 0, static_cast<u32>(-2)});
  std::vector<u8> select = Words({0, 2, 6});
  // The separator is a backslash and the digit 0, two characters and not a zero byte. That makes
  // A, \, 0, B, \, 0 six bytes, the 6 in the words before.
  for (char c : std::string("A\\0B\\0")) select.push_back(static_cast<u8>(c));
  // A label carries its length and no terminator, whereas the jump below has no length and ends
  // with a zero byte.
  std::vector<u8> label = Words({3});
  for (char c : std::string("top")) label.push_back(static_cast<u8>(c));
  std::vector<u8> jump = Words({0});
  for (char c : std::string("b.spt")) jump.push_back(static_cast<u8>(c));
  jump.push_back(0);
  // Operands are pairs of kind and value: 10 is 0, 10, L[5] is 1, 5, and 300 is 0, 300. The last
  // pair stays 0, 0 because the line gives nothing for it.
  std::vector<u8> move = Words({0, 10, 1, 5, 0, 300, 0, 1, 0, 0});
  const Case cases[] = {
      {"If L[1] >= 5", 32, ifPayload},
      {"Calc G[3] = L[1] * -2", 35, calcPayload},
      {"Calc L[0] = 9", 35, Words({0, 0, 0, 1, 0, 0, 0, 0, 9})},
      {"Select L[2] \"A\" \"B\"", 14, select},
      {"Label top", 13, label},
      {"Jump \"b.spt\"", 9, jump},
      {"MoveSprite 10 L[5] 300 type=1", 37, move},
      {"Wait mode=1 ms=2000", 22, Words({1, 2000})},
      {"Check", 38, Words({kScriptCheckValue})},
      {"GetSetting 1 L[3]", 27, Words({1, 3})},
      {"raw 36 0102", 36, {1, 2}},
      {"Quit", 23, {}},
  };
  for (const Case& c : cases) {
    auto s = CompileOk(std::string(c.line) + "\n");
    ASSERT_EQ(s[0].commands.size(), 1u) << c.line;
    EXPECT_EQ(s[0].commands[0].opcode, c.opcode) << c.line;
    EXPECT_EQ(s[0].commands[0].payload, c.payload) << c.line;
  }
}

const char* kEveryCommand = R"(script "init.spt"
LoadBackground "image\bg.pak" 0 type=2 param=1000
LoadSprite "image\chara.pak" 1 key=10 x=400 y=300 type=3 param=800 blur=1
MoveSprite key=10 x=L[5] y=300 type=1
RemoveSprite 10 type=2 param=500
RemoveSpriteAlt 11
ClearBackground type=1
LoadPicture "image\tvn_sys.pak" 0 key=100
Transition type=4
RuleTransition "image\rule.pak" 0 ms=1500 variant=1
SpecialTransition subtype=2 ms=1200
SetVoiceArchive "voice\ch01.pak"
Message "ミナ" "「おはよう」" voice=3 slot=1
Message "" "朝の光が差し込む。\n"
Message "" "x" mark=7
Select L[0] "はい" "いいえ"
SelectImage 1 "layout\choice.icd"
LoadSe "sound\se.pak" 0 key=1 play=1 loop=0
PlaySe 1 0
StopSe 1
PlayBgm "bgm\theme.ogg"
StopBgm fade=1
Wait 1 2000
Calc L[1] = L[1] + G[2]
Calc L[2] = 3 mode=4
If L[1] >= 5
Goto done
Else
Call "sub.spt"
EndIf
Label done
SaveModeFlags 10
LoadModeFlags 10
Check 1234
System 2
GetSetting 1 L[3]
SetCaption1 "第一章 ""朝"""
SetCaption2 "two"
SetFrameStyle 1
ClearHistory
ClearLocalFlags
ReturnToSceneSelect
Restart
Return
raw 36 01020304
raw 8 00
Jump "next.spt"
Quit
script "second.spt"
Message "" "two"
)";

TEST(ScriptText, DecompileCompilesBackToTheSameBytes) {
  auto first = CompileOk(kEveryCommand);
  ASSERT_EQ(first.size(), 2u);
  EXPECT_EQ(first[0].messageCount, 8u);  // mark=7 is the highest
  std::string text;
  // Both scripts are joined into one text, so each needs its own script line for the second
  // compile to split them again and keep their names.
  for (const auto& s : first) text += DecompileScript(s);
  auto second = CompileOk(text, "again.txt");
  ASSERT_EQ(second.size(), first.size());
  for (size_t i = 0; i < first.size(); ++i) {
    EXPECT_EQ(ScriptEntryData(second[i]), ScriptEntryData(first[i])) << text;
    EXPECT_EQ(second[i].messageCount, first[i].messageCount);
  }
  // A message payload too short for its fields comes back raw.
  EXPECT_NE(text.find("raw 8 "), std::string::npos);
}

TEST(ScriptText, ErrorsNameFileAndLine) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // Expected texts are only the beginnings of the messages, so the wording after them may change.
  // The first case has a valid line before the bad one to prove that lines are counted. The last
  // holds the UTF-8 bytes of U+FFFD.
  const Case cases[] = {
      {"Quit\nMesage \"\" \"x\"\n", "story.txt:2: unknown command 'Mesage'"},
      {"Wait one\n", "story.txt:1: 'mode' needs a number"},
      {"Message \"a\n", "story.txt:1: unterminated string"},
      {"Message \"\" \"x\" colour=1\n", "story.txt:1: unknown operand 'colour'"},
      {"If L[1] ~ 2\n", "story.txt:1: If needs"},
      {"Calc 3 = 4\n", "story.txt:1: Calc's destination"},
      {"Transition 1 2 3\n", "story.txt:1: too many operands"},
      {"Label \"\xEF\xBF\xBD\"\n", "story.txt:1: text has characters"},
  };
  for (const Case& c : cases) {
    std::vector<CompiledScript> out;
    std::string error;
    EXPECT_EQ(CompileScriptText(c.text, "story.txt", &out, &error), 0) << c.text;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    EXPECT_EQ(error.rfind(c.expected, 0), 0u) << error;
  }
}

// Repeats whole strings, so a character of several UTF-8 bytes is never cut. A count of zero gives
// an empty string.
std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The window's canvas starts at frame x 84 and the frame's border at 780; the
// quick bar covers from y 568, that is the fourth line; a text that does not
// begin with 【 starts on the second.
TEST(ScriptText, MessagesTheWindowDoesNotShowWholeCompileWithAWarning) {
  struct Case {
    const char* name;
    std::string text;
    std::string warning;  // how the one warning starts after "story.txt:2: warning: ", or "" for none
  };
  const std::string kana = "あ";
  // Widths add up from x 84 with 26 pixels for a full-width cell and 13 for a half-width one: 84 +
  // 26 * 26 = 760 fits, 27 cells reach 786 and pass 780. For the star, 25 cells and one of 20 end
  // at 754; its own cell ends at 780, but 28 drawn pixels reach 782. Vertically, a line from 552
  // with 26-pixel cells ends at 578, below 568.
  const Case cases[] = {
      {"26 full-width characters end at 760", Repeat(kana, 26), ""},
      {"27 end at 786", Repeat(kana, 27), "message line \"" + Repeat(kana, 27) + "\" ends at x 786"},
      {"30 wrap and are cut on the first line", Repeat(kana, 30), "message line \""},
      {"53 half-width characters end at 773", Repeat("a", 53), ""},
      {"54 end at 786", Repeat("a", 54), "message line \"" + Repeat("a", 54) + "\" ends at x 786"},
      {"26 full-width and a half-width one end at 773", Repeat(kana, 26) + "a", ""},
      {"34 cells of size 20 end at 764", "\\s<20>" + Repeat(kana, 34), ""},
      {"35 end at 784", "\\s<20>" + Repeat(kana, 35), "message line \""},
      {"22 cells of size 32 end at 788", "\\s<32>" + Repeat(kana, 22), "message line \""},
      {"the star draws 28 pixels wide in a cell ending at 780", Repeat(kana, 25) + "\\s<20>" + kana + "\\s<26>★",
       "message line \""},
      {"two lines from the second", "a\\nb", ""},
      {"a third line from the second is the fourth", "a\\nb\\nc",
       "message line \"c\" lies at y 552..578, under the quick bar from y 568"},
      {"a named text shows from the first line", "【ミナ】a\\nb\\nc", ""},
      {"a named text on four lines", "【ミナ】a\\nb\\nc\\nd", "message line \"d\" lies at y 552"},
      {"larger cells push the third line down", "【ミナ】a\\n\\s<44>b\\nc", "message line \"c\" lies at y 532..576"},
      {"blank cells past the edge draw nothing", Repeat(kana, 26) + "   ", ""},
      {"pauses and speed draw nothing", "\\p<30>a\\w<500>\\kb\\c<1>", ""},
      {"an escape without its argument", "a\\s", "the message window cannot lay this text out"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<CompiledScript> out;
    std::string error;
    std::vector<std::string> warnings;
    ASSERT_EQ(CompileScriptText("Quit\nMessage \"\" \"" + c.text + "\"\n", "story.txt", &out, &error, &warnings), 1)
        << error;
    ASSERT_EQ(out[0].commands.size(), 2u) << "the message is compiled all the same";
    // An empty prefix would match any text, so the cases that expect no warning are settled here.
    if (c.warning.empty()) {
      EXPECT_TRUE(warnings.empty()) << warnings[0];
      continue;
    }
    // The message after the check is evaluated only when it fails, so indexing element 1 happens
    // only with two or more warnings.
    ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? "" : warnings[1]);
    const std::string expected = "story.txt:2: warning: " + c.warning;
    EXPECT_EQ(warnings[0].rfind(expected, 0), 0u) << warnings[0];
  }
}

TEST(ScriptText, ScriptNameComesFromTheFileWithoutAScriptLine) {
  auto s = CompileOk("Quit\n", "dir/chapter1.txt");
  // The folder is dropped and the extension replaced, so dir/chapter1.txt becomes chapter1.spt.
  EXPECT_EQ(s[0].name, "chapter1.spt");
  auto entry = ScriptEntryData(s[0]);
  // 76 bytes come before the commands, and a Quit without payload adds 8.
  ASSERT_EQ(entry.size(), 76u + 8u);
  // The name sits at the start of the entry and is read up to its zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(entry.data())), "chapter1.spt");
  EXPECT_EQ(entry[68], 1);  // command count
}

TEST(PayloadFits, EveryCommandOneByteShortFails) {
  auto s = CompileOk(kEveryCommand);
  for (const CompiledCommand& c : s[0].commands) {
    // Undefined opcodes never fit, and with an empty payload size - 1 would wrap to 0xFFFFFFFF, so
    // neither can be tested this way.
    if (!IsDefinedOpcode(c.opcode) || c.payload.empty()) continue;
    if (c.opcode == 8 && c.payload.size() == 1) continue;  // the deliberately broken raw message
    const u32 size = static_cast<u32>(c.payload.size());
    EXPECT_EQ(PayloadFits(c.opcode, c.payload.data(), size), 1) << "opcode " << c.opcode;
    EXPECT_EQ(PayloadFits(c.opcode, c.payload.data(), size - 1), 0) << "opcode " << c.opcode;
  }
}

TEST(PayloadFits, VariableRunsAreBoundedIn64Bits) {
  // Message whose N + T wraps to a small 32-bit number.
  std::vector<u8> message = Words({0, 0, 0, 0xFFFFFFF0u, 0x20});
  // The padding makes the wrapped sum plausible: 0xFFFFFFF0 + 0x20 is 0x10 in 32 bits, and 20 + 16
  // = 36 bytes would fit in 64. Only a wider sum shows that the lengths are impossible.
  message.resize(64, 0);
  EXPECT_EQ(PayloadFits(8, message.data(), static_cast<u32>(message.size())), 0);
  // Calc needs 52 bytes in mode 7 only.
  std::vector<u8> calc = Words({7, 0, 0, 1, 0, 0, 0, 0, 0});
  EXPECT_EQ(PayloadFits(35, calc.data(), 36), 0);
  // Changes the low byte of the first word, so the same 36 bytes now claim mode 6 and are enough.
  calc[0] = 6;
  EXPECT_EQ(PayloadFits(35, calc.data(), 36), 1);
  // A Jump name without a terminator inside the payload.
  std::vector<u8> jump = Words({0});
  for (char c : std::string("a.spt")) jump.push_back(static_cast<u8>(c));
  EXPECT_EQ(PayloadFits(9, jump.data(), static_cast<u32>(jump.size())), 0);
  // One zero byte turns the 9 bytes into a valid 10. The second check uses opcode 10, so the
  // terminator rule is seen on both opcodes.
  jump.push_back(0);
  EXPECT_EQ(PayloadFits(10, jump.data(), static_cast<u32>(jump.size())), 1);
}

TEST(PayloadFits, UndefinedOpcodesNeverFit) {
  // 256 bytes rule out a refusal for lack of size, leaving the opcode as the reason. The list has
  // the gaps in the range, both sides of it (0 and 48) and the largest u32.
  std::vector<u8> big(256, 0);
  for (u32 op : {0u, 36u, 40u, 41u, 45u, 46u, 48u, 0xFFFFFFFFu}) {
    EXPECT_EQ(IsDefinedOpcode(op), 0) << op;
    EXPECT_EQ(PayloadFits(op, big.data(), 256), 0) << op;
  }
  // Together with the list above this covers each number from 0 to 48, so an opcode added or
  // removed within that range makes the test fail.
  for (u32 op = 1; op <= 47; ++op) {
    if (op == 36 || op == 40 || op == 41 || op == 45 || op == 46) continue;
    EXPECT_EQ(IsDefinedOpcode(op), 1) << op;
  }
}

}  // namespace
