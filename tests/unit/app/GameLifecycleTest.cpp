// Start-up, restart and shutdown of the game object.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "AppTestFolder.h"
#include "app/Game.h"
#include "app/GameMain.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

// Drives Game objects through start-up, restart and shutdown in a test folder, then checks the
// object's fields, the settings files and what the headless window recorded. The folder has to be
// filled first, because Initialize reads the pictures, scripts and settings from it; the game then
// gets its window from OpenWindow. One test goes through GameMain instead and reads the outcome
// from its report and the recorded message boxes. The volume table at the end needs neither a
// folder nor a window.
class GameLifecycle : public AppTestFolder {};

TEST_F(GameLifecycle, FirstStartWritesEverySettingsFileAndZeroGlobalFlags) {
  WriteGame(kIdleScript);
  // The save folder has to exist before the start, because the game does not create it; without it
  // there would be no flag file to read below.
  MakeFolder("save");
  Game game;
  ASSERT_EQ(game.Initialize(OpenWindow()), kInitOk);
  EXPECT_EQ(game.state, GameState::Script);
  EXPECT_STREQ(game.ScriptName(), "init.spt");
  EXPECT_EQ(game.ScriptPosition(), 0);
  EXPECT_EQ(game.running, 1);
  EXPECT_EQ(game.menuEnabled, 1);
  EXPECT_EQ(ReadBytes("tvn_cnf.dat").size(), 520u);
  EXPECT_EQ(ReadBytes("tvn_btn.dat"), (std::vector<u8>{1, 5, 6, 9, 10, 2}));
  std::vector<u8> flags = ReadBytes("save/tvn_glb.dat");
  ASSERT_EQ(flags.size(), 1032u);
  // Zero flags: the checksum is 0 and every masked flag is the key itself.
  for (size_t offset = 0; offset < flags.size(); offset += 4) {
    // Builds the word low byte first, so the result does not depend on the machine's byte order.
    // The 1032 bytes make 258 words, and the one at offset 4 is the word expected to be plain 0.
    u32 word = u32(flags[offset]) | u32(flags[offset + 1]) << 8 | u32(flags[offset + 2]) << 16 |
               u32(flags[offset + 3]) << 24;
    EXPECT_EQ(word, offset == 4 ? 0u : kGlobalFlagsKey) << "offset " << offset;
  }
}

TEST_F(GameLifecycle, WithoutSaveFolderTheStartGoesOnAndCreatesNoFolder) {
  WriteGame(kIdleScript);
  Game game;
  EXPECT_EQ(game.Initialize(OpenWindow()), kInitOk);
  EXPECT_FALSE(std::filesystem::exists(Path("save")));
}

TEST_F(GameLifecycle, ARejectedGlobalFlagFileIsReplacedByZeroFlags) {
  WriteGame(kIdleScript);
  MakeFolder("save");
  // The size is that of a valid file, so the rejection has to come from the content and not from
  // the length.
  WriteBytes("save/tvn_glb.dat", std::vector<u8>(1032, 0x5A));
  Game game;
  ASSERT_EQ(game.Initialize(OpenWindow()), kInitOk);
  EXPECT_EQ(game.globalFlags[0], 0);
  // A second object that was never initialized reads the file back, so the result comes from the
  // disk and not from flags the first object still holds.
  Game again;
  EXPECT_EQ(again.LoadGlobalFlags(), 1) << "the file was rewritten with a valid image";
}

TEST_F(GameLifecycle, StartUpFailsWithTheCodeOfTheFirstFailingStep) {
  struct Case {
    const char* name;
    bool pictures;
    const char* scripts;  // null: no script archive
    int expected;
    std::vector<u32> missingPictures = {};  // entries of the system archive left empty
  };
  // The rows also pin the order of the steps: with no pictures at all both the quick bar and the
  // frame lack theirs, and the quick bar's code is the one returned.
  const Case cases[] = {
      {"no system pictures", false, kIdleScript, kInitQuickBar},
      {"no quick-bar sheet", true, kIdleScript, kInitQuickBar, {3}},
      {"no frame picture", true, kIdleScript, kInitFrame, {0}},
      {"no script archive", true, nullptr, kInitScript},
      {"no init.spt", true, "script \"other.spt\"\nWait 0 0\n", kInitScript},
      {"complete", true, kIdleScript, kInitOk},
  };
  for (const Case& c : cases) {
    // Runs the fixture's teardown and set-up by hand so that a case does not find the files of the
    // case before it. The first pass replaces the folder gtest has just set up, and gtest itself
    // tears down the last one.
    TearDown();
    SetUp();
    if (c.pictures) {
      ASSERT_EQ(folder_->WriteSystemPictures(c.missingPictures), 1);
    }
    if (c.scripts) {
      ASSERT_EQ(folder_->WriteScripts(c.scripts), "");
    }
    Game game;
    EXPECT_EQ(game.Initialize(OpenWindow()), c.expected) << c.name;
    EXPECT_EQ(game.running, c.expected == kInitOk ? 1 : 0) << c.name;
    // The settings files come first, before anything can fail.
    EXPECT_EQ(ReadBytes("tvn_cnf.dat").size(), 520u) << c.name;
    EXPECT_EQ(ReadBytes("tvn_btn.dat").size(), 6u) << c.name;
  }
}

