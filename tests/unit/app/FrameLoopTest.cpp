// The frame loop on the virtual clock, and the window procedure's keys and
// commands with their refusals.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "AppTestFolder.h"
#include "app/Game.h"
#include "app/GameMain.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

namespace hl = plat::headless;

class FrameLoop : public AppTestFolder {
 protected:
  // Starts the global game in the headless window.
  Game& Start(const char* script = kIdleScript) {
    WriteGame(script);
    Game& game = TheGame();
    EXPECT_EQ(game.Initialize(OpenWindow()), kInitOk);
    return game;
  }
  // Runs the loop for `frames` frames; the clock reading at each frame's end.
  std::vector<u32> Run(Game& game, u64 frames, EntryReport* report, std::function<void(u64)> each = nullptr) {
    std::vector<u32> times;
    EntryOptions options;
    options.afterFrame = [&](u64 n) {
      times.push_back(plat::TimeMs());
      if (each) each(n);
      return n < frames;
    };
    RunFrameLoop(game, options, report);
    return times;
  }
};

TEST_F(FrameLoop, FramesStartEvery16MillisecondsAcrossTheClockWrap) {
  struct Case {
    const char* name;
    u32 start;
  };
  for (const Case& c : {Case{"from zero", 0u}, Case{"across the wrap", 0xFFFFFFF0u - 20u}}) {
    TearDown();
    SetUp();
    Game& game = Start();
    hl::SetTime(c.start);
    EntryReport report;
    std::vector<u32> times = Run(game, 6, &report);
    ASSERT_EQ(times.size(), 6u) << c.name;
    EXPECT_EQ(report.stop, StopReason::Stopped);
    EXPECT_EQ(report.frames, 6u);
    for (size_t i = 0; i < times.size(); ++i)
      EXPECT_EQ(times[i], static_cast<u32>(c.start + 16u * (i + 1))) << c.name << " frame " << i + 1;
  }
}

TEST_F(FrameLoop, ALateFrameIsNotCaughtUp) {
  Game& game = Start();
  hl::SetTime(1000);
  EntryReport report;
  // Frame 2 ends 100 ms late: frame 3 starts at once, frame 4 16 ms after it.
  std::vector<u32> times = Run(game, 4, &report, [](u64 n) {
    if (n == 2) hl::AdvanceTime(100);
  });
  EXPECT_EQ(times, (std::vector<u32>{1016, 1032, 1132, 1148})) << "one frame at once, then the 16 ms pace";
}

TEST_F(FrameLoop, PendingMessagesGoBeforeTheFrame) {
  Game& game = Start();
  hl::SetTime(0);
  std::vector<u64> framesAtBox;
  u64 frames = 0;
  hl::SetMessageBoxListener([&](const hl::MessageBoxRecord&) { framesAtBox.push_back(frames); });
  // Three version boxes wait; the first frame comes only after all of them,
  // and a box chosen between frames comes before the next one.
  for (int i = 0; i < 3; ++i) plat::PostMessage(game.window, plat::WM_COMMAND, kCmdVersion, 0);
  EntryReport report;
  Run(game, 3, &report, [&](u64 n) {
    frames = n;
    if (n == 1) plat::PostMessage(game.window, plat::WM_COMMAND, kCmdVersion, 0);
  });
  hl::SetMessageBoxListener(nullptr);
  EXPECT_EQ(framesAtBox, (std::vector<u64>{0, 0, 0, 1}));
}

TEST_F(FrameLoop, TheLoopEndsOnTheQuitMessageOrAFailingUpdate) {
  Game& game = Start();
  plat::PostQuit(7);
  EntryReport report;
  EntryOptions options;
  EXPECT_EQ(RunFrameLoop(game, options, &report), 7);
  EXPECT_EQ(report.stop, StopReason::Quit);
  EXPECT_EQ(report.frames, 0u);

  TearDown();
  SetUp();
  Game& failing = Start("script \"init.spt\"\nraw 9999 00\n");
  EntryReport failed;
  EXPECT_EQ(RunFrameLoop(failing, options, &failed), 0);
  EXPECT_EQ(failed.stop, StopReason::UpdateFailed);
  ASSERT_EQ(hl::MessageBoxes().size(), 1u);
  EXPECT_EQ(hl::MessageBoxes()[0].caption, "ErrorMessage");
  EXPECT_EQ(hl::MessageBoxes()[0].text,
            "MAIN:Script read error\r\nMainFlag[0]\r\n\r\nScript[init.spt]\r\nPosition[0]");
}

