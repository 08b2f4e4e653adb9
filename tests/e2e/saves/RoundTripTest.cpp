// Quick save and load through tvn play: the file's size and fields, the scene
// and the call stack brought back in the same run and in a fresh one, and
// the rules on when the quick slot is saved or loaded at all.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "SaveFixture.h"
#include "TitlePictures.h"

namespace {

TEST_F(SavePlay, QuickSaveWritesTheStateWithTwoSpritesAndOneCallFrame) {
  const std::vector<u8> file = SaveInsideCall();
  ASSERT_EQ(file.size(), kSavedSize);
  EXPECT_EQ(std::string(file.begin(), file.begin() + 4), "savx");
  EXPECT_EQ(U32At(file, 4), 0xD1BB92A3u);
  EXPECT_EQ(TextAt(file, 8), "\x91\xe6\x88\xea\x8f\xcd");  // 第一章
  // The headless wall clock starts at 2000-01-01 00:00:00, a Saturday.
  const u8 date[] = {0xD0, 0x07, 1, 0, 6, 0, 1, 0, 0, 0, 0, 0};
  EXPECT_EQ(std::vector<u8>(file.begin() + 520, file.begin() + 532), std::vector<u8>(date, date + 12));
  EXPECT_EQ(U32At(file, 536), 0u) << "frame style";
  // The thumbnail shows the background (coded pixels, never all black).
  bool anyLit = false;
  for (size_t i = 580; i < kHeaderSize; ++i) anyLit = anyLit || file[i] != 0;
  EXPECT_TRUE(anyLit);

  EXPECT_EQ(TextAt(file, kBodyAt), "sub.spt");
  EXPECT_EQ(U32At(file, kBodyAt + 76), u32(kSubMessagePosition));
  EXPECT_EQ(U32At(file, kBodyAt + 84), 1u) << "call frames";
  EXPECT_EQ(U32At(file, kBodyAt + 88 + 4 * 1), 3u) << "local flag 1";
  EXPECT_EQ(TextAt(file, kBodyAt + 1368), "voice\\v.pak");
  EXPECT_EQ(TextAt(file, kBodyAt + 1624), "image\\bg.pak");
  EXPECT_EQ(U32At(file, kBodyAt + 1880), 0u);
  EXPECT_EQ(U32At(file, kBodyAt + 1884), 2u) << "sprites";
  struct Sprite {
    u32 entry, key, x, y, blur;
  };
  const Sprite sprites[] = {{0, 10, 300, 320, 0}, {1, 11, 520, 260, 1}};
  for (int i = 0; i < 2; ++i) {
    const size_t at = kSpritesAt + 276 * i;
    EXPECT_EQ(TextAt(file, at), "image\\chara.pak");
    const Sprite& s = sprites[i];
    EXPECT_EQ(U32At(file, at + 256), s.entry);
    EXPECT_EQ(U32At(file, at + 260), s.key);
    EXPECT_EQ(U32At(file, at + 264), s.x);
    EXPECT_EQ(U32At(file, at + 268), s.y);
    EXPECT_EQ(U32At(file, at + 272), s.blur);
  }
  EXPECT_EQ(TextAt(file, kFrameAt), "init.spt");
  EXPECT_EQ(U32At(file, kFrameAt + 76), 5u) << "the Call command";
  EXPECT_EQ(TextAt(file, kFrameAt + 84), "voice\\v.pak");
}

TEST_F(SavePlay, QuickLoadBringsBackTheSceneAndAReturnGoesBackToTheCaller) {
  SaveInsideCall();
  // Later in the same run: past the Return, then F8; the fade lasts 1000 ms
  // (some 63 frames), after which the saved message is shown again.
  ToolResult same = Play(140, "5f key Return; 20f key F7; 25f key Return; 30f key F8; 125f key Return",
                         "--shot 15:before.png --shot 110:after.png --shot 32:fading.png");
  ASSERT_EQ(same.exitCode, 0) << same.out << same.err;
  EXPECT_EQ(folder_->Read("after.png"), folder_->Read("before.png"));
  EXPECT_NE(folder_->Read("fading.png"), folder_->Read("before.png")) << "the scene fades in";
  EXPECT_EQ(Field(same, "script:"), "init.spt") << same.out;
  EXPECT_EQ(Field(same, "position:"), std::to_string(kBackInInitPosition)) << same.out;

  // A fresh run loads the file at its first message.
  ToolResult fresh = Play(130, "5f key F8; 110f key Return; 120f key Return", "--shot 100:fresh.png");
  ASSERT_EQ(fresh.exitCode, 0) << fresh.out << fresh.err;
  EXPECT_EQ(folder_->Read("fresh.png"), folder_->Read("before.png"));
  EXPECT_EQ(Field(fresh, "state:"), "5 ClickWait") << fresh.out;
  EXPECT_EQ(Field(fresh, "script:"), "init.spt") << fresh.out;
  EXPECT_EQ(Field(fresh, "local flags changed:"), "[1]=3 [5]=7") << fresh.out;
}

TEST_F(SavePlay, QuickSlotRules) {
  // Outside a message or a choice nothing is saved (here: the story's wait).
  ToolResult waiting = Play(40, "5f key Return; 10f key Return; 15f key Return; 30f key F7");
  EXPECT_EQ(Field(waiting, "state:"), "5 ClickWait") << waiting.out;
  EXPECT_FALSE(folder_->Exists("save/tvn_qsave.dat"));
  // Menu 40024 is the same command as F7.
  Play(30, "5f key Return; 20f menu 40024");
  EXPECT_EQ(folder_->Read("save/tvn_qsave.dat").size(), kSavedSize);

  // No quick slot: F8 does nothing.
  folder_ = std::make_unique<GameFolder>();
  SetUp();
  ToolResult none = Play(30, "5f key F8", "--shot 25:none.png");
  EXPECT_EQ(Field(none, "state:"), "2 Text") << none.out;
  EXPECT_EQ(Field(none, "position:"), "0") << none.out;

  // With the questions on, only a yes saves or loads; No and a question that
  // cannot be shown (cancel) leave everything as it was.
  config_.confirmQuickSave = 1;
  config_.confirmQuickLoad = 1;
  WriteConfig();
  for (const char* answer : {"no", "cancel"}) {
    ToolResult declined = Play(30, "5f key Return; 20f key F7", std::string("--answer ") + answer);
    const std::string printed = std::string("dialog \"QuickSave\" -> ") + (answer[0] == 'n' ? "no" : "not shown");
    EXPECT_NE(declined.out.find(printed), std::string::npos) << declined.out;
    EXPECT_FALSE(folder_->Exists("save/tvn_qsave.dat")) << answer;
  }
  Play(30, "5f key Return; 20f key F7", "--answer yes");
  EXPECT_TRUE(folder_->Exists("save/tvn_qsave.dat"));
  for (const char* answer : {"no", "cancel"}) {
    ToolResult asked = Play(30, "5f key F8", std::string("--answer ") + answer + " --shot 25:asked.png");
    EXPECT_EQ(Field(asked, "position:"), "0") << answer << "\n" << asked.out;
    EXPECT_EQ(folder_->Read("asked.png"), folder_->Read("none.png")) << answer;
  }
}

TEST_F(SavePlay, WithoutTheSaveFolderNothingIsSavedAndNoFolderIsMade) {
  std::filesystem::remove_all(folder_->Path("save"));
  ToolResult r = Play(30, "5f key Return; 20f key F7");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  EXPECT_FALSE(folder_->Exists("save"));
}

// Temporary files of saves that a kill interrupted go when the game starts;
// the saves and names that only look like the writer's stay.
TEST_F(SavePlay, LeftoversOfInterruptedSavesGoAtStartUp) {
  const std::vector<u8> saved = SaveInsideCall();
  const std::vector<u8> torn(1000, 0x5A);
  const char* leftovers[] = {"save/.tvn_qsave.dat.tmp-Ab3dE9", "save/.tvn_save007.dat.tmp-000aaa",
                             "save/.mode.dat.tmp-zzzzzz"};
  const char* foreign[] = {"save/tvn_qsave.dat.tmp-Ab3dE9", "save/.tvn_qsave.dat.tmp-Ab3dE",
                           "save/.tvn_qsave.dat.tmp-Ab3dE9~", "save/notes.txt"};
  for (const char* name : leftovers) folder_->Write(name, torn);
  for (const char* name : foreign) folder_->Write(name, torn);
  ToolResult r = Play(2, "");
  EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
  for (const char* name : leftovers) EXPECT_FALSE(folder_->Exists(name)) << name;
  for (const char* name : foreign) EXPECT_EQ(folder_->Read(name), torn) << name;
  EXPECT_EQ(folder_->Read("save/tvn_qsave.dat"), saved);
}

}  // namespace