TEST_F(GameLifecycle, StartUpFailureShowsItsBoxAndEndsTheProgram) {
  struct Case {
    int code;
    const char* text;
  };
  const Case cases[] = {
      {kInitGraphics, "グラフィック初期化エラー"}, {kInitSound, "サウンド初期化エラー"},
      {kInitFrame, "初期化エラー"},             {kInitQuickBar, "システムメニュー初期化エラー"},
      {kInitScript, "初期化エラー"},
  };
  // The frame and script failures share one text, so the box alone cannot tell them apart; the run
  // below therefore also checks the code in the report.
  for (const Case& c : cases) EXPECT_STREQ(InitErrorText(c.code), c.text) << c.code;

  WriteFramePictures();  // and no script archive
  EntryOptions options;
  options.singleInstance = false;
  options.settingsPath = Path("setting.ini");
  EntryReport report;
  // GameMain returns 0 even though the start failed. The reason is found in the report, and a
  // frame count of 0 shows that the loop was never entered.
  EXPECT_EQ(GameMain(options, &report), 0);
  EXPECT_EQ(report.stop, StopReason::StartFailed);
  EXPECT_EQ(report.initResult, kInitScript);
  EXPECT_EQ(report.frames, 0u);
  const auto& boxes = plat::headless::MessageBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, "初期化エラー");
  EXPECT_EQ(boxes[0].caption, "Tovarine");
}

TEST_F(GameLifecycle, FullScreenFromTheConfiguration) {
  WriteGame(kIdleScript);
  ConfigRecord config;
  config.SetDefaults();
  config.screenMode = 1;
  std::vector<u8> image(520);
  config.ToBytes(image.data());
  WriteBytes("tvn_cnf.dat", image);
  {
    Game game;
    ASSERT_EQ(game.Initialize(OpenWindow()), kInitOk);
    EXPECT_EQ(game.graphics.displayMode, 1);
    EXPECT_EQ(plat::WindowGetMenu(game.window), nullptr);
    EXPECT_EQ(ReadBytes("tvn_cnf.dat"), image) << "nothing to rewrite";
    game.Shutdown();
  }
  // Drops the first window before the second start. The file on disk still asks for full screen,
  // as the comparison above proved, so the fallback has something to correct.
  plat::headless::ResetWindow();
  // Without a window to switch, the start falls back to windowed mode and stores it.
  Game game;
  ASSERT_EQ(game.Initialize(nullptr), kInitOk);
  EXPECT_EQ(game.config.screenMode, 0);
  EXPECT_EQ(ReadBytes("tvn_cnf.dat")[0], 0);
}

