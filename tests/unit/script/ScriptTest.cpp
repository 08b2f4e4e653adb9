// Loading scripts from the script archive and keeping their read marks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ArchiveWriter.h"
#include "GameFolder.h"
#include "platform/Files.h"
#include "script/Script.h"
#include "script/ScriptOpcode.h"

namespace {

class ScriptArchiveTest : public ::testing::Test {
 protected:
  // Compiles script text and writes the archive and, when asked, a read-text
  // record whose entries have the given sizes (-1: the compiled message count).
  void WriteGame(const std::string& text, std::vector<int> markSizes = {}, bool withMarks = true) {
    ASSERT_EQ(folder_.WriteScripts(text, withMarks, markSizes), "");
  }
  void Write(const std::string& name, const std::vector<u8>& bytes) { folder_.Write(name, bytes); }
  std::vector<u8> Read(const std::string& name) { return folder_.Read(name); }

  GameFolder folder_{GameFolder::Empty};
};

const char* kTwoScripts = R"(script "init.spt"
Label start
Message "" "one"
Message "" "two"
Label Start
Quit
script "other.spt"
Message "" "x"
script "INIT.SPT"
Quit
)";

TEST_F(ScriptArchiveTest, LoadsByNameIgnoringCaseAndTakesTheFirstMatch) {
  WriteGame(kTwoScripts);
  Script s;
  ASSERT_EQ(s.Load("INIT.spt"), 1);
  EXPECT_STREQ(s.Name(), "init.spt");
  EXPECT_EQ(s.CommandCount(), 5);
  EXPECT_EQ(s.position, 0);
  EXPECT_EQ(s.GetCommand(nullptr), 9);  // Label payload: length word + "start"
  EXPECT_TRUE(s.hasReadFlags);
  EXPECT_EQ(s.readFlags.size(), 2u);
  EXPECT_EQ(s.Load("missing.spt"), 0);
}

TEST_F(ScriptArchiveTest, SeekFindsLabelsCaseSensitivelyAndReportsOnlyOnFetch) {
  WriteGame(kTwoScripts);
  Script s;
  ASSERT_EQ(s.Load("init.spt"), 1);
  EXPECT_EQ(s.Seek(0, 2, "Start"), 1);
  EXPECT_EQ(s.position, 3);
  EXPECT_EQ(s.Seek(0, 2, "START"), 0);
  EXPECT_EQ(s.position, 3);
  EXPECT_EQ(s.Seek(0, 2, nullptr), 0);
  EXPECT_EQ(s.Seek(0, 3, "start"), 0);
  EXPECT_EQ(s.Seek(10, 0, nullptr), 1);  // past the end: only the fetch notices
  EXPECT_EQ(s.GetCommand(nullptr), -1);
  EXPECT_EQ(s.Seek(1, 1, nullptr), 1);
  EXPECT_EQ(s.GetCommand(nullptr), 23);  // Message: 20 bytes of words + "one"
}

TEST_F(ScriptArchiveTest, ReadMarksAreWrittenBackOnlyIntoAnEntryOfTheSameSize) {
  WriteGame(kTwoScripts, {10});
  {
    Script s;
    ASSERT_EQ(s.Load("init.spt"), 1);
    ASSERT_EQ(s.readFlags.size(), 10u);
    s.readFlags[9] = 1;
    ASSERT_EQ(s.Load("other.spt"), 1);  // writes init's marks back
    ASSERT_EQ(s.Load("init.spt"), 1);   // and reads them again
    EXPECT_EQ(s.readFlags[9], 1);
    EXPECT_EQ(s.readFlags[0], 0);
  }
  // A record whose entry no longer has our size is left alone.
  std::vector<u8> before = Read("tvn_red.dat");
  Script s;
  ASSERT_EQ(s.Load("init.spt"), 1);
  s.readFlags.push_back(1);
  EXPECT_EQ(s.SaveReadFlags(), 0);
  EXPECT_EQ(Read("tvn_red.dat"), before);
}

TEST_F(ScriptArchiveTest, MissingReadTextRecordLeavesNoMarksAndIsNeverCreated) {
  WriteGame(kTwoScripts, {}, false);
  Script s;
  ASSERT_EQ(s.Load("init.spt"), 1);
  EXPECT_FALSE(s.hasReadFlags);
  EXPECT_EQ(s.SaveReadFlags(), 0);
  EXPECT_FALSE(folder_.Exists("tvn_red.dat"));
}

TEST_F(ScriptArchiveTest, BrokenArchivesFailToLoad) {
  WriteGame(kTwoScripts);
  std::vector<u8> good = Read("tvn_spt.dat");
  struct Case {
    const char* what;
    std::vector<u8> bytes;
  };
  std::vector<u8> wrongMagic = good;
  wrongMagic[4] ^= 1;
  std::vector<u8> wrongKind = good;
  wrongKind[0] = 1;
  // Cut inside the first script's second command.
  std::vector<u8> truncated(good.begin(), good.begin() + 16 + 12 + 36 + 76 + 8 + 9 + 10);
  std::vector<u8> hugeCount = good;
  // The first entry starts right after the 3-slot table; its command count sits at 16+12+36+68.
  const size_t countAt = 16 + 12 + 36 + 68;
  hugeCount[countAt + 3] = 0x7F;
  std::vector<u8> emptySlot = good;
  for (int i = 0; i < 4; ++i) emptySlot[16 + i] = 0xFF;  // the init.spt slot is empty; INIT.SPT remains
  const Case cases[] = {{"magic", wrongMagic}, {"kind", wrongKind}, {"truncated", truncated}, {"count", hugeCount}};
  for (const Case& c : cases) {
    Write("tvn_spt.dat", c.bytes);
    Script s;
    EXPECT_EQ(s.Load("init.spt"), 0) << c.what;
  }
  Write("tvn_spt.dat", emptySlot);
  Script s;
  ASSERT_EQ(s.Load("init.spt"), 1);
  EXPECT_EQ(s.CommandCount(), 1);  // the second script named INIT.SPT
}

TEST_F(ScriptArchiveTest, AnUnterminatedNameIsComparedOverItsSixtyFourBytes) {
  // A 64-byte name without a terminator, written by hand.
  std::vector<u8> entry(76, 'a');
  for (int i = 64; i < 76; ++i) entry[static_cast<size_t>(i)] = 0;
  Write("tvn_spt.dat", BuildArchive(kScriptArchiveKind, kScriptArchiveMagic, {ArchiveEntry{entry, std::nullopt}}));
  Script s;
  ASSERT_EQ(s.Load(std::string(64, 'A')), 1);
  EXPECT_EQ(std::string(s.Name()), std::string(64, 'a'));
  EXPECT_EQ(s.CommandCount(), 0);
}

}  // namespace
