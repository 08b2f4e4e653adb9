// tvn icd: layout files written from a description, byte for byte, read back
// by dump, and the errors of bad descriptions and bad files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameFolder.h"
#include "PakWriter.h"
#include "RunTool.h"

namespace {

class IcdTool : public ::testing::Test {
 protected:
  // The text goes to disk as its own bytes with nothing added, so each description supplies its
  // own line ends and Japanese text stays UTF-8.
  void WriteText(const std::string& name, const std::string& text) {
    folder.Write(name, std::vector<u8>(text.begin(), text.end()));
  }
  GameFolder folder;
};

// Appends the values in order, four bytes each. The cast wraps negatives to two's complement, so
// -5 becomes 0xFFFFFFFB.
void PutAll(std::vector<u8>* out, std::initializer_list<i32> values) {
  for (i32 v : values) PakAppendU32(out, u32(v));
}

TEST_F(IcdTool, CompileWritesTheLayoutByteForByte) {
  WriteText("desc.txt",
            "; two cards\n"
            "sheet \"image\\choice.pak\" 2\n"
            "button normal=0,0,160,120 at=100,200 hover=160,0,320,120   ; hit: the picture\n"
            "button at=5,-5 hit=300,300,400,400 hover-at=7,8\n");
  ToolResult r = RunTvn(folder.Root(), "icd compile desc.txt -o out.icd");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  std::vector<u8> expected = {'_', 'I', 'C', 'D', 2, 0, 0, 0};
  const std::string path = "image\\choice.pak";
  expected.insert(expected.end(), path.begin(), path.end());
  // The path field runs from offset 8 to 264, 256 bytes; the zero fill both pads and terminates
  // the path.
  expected.resize(264, 0);
  PutAll(&expected, {2});
  // Order per button: normal rectangle, its position, hover rectangle, its position, hit
  // rectangle. The description leaves out two of these: hover-at takes the value of at, and hit is
  // the picture's size placed at that position, 100 + 160 = 260 and 200 + 120 = 320.
  PutAll(&expected, {0, 0, 160, 120, 100, 200, 160, 0, 320, 120, 100, 200, 100, 200, 260, 320});
  // Without pictures both source rectangles are zero, while the positions and the hit rectangle
  // are stored as given.
  PutAll(&expected, {0, 0, 0, 0, 5, -5, 0, 0, 0, 0, 7, 8, 300, 300, 400, 400});
  EXPECT_EQ(folder.Read("out.icd"), expected);

  // dump gives a description that compiles to the same bytes.
  r = RunTvn(folder.Root(), "icd dump out.icd");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::string text = r.out;
  WriteText("again.txt", text);
  EXPECT_NE(text.find("sheet \"image\\choice.pak\" 2\n"), std::string::npos) << text;
  // The dump spells out the hover-at and hit values that desc.txt left to their defaults, so the
  // second compile gets them explicitly and must still give equal bytes.
  EXPECT_NE(text.find("button normal=0,0,160,120 at=100,200 hover=160,0,320,120 hover-at=100,200 hit=100,200,260,320\n"),
            std::string::npos)
      << text;
  ASSERT_EQ(RunTvn(folder.Root(), "icd compile again.txt -o again.icd").exitCode, 0);
  EXPECT_EQ(folder.Read("again.icd"), expected);
}

TEST_F(IcdTool, NoSheetAndJapanesePaths) {
  WriteText("none.txt", "sheet none\nbutton hit=1,2,3,4\n");
  ASSERT_EQ(RunTvn(folder.Root(), "icd compile none.txt -o none.icd").exitCode, 0);
  const std::vector<u8> none = folder.Read("none.icd");
  // One button takes 64 bytes, sixteen values of four bytes, after the 268-byte header.
  ASSERT_EQ(none.size(), 268u + 64u);
  EXPECT_EQ(none[8], 0);
  // With no sheet the path is empty and the entry index is stored as -1.
  EXPECT_EQ((std::vector<u8>(none.begin() + 264, none.begin() + 268)), (std::vector<u8>{0xFF, 0xFF, 0xFF, 0xFF}));

  WriteText("jp.txt", "sheet \"image\\選択.pak\" 0\n");
  ASSERT_EQ(RunTvn(folder.Root(), "icd compile jp.txt -o jp.icd").exitCode, 0);
  const std::vector<u8> jp = folder.Read("jp.icd");
  // 選 is 0x91 0x49 and 択 is 0x91 0xF0 in code page 932.
  EXPECT_EQ((std::vector<u8>(jp.begin() + 14, jp.begin() + 18)), (std::vector<u8>{0x91, 0x49, 0x91, 0xF0}));
  ToolResult r = RunTvn(folder.Root(), "icd dump jp.icd");
  EXPECT_NE(r.out.find("sheet \"image\\選択.pak\" 0\n"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("0 buttons"), std::string::npos) << r.out;
}

TEST_F(IcdTool, BadDescriptionsNameTheLine) {
  struct Case {
    const char* text;
    const char* error;
  };
  const Case cases[] = {
      {"button normal=1,2,3\n", "d.txt:1: bad value in 'normal=1,2,3'"},
      {"\nbutton normal=1,2,3,4,5\n", "d.txt:2: bad value"},
      {"button at=1,2\n", "d.txt:1: a button without a normal picture needs hit="},
      {"button size=1,2\n", "d.txt:1: unknown field 'size'"},
      {"button hit=1,2,3,99999999999\n", "d.txt:1: bad value"},
      {"sheet \"a.pak\"\n", "d.txt:1: expected: sheet"},
      {"sheet \"a.pak\" x\n", "d.txt:1: bad entry index 'x'"},
      {"sheet none\nsheet none\n", "d.txt:2: a second sheet line"},
      {"sheet \"a.pak 0\n", "d.txt:1: unterminated string"},
      {"buton hit=1,2,3,4\n", "d.txt:1: expected a sheet or button line, found 'buton'"},
  };
  for (const Case& c : cases) {
    WriteText("d.txt", c.text);
    ToolResult r = RunTvn(folder.Root(), "icd compile d.txt -o d.icd");
    EXPECT_EQ(r.exitCode, 1) << c.text;
    // rfind from position 0 matches only at the start of the output, so a case may give just the
    // beginning of its message.
    EXPECT_EQ(r.err.rfind(c.error, 0), 0u) << c.text << " gave " << r.err;
  }
  // 256 letters are one too many: the 256-byte field must keep a byte for the terminating zero.
  WriteText("long.txt", "sheet \"" + std::string(256, 'a') + "\" 0\n");
  ToolResult r = RunTvn(folder.Root(), "icd compile long.txt -o d.icd");
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.err.find("longer than 255 bytes"), std::string::npos) << r.err;
}

TEST_F(IcdTool, DumpRefusesWhatTheGameRefuses) {
  // The count says 2 but no entry follows; the cases below are variations of this header.
  std::vector<u8> header = {'_', 'I', 'C', 'D', 2, 0, 0, 0};
  header.resize(268, 0);
  std::vector<u8> oneEntry = header;
  oneEntry.resize(268 + 64, 0);
  std::vector<u8> wrong = header;
  wrong[3] = 'E';
  std::vector<u8> many = header;
  many[4] = 0x01;
  // One over the limit. No entries follow here either, so the limit has to be reported ahead of
  // the size mismatch.
  many[5] = 0x04;  // 1025
  std::vector<u8> unterminated = header;
  // A count of 0 matches the missing entries, leaving the path as the only oddity; the dump
  // mentions it and still exits with 0.
  unterminated[4] = 0;
  std::fill(unterminated.begin() + 8, unterminated.begin() + 264, 'a');
  struct Case {
    std::vector<u8> bytes;
    int exitCode;
    const char* text;
  };
  const Case cases[] = {
      {std::vector<u8>(header.begin(), header.end() - 1), 1, "shorter than the 268-byte header"},
      {wrong, 1, "not a layout file"},
      {oneEntry, 1, "announces 2 buttons but holds 1"},
      {many, 1, "more than 1024"},
      {unterminated, 0, "no terminating zero"},
  };
  for (const Case& c : cases) {
    folder.Write("f.icd", c.bytes);
    ToolResult r = RunTvn(folder.Root(), "icd dump f.icd");
    EXPECT_EQ(r.exitCode, c.exitCode) << c.text;
    // Both streams are searched, since the cases include a successful dump as well as failures.
    EXPECT_NE((r.err + r.out).find(c.text), std::string::npos) << c.text << ": " << r.err << r.out;
  }
  // Malformed command lines exit with 2, unlike the 1 given for a file that can't be read or is
  // refused.
  for (const char* args : {"icd", "icd frob", "icd compile", "icd compile a.txt", "icd dump", "icd dump a b"})
    EXPECT_EQ(RunTvn(folder.Root(), args).exitCode, 2) << args;
  EXPECT_EQ(RunTvn(folder.Root(), "icd dump missing.icd").exitCode, 1);
}

}  // namespace