namespace {

// Without a scene replay the end-of-replay command is refused: the sprite,
// the local flags and the picture stay.
TEST_F(SavePlay, ReturnToSceneSelectOutsideAReplayChangesNothing) {
  const std::string story = R"(script "init.spt"
LoadSprite "image\chara.pak" 0 key=10 x=300 y=320 type=1
Calc L[3] = 1
%s
Message "" "まだここ"
)";
  auto play = [&](const std::string& command, const std::string& shot) {
    std::string text = story;
    text.replace(text.find("%s"), 2, command);
    EXPECT_EQ(folder_->WriteScripts(text), "");
    ToolResult r = Play(20, "", "--shot 15:" + shot);
    EXPECT_EQ(Field(r, "state:"), "2 Text") << r.out;
    EXPECT_EQ(Field(r, "local flags changed:"), "[3]=1") << r.out;
    return folder_->Read(shot);
  };
  EXPECT_EQ(play("ReturnToSceneSelect", "command.png"), play("Label here", "label.png"));
}

}  // namespace

namespace {

// On the title screen the quick slot is loaded but never saved.
TEST_F(SavePlay, OnTheTitleQuickLoadWorksAndQuickSaveDoesNot) {
  const std::vector<u8> saved = SaveInsideCall();
  ASSERT_EQ(saved.size(), kSavedSize);
  ASSERT_EQ(WriteTitleSystemPictures(folder_->Path("image/tvn_sys.pak")), 1);
  std::string story = kSaveStory;
  story.insert(story.find('\n') + 1, "System 0\n");
  ASSERT_EQ(folder_->WriteScripts(story), "");

  ToolResult title = Play(40, "30f key F7");
  EXPECT_EQ(Field(title, "state:"), "13 Title") << title.out;
  EXPECT_EQ(folder_->Read("save/tvn_qsave.dat"), saved) << "not saved again";

  ToolResult loaded = Play(120, "30f key F8");
  EXPECT_EQ(Field(loaded, "state:"), "2 Text") << loaded.out;
  EXPECT_EQ(Field(loaded, "script:"), "sub.spt") << loaded.out;
  EXPECT_EQ(Field(loaded, "position:"), std::to_string(kSubMessagePosition)) << loaded.out;
}

}  // namespace