TEST_F(GameLifecycle, RestartResetsThePlayStateAndKeepsWhatOutlivesAPlayThrough) {
  WriteGame(kIdleScript);
  Game game;
  ASSERT_EQ(game.Initialize(OpenWindow()), kInitOk);
  // Gives the fields values that differ from what a reset leaves, so that both a missed reset and
  // a wrongly cleared field show up after Restart.
  std::strcpy(game.caption1, "one");
  std::strcpy(game.caption2, "two");
  std::strcpy(game.voiceArchive, "voice\\a.pak");
  std::strcpy(game.bgmName, "bgm\\x.ogg");
  game.globalFlags[9] = 4;
  game.localFlags[9] = 5;
  game.buttons[0] = 7;
  game.config.textSpeed = 2;
  game.state = GameState::Backlog;
  game.modeFlags = ModeFlags::AutoPlay;
  game.waitDeadline = 100;
  game.autoDeadline = -1;
  game.ifDepth = 3;
  game.frameStyle = 1;
  game.skipLocked = 1;
  game.menuBarShown = 1;
  game.callStack.emplace_back();
  game.stateStack.emplace_back();

  ASSERT_EQ(game.Restart(), 1);
  EXPECT_STREQ(game.caption1, "one");
  EXPECT_STREQ(game.caption2, "two");
  EXPECT_STREQ(game.voiceArchive, "voice\\a.pak");
  EXPECT_STREQ(game.bgmName, "");
  EXPECT_EQ(game.globalFlags[9], 4);
  EXPECT_EQ(game.localFlags[9], 0);
  EXPECT_EQ(game.buttons[0], 7);
  EXPECT_EQ(game.config.textSpeed, 2);
  EXPECT_EQ(game.state, GameState::Script);
  EXPECT_EQ(game.modeFlags, 0);
  EXPECT_EQ(game.waitDeadline, 0);
  EXPECT_EQ(game.autoDeadline, 0);
  EXPECT_EQ(game.ifDepth, 0);
  EXPECT_EQ(game.frameStyle, 0);
  EXPECT_EQ(game.skipLocked, 0);
  EXPECT_EQ(game.menuBarShown, 1);
  EXPECT_EQ(game.running, 1);
  EXPECT_TRUE(game.callStack.empty());
  EXPECT_TRUE(game.stateStack.empty());
  EXPECT_STREQ(game.ScriptName(), "init.spt");
  EXPECT_EQ(game.ScriptPosition(), 0);
  EXPECT_NE(game.graphics.FindImage(kFrameImageKey), nullptr) << "the frame picture is loaded again";

  // A damaged frame style loads picture 0 and becomes 0.
  game.frameStyle = 7;
  // A style of 7 is not an error: the call still reports success and corrects the field itself.
  EXPECT_EQ(game.LoadFrameImage(), 1);
  EXPECT_EQ(game.frameStyle, 0);
}

TEST_F(GameLifecycle, ShutdownEmptiesTheObjectAndCanRunTwice) {
  WriteGame(kIdleScript);
  Game game;
  ASSERT_EQ(game.Initialize(OpenWindow()), kInitOk);
  game.globalFlags[1] = 1;
  game.localFlags[1] = 1;
  game.stateStack.emplace_back();
  std::vector<u8> configBefore = ReadBytes("tvn_cnf.dat");
  // The second pass shuts down an object that is already empty and has no window, which must give
  // the same result as the first.
  for (int pass = 0; pass < 2; ++pass) {
    game.Shutdown();
    EXPECT_EQ(game.running, 0);
    EXPECT_EQ(game.window, nullptr);
    EXPECT_EQ(game.globalFlags[1], 0);
    EXPECT_EQ(game.localFlags[1], 0);
    EXPECT_EQ(game.config.bgmLevel, 0);
    EXPECT_TRUE(game.stateStack.empty());
  }
  EXPECT_EQ(ReadBytes("tvn_cnf.dat"), configBefore) << "shutdown writes no settings";
  // Nothing runs once shut down.
  game.state = GameState::Wait;
  EXPECT_EQ(game.Update(), 1);
  EXPECT_EQ(game.state, GameState::Wait);
}

TEST(Volumes, LevelsBecomeVolumes) {
  struct Case {
    i32 on, level;
    float master, channel;
  };
  // The master volume is clamped to 0..1, but a channel is not: level 40 gives 40 / 30 = 1.33 and
  // level -3 gives -0.1. A switch counts as on just when it is exactly 1, so 2 is silent like 0.
  const Case cases[] = {
      {1, 30, 1.0f, 1.0f}, {1, 40, 1.0f, 40 / 30.0f}, {1, -3, 0.0f, -3 / 30.0f}, {1, 0, 0.0f, 0.0f},
      {1, 15, 0.5f, 0.5f}, {0, 30, 0.0f, 0.0f},       {2, 30, 0.0f, 0.0f},
  };
  for (const Case& c : cases) {
    ConfigRecord config;
    config.masterOn = c.on;
    config.masterLevel = c.level;
    EXPECT_FLOAT_EQ(MasterVolumeFromConfig(config), c.master) << c.on << " " << c.level;
    EXPECT_FLOAT_EQ(ChannelVolumeFromConfig(c.on, c.level), c.channel) << c.on << " " << c.level;
  }
  // LevelToVolume clamps at the top, so 45 / 30 = 1.5 becomes 1, while 6 / 30 stays 0.2.
  EXPECT_FLOAT_EQ(LevelToVolume(45), 1.0f);
  EXPECT_FLOAT_EQ(LevelToVolume(6), 0.2f);
}

}  // namespace
