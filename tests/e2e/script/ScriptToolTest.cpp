// tvn script and tvn pak on script archives and read-text records, through the
// built binary.
#include <gtest/gtest.h>

#include <string>

#include "GameFolder.h"
#include "RunTool.h"

namespace {

const char* kStory = R"(; a small story
script "init.spt"
LoadBackground "image\bg.pak" 0 type=2 param=500
Message "ミナ" "「おはよう」" voice=1
If L[0] == 0
  Jump "second.spt"
EndIf
Quit
)";

// There is no script line here, unlike in kStory, so the archive name second.spt has to come from
// the file name second.txt.
const char* kSecond = "Message \"\" \"二番目\"\nMessage \"\" \"三番目\"\nReturn\n";

class ScriptTool : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteText("init.txt", kStory);
    WriteText("second.txt", kSecond);
  }
  void WriteText(const std::string& name, const std::string& text) {
    folder_.Write(name, std::vector<u8>(text.begin(), text.end()));
  }
  std::string ReadText(const std::string& name) {
    std::vector<u8> b = folder_.Read(name);
    return std::string(b.begin(), b.end());
  }
  GameFolder folder_;
};

TEST_F(ScriptTool, CompileDecompileCompileGivesTheSameArchive) {
  ToolResult c = RunTvn(folder_.Root(), "script compile init.txt second.txt -o tvn_spt.dat --read-marks tvn_red.dat");
  ASSERT_EQ(c.exitCode, 0) << c.err;
  ToolResult d = RunTvn(folder_.Root(), "script decompile tvn_spt.dat");
  ASSERT_EQ(d.exitCode, 0) << d.err;
  EXPECT_NE(d.out.find("script \"second.spt\""), std::string::npos) << d.out;
  EXPECT_NE(d.out.find("Message \"ミナ\" \"「おはよう」\" voice=1"), std::string::npos) << d.out;
  WriteText("all.txt", d.out);
  ToolResult again = RunTvn(folder_.Root(), "script compile all.txt -o again.dat");
  ASSERT_EQ(again.exitCode, 0) << again.err;
  EXPECT_EQ(folder_.Read("again.dat"), folder_.Read("tvn_spt.dat"));

  // The name is given in capitals to show that the lookup ignores case. The output keeps the
  // archive's own spelling and leaves init.spt out.
  ToolResult one = RunTvn(folder_.Root(), "script decompile tvn_spt.dat SECOND.SPT");
  ASSERT_EQ(one.exitCode, 0) << one.err;
  EXPECT_EQ(one.out, "script \"second.spt\"\nMessage \"\" \"二番目\"\nMessage \"\" \"三番目\"\nReturn\n");
}

TEST_F(ScriptTool, PakListsAndExtractsScriptsAndReadMarks) {
  ASSERT_EQ(RunTvn(folder_.Root(), "script compile init.txt second.txt -o tvn_spt.dat --read-marks tvn_red.dat")
                .exitCode,
            0);
  ToolResult list = RunTvn(folder_.Root(), "pak list tvn_spt.dat");
  ASSERT_EQ(list.exitCode, 0) << list.err;
  EXPECT_NE(list.out.find("kind 5 (script)"), std::string::npos) << list.out;
  // The six are LoadBackground, Message, If, Jump, EndIf and Quit; the source comment and the
  // script line do not count.
  EXPECT_NE(list.out.find("script init.spt commands 6"), std::string::npos) << list.out;
  ToolResult marks = RunTvn(folder_.Root(), "pak list tvn_red.dat");
  EXPECT_NE(marks.out.find("script second.spt marks 2 read 0"), std::string::npos) << marks.out;

  // Entries are numbered from 0 in the order of the compile arguments, so 1 is second.spt.
  ASSERT_EQ(RunTvn(folder_.Root(), "pak extract tvn_spt.dat 1 second.out").exitCode, 0);
  EXPECT_EQ(ReadText("second.out"), "script \"second.spt\"\nMessage \"\" \"二番目\"\nMessage \"\" \"三番目\"\nReturn\n");
  ASSERT_EQ(RunTvn(folder_.Root(), "pak extract tvn_red.dat 0 marks.out").exitCode, 0);
  // init.spt has one Message and so one mark; the 0 below the count is that mark, still unread.
  EXPECT_EQ(ReadText("marks.out"), "script init.spt\nmarks 1\n0\n");

  ASSERT_EQ(RunTvn(folder_.Root(), "pak create one.dat --kind script second.txt").exitCode, 0);
  ToolResult one = RunTvn(folder_.Root(), "script decompile one.dat");
  EXPECT_NE(one.out.find("script \"second.spt\""), std::string::npos) << one.out;
}

TEST_F(ScriptTool, BadInputGivesOneLineErrorsAndNonZeroExits) {
  WriteText("bad.txt", "Quit\nJump\n");
  struct Case {
    const char* args;
    const char* expected;  // in stderr
  };
  const Case cases[] = {
      {"script compile bad.txt -o x.dat", "bad.txt:2: missing 'script'"},
      {"script compile missing.txt -o x.dat", "cannot read missing.txt"},
      {"script compile init.txt", "usage"},
      {"script decompile init.txt", "not"},
      {"script frobnicate", "usage"},
  };
  for (const Case& c : cases) {
    ToolResult r = RunTvn(folder_.Root(), c.args);
    EXPECT_NE(r.exitCode, 0) << c.args;
    EXPECT_NE(r.err.find(c.expected), std::string::npos) << c.args << ": " << r.err;
  }
  // The archive itself is good here, so the failure can come only from the name that is not in it.
  ASSERT_EQ(RunTvn(folder_.Root(), "script compile init.txt -o tvn_spt.dat").exitCode, 0);
  ToolResult none = RunTvn(folder_.Root(), "script decompile tvn_spt.dat other.spt");
  EXPECT_NE(none.exitCode, 0);
}

TEST_F(ScriptTool, AMessageTheWindowCutsCompilesWithAWarningNamingItsLine) {
  WriteText("long.txt", "Quit\nMessage \"\" \"机の上の手紙には、「夕方、丘の上で」とだけ書いてあった。\"\n");
  ToolResult r = RunTvn(folder_.Root(), "script compile long.txt -o tvn_spt.dat");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  // Searching backwards from position 0 can match only at the very start, so the warning must be
  // the first thing on stderr.
  EXPECT_EQ(r.err.rfind("long.txt:2: warning: message line \"机の上の手紙には", 0), 0u) << r.err;
  EXPECT_NE(r.err.find("ends at x 786"), std::string::npos) << r.err;
  EXPECT_FALSE(folder_.Read("tvn_spt.dat").empty());
  // The counterpart: messages that fit leave stderr empty.
  EXPECT_TRUE(RunTvn(folder_.Root(), "script compile init.txt second.txt -o tvn_spt.dat").err.empty());
}

}  // namespace