class WindowProc : public FrameLoop {
 protected:
  intptr_t Key(u32 vk) { return plat::SendMessage(TheGame().window, plat::WM_KEYDOWN, vk, 1); }
  intptr_t Command(u32 id) { return plat::SendMessage(TheGame().window, plat::WM_COMMAND, id, 0); }
};

TEST_F(WindowProc, FunctionKeysSendTheirCommands) {
  Game& game = Start();
  struct Case {
    u32 key;
    u8 skipMode;     // ConfigRecord.skipMode
    i32 skipLocked;
    u8 flagsBefore;
    u8 flagsAfter;
  };
  const Case cases[] = {
      {plat::VK_F1, 0, 0, ModeFlags::SkipRead, ModeFlags::AutoPlay},  // auto play replaces skipping
      {plat::VK_F1, 0, 1, 0, ModeFlags::AutoPlay},                    // the skip lock does not apply
      {plat::VK_F2, 0, 0, ModeFlags::AutoPlay, ModeFlags::SkipRead},
      {plat::VK_F3, 1, 0, 0, ModeFlags::SkipAll},
      {plat::VK_F2, 0, 1, 0, 0},  // the script forbids skipping
      {'A', 0, 0, ModeFlags::AutoPlay, ModeFlags::AutoPlay},  // not a shortcut
  };
  for (const Case& c : cases) {
    game.config.skipMode = c.skipMode;
    game.skipLocked = c.skipLocked;
    game.modeFlags = c.flagsBefore;
    EXPECT_EQ(Key(c.key), 0);
    EXPECT_EQ(game.modeFlags, c.flagsAfter) << "key " << c.key;
  }
  EXPECT_TRUE(hl::MessageBoxes().empty());
  Command(kCmdVersion);
  ASSERT_EQ(hl::MessageBoxes().size(), 1u);
  EXPECT_EQ(hl::MessageBoxes()[0].text, "Ver1.00");
  EXPECT_EQ(hl::MessageBoxes()[0].caption, "Tovarine");
}

TEST_F(WindowProc, ReturnToTitleAsksFirstAndGoesOnlyOnYes) {
  Game& game = Start("script \"init.spt\"\nCalc L[2] = 5\nWait 0 0\n");
  game.Update();
  ASSERT_EQ(game.state, GameState::ClickWait);
  ASSERT_EQ(game.localFlags[2], 5);
  // A question that cannot be shown refuses as No does; the configuration is
  // written after the question whatever came of it.
  for (int answer : {plat::kBoxCancel, plat::kBoxNo}) {
    std::filesystem::remove(Path("tvn_cnf.dat"));
    hl::QueueAnswer(answer);
    Command(kCmdReturnToTitle);
    EXPECT_EQ(game.state, GameState::ClickWait) << answer;
    EXPECT_EQ(game.localFlags[2], 5) << answer;
    EXPECT_TRUE(Exists("tvn_cnf.dat")) << answer;
  }
  ASSERT_EQ(hl::Dialogs().size(), 2u);
  EXPECT_EQ(hl::Dialogs()[0].name, "ReturnToTitle");
  EXPECT_FALSE(hl::Dialogs()[0].shown);
  EXPECT_EQ(hl::Dialogs()[1].id, 40067u);
  // Yes restarts at the top of init.spt.
  hl::QueueAnswer(plat::kBoxYes);
  Command(kCmdReturnToTitle);
  EXPECT_EQ(game.state, GameState::Script);
  EXPECT_EQ(game.ScriptPosition(), 0);
  EXPECT_EQ(game.localFlags[2], 0);
  // Without the question it restarts at once.
  game.localFlags[2] = 5;
  game.config.confirmTitle = 0;
  Command(kCmdReturnToTitle);
  EXPECT_EQ(game.localFlags[2], 0);
  EXPECT_EQ(hl::Dialogs().size(), 3u);
}

