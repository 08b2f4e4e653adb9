// The quick bar inside the game: rows from the button file, the lights of
// auto play and skipping, the slide and the always-shown setting per frame.
#include <gtest/gtest.h>

#include "AppTestFolder.h"
#include "app/Game.h"
#include "app/GameMain.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

class QuickBarGame : public AppTestFolder {};

TEST_F(QuickBarGame, RowsComeFromTheButtonFileAndUnknownFunctionsAreNone) {
  WriteGame(kIdleScript);
  folder_->Write("tvn_btn.dat", {7, 200, 11, 6, 255, 3});
  Game& game = TheGame();
  ASSERT_EQ(game.Initialize(OpenWindow()), kInitOk);
  const i32 rows[] = {7, 0, 0, 6, 0, 3};
  for (int i = 0; i < kQuickBarButtons; ++i) {
    EXPECT_EQ(game.quickBar.row[i], rows[i]) << i;
    EXPECT_EQ(game.quickBar.state[i], 1) << i;
  }
  EXPECT_EQ(game.quickBar.mode, QuickBarMode::Hidden);

  // A restart starts the bar over, hidden, with the same rows.
  game.quickBar.mode = QuickBarMode::Shown;
  game.buttons[5] = 9;
  ASSERT_EQ(game.Restart(), 1);
  EXPECT_EQ(game.quickBar.mode, QuickBarMode::Hidden);
  EXPECT_EQ(game.quickBar.row[5], 9);
  EXPECT_NE(game.graphics.FindImage(kQuickBarSheetKey), nullptr);
  game.Shutdown();
  EXPECT_EQ(game.quickBar.graphics, nullptr);
}

TEST_F(QuickBarGame, LightsFollowAutoPlayAndSkippingOfReadText) {
  WriteGame(kIdleScript);
  folder_->Write("tvn_btn.dat", {6, 7, 1, 6, 7, 0});
  Game& game = TheGame();
  ASSERT_EQ(game.Initialize(OpenWindow()), kInitOk);
  struct Case {
    u8 flags;
    i32 states[6];
  };
  const Case cases[] = {
      {0, {1, 1, 1, 1, 1, 1}},
      {ModeFlags::AutoPlay, {2, 1, 1, 2, 1, 1}},
      {ModeFlags::SkipRead, {1, 2, 1, 1, 2, 1}},
      {ModeFlags::SkipAll, {1, 1, 1, 1, 1, 1}},
      {ModeFlags::SkipRead | ModeFlags::AutoPlay, {2, 2, 1, 2, 2, 1}},
  };
  for (GameState state : {GameState::Text, GameState::Select}) {
    for (const Case& c : cases) {
      game.state = state;
      game.modeFlags = c.flags;
      // Auto play waits for a deadline still ahead, so the message stays.
      game.autoDeadline = Deadline31After(60000);
      for (int i = 0; i < kQuickBarButtons; ++i) game.quickBar.state[i] = 0;
      ASSERT_EQ(game.Update(), 1);
      for (int i = 0; i < kQuickBarButtons; ++i)
        EXPECT_EQ(game.quickBar.state[i], c.states[i]) << "flags " << int(c.flags) << " button " << i;
    }
  }
  // Outside a message or a choice the rules do not run.
  game.state = GameState::Wait;
  game.waitDeadline = 0x7FFFFFFF;
  game.quickBar.state[0] = 0;
  ASSERT_EQ(game.Update(), 1);
  EXPECT_EQ(game.quickBar.state[0], 0);
}

TEST_F(QuickBarGame, TheFrameAdvancesTheSlideUnlessTheBarIsAlwaysShown) {
  WriteGame(kIdleScript);
  for (i32 always : {0, 1}) {
    ConfigRecord config;
    config.SetDefaults();
    config.quickBarAlwaysShown = always;
    ASSERT_EQ(folder_->WriteConfig(config), 1);
    Game& game = TheGame();
    ASSERT_EQ(game.Initialize(OpenWindow()), kInitOk);
    game.state = GameState::Text;
    game.quickBar.mode = QuickBarMode::SlidingIn;
    game.quickBar.counter = 6;
    ASSERT_EQ(game.Update(), 1);
    EXPECT_EQ(game.quickBar.mode, always ? QuickBarMode::Shown : QuickBarMode::SlidingIn);
    EXPECT_EQ(game.quickBar.counter, always ? 0 : 7);
    ASSERT_EQ(game.Update(), 1);
    EXPECT_EQ(game.quickBar.mode, QuickBarMode::Shown);
    game.quickBar.mode = QuickBarMode::Hidden;
    ASSERT_EQ(game.Update(), 1);
    EXPECT_EQ(game.quickBar.mode, always ? QuickBarMode::Shown : QuickBarMode::Hidden);
    game.Shutdown();
    plat::headless::ResetWindow();
  }
}

}  // namespace

namespace {

class QuickBarInput : public AppTestFolder {};

TEST_F(QuickBarInput, APressOnAButtonRunsItsFunctionAndARightPressReassignsIt) {
  WriteGame(kIdleScript);
  folder_->Write("tvn_btn.dat", {7, 0, 0, 0, 0, 0});
  Game& game = TheGame();
  plat::Window* window = OpenWindow();
  ASSERT_EQ(game.Initialize(window), kInitOk);
  game.state = GameState::Select;
  game.quickBar.mode = QuickBarMode::Shown;

  // Button 0 skips: the press clears the flags, then the button starts the skip.
  game.modeFlags = ModeFlags::AutoPlay;
  plat::SendMessage(window, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakePointParam(30, 580));
  EXPECT_EQ(game.modeFlags, ModeFlags::SkipRead);
  // Beside the buttons a press only clears the flags.
  plat::SendMessage(window, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakePointParam(144, 580));
  EXPECT_EQ(game.modeFlags, 0);

  // Right press on the hovered button 2: menu 103, "auto play" chosen.
  plat::SendMessage(window, plat::WM_MOUSEMOVE, 0, plat::MakePointParam(300, 580));
  EXPECT_EQ(game.quickBar.hovered, 2);
  plat::headless::QueuePopupAnswer(40063);
  plat::SendMessage(window, plat::WM_RBUTTONDOWN, plat::MK_RBUTTON, plat::MakePointParam(300, 580));
  ASSERT_EQ(plat::headless::Popups().size(), 1u);
  EXPECT_EQ(game.buttons[2], 6);
  EXPECT_EQ(game.quickBar.row[2], 6);
  EXPECT_EQ(folder_->Read("tvn_btn.dat"), (std::vector<u8>{7, 0, 6, 0, 0, 0}));

  // Outside a message or a choice the bar takes nothing.
  game.state = GameState::ClickWait;
  plat::SendMessage(window, plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakePointParam(30, 580));
  EXPECT_EQ(game.modeFlags, 0);
  EXPECT_EQ(game.state, GameState::Script) << "the click wait saw the press";
}

}  // namespace