TEST_F(WindowProc, EscapeQuitAndTheCloseBoxAllCloseThroughTheExitQuestion) {
  struct Case {
    const char* name;
    int how;  // 0 Escape, 1 command 40029, 2 close box
    i32 confirmExit;
  };
  const Case cases[] = {{"Escape", 0, 1}, {"quit command", 1, 1}, {"close box", 2, 1}, {"no question", 2, 0}};
  for (const Case& c : cases) {
    TearDown();
    SetUp();
    Game& game = Start();
    game.config.confirmExit = c.confirmExit;
    std::filesystem::remove(Path("tvn_cnf.dat"));
    if (c.how == 0) Key(plat::VK_ESCAPE);
    if (c.how == 1) Command(kCmdQuit);
    if (c.how == 2) plat::SendMessage(game.window, plat::WM_CLOSE, 0, 0);
    // Answered yes (the default answer here), which closes the window.
    EXPECT_FALSE(plat::WindowIsAlive(game.window)) << c.name;
    EXPECT_EQ(Exists("tvn_cnf.dat"), c.confirmExit == 1) << c.name << ": written after the question";
    plat::Message m;
    ASSERT_EQ(plat::PeekMessage(&m), 1) << c.name;
    EXPECT_EQ(m.message, plat::WM_QUIT) << c.name;
  }
}

TEST_F(WindowProc, AltReturnSwitchesTheScreenModeAndTheMenuBar) {
  Game& game = Start();
  ASSERT_NE(plat::WindowGetMenu(game.window), nullptr);
  for (i32 expected : {1, 0}) {
    EXPECT_EQ(plat::SendMessage(game.window, plat::WM_SYSKEYUP, plat::VK_RETURN, 1), 0);
    EXPECT_EQ(game.config.screenMode, expected);
    EXPECT_EQ(ReadBytes("tvn_cnf.dat")[0], expected) << "stored at once";
    EXPECT_EQ(plat::WindowGetMenu(game.window) != nullptr, expected == 0);
  }
  // Other system keys do nothing.
  plat::SendMessage(game.window, plat::WM_SYSKEYUP, plat::VK_SPACE, 1);
  EXPECT_EQ(game.config.screenMode, 0);
}

}  // namespace

namespace {

// A gallery that is left opens the title on its extras menu and does not
// look at the result. Without one of the title's pictures that opening
// reports "DRAW:Title error" at once and closes the title again, back where
// the gallery was opened from, before any frame is drawn with it.
TEST_F(FrameLoop, ATitleThatCannotOpenReportsItAndClosesAtOnce) {
  Game& game = Start();
  EntryReport report;
  Run(game, 2, &report);
  ASSERT_EQ(game.state, GameState::ClickWait);
  const i32 position = game.script.position;
  ASSERT_EQ(game.OpenTitle(1), 1) << "with its pictures the title opens";
  ASSERT_EQ(game.LeaveScreen(GameState::Title), 1);
  ASSERT_EQ(game.state, GameState::ClickWait);

  ASSERT_EQ(folder_->WriteSystemPictures({16}), 1);  // the title's parts sheet
  EXPECT_EQ(game.OpenTitle(1), 0);
  ASSERT_EQ(hl::MessageBoxes().size(), 1u);
  EXPECT_EQ(hl::MessageBoxes()[0].text.rfind("DRAW:Title error\r\n", 0), 0u) << hl::MessageBoxes()[0].text;
  EXPECT_EQ(game.state, GameState::ClickWait);
  EXPECT_EQ(game.stateStack.size(), 0u);
  EXPECT_EQ(game.script.position, position);
  EXPECT_EQ(game.Redraw(), 1);
  EXPECT_EQ(game.Draw(), 1) << "play goes on";
}

}  // namespace
