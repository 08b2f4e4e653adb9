// The message window inside the game object: start-up, restart and shutdown,
// the read marks of the newest message, and the text state's frames with
// skipping, auto play, the click icon and error reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeFont.h"
#include "GameFolder.h"
#include "app/Game.h"
#include "app/GameMain.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

// Waits at its first command; the three messages after it (positions 1, 2
// and 3) give the script read marks 0, 1 and 2.
const char* kScript =
    "script \"init.spt\"\nWait 0 0\nMessage \"\" \"a\"\nMessage \"\" \"b\"\nMessage \"\" \"c\"\n";

class MessageGame : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::ResetWindow();
    plat::headless::SetTime(5000);
    folder = std::make_unique<GameFolder>();
  }
  void TearDown() override {
    game.Shutdown();
    plat::headless::ResetWindow();
    folder.reset();
  }

  int Start(const std::vector<u32>& missingPictures = {}) {
    EXPECT_EQ(folder->WriteSystemPictures(missingPictures), 1);
    EXPECT_EQ(folder->WriteScripts(kScript), "");
    plat::WindowSpec spec;
    spec.proc = MainWindowProc;
    return game.Initialize(plat::WindowCreate(spec));
  }

  // What the message command does: the speed, then the page.
  int Show(const std::string& text, i32 readIndex, i32 speed) {
    MessageRecord r;
    r.text = text;
    r.readIndex = readIndex;
    r.voiceNumber = -1;
    game.messageWindow.speed = speed;
    const int shown = game.messageWindow.ShowMessage(&r);
    game.state = GameState::Text;
    return shown;
  }

  // One pass of the frame loop.
  void Frame() {
    game.Update();
    game.Draw();
    plat::headless::AdvanceTime(16);
  }

  Game& game = TheGame();  // the one the window procedure drives
  std::unique_ptr<GameFolder> folder;
  FakeFont font;
};

TEST_F(MessageGame, StartUpRestartAndShutdown) {
  ASSERT_EQ(Start(), kInitOk);
  MessageWindow& w = game.messageWindow;
  EXPECT_EQ(w.graphics, &game.graphics);
  EXPECT_EQ(w.quickBar, &game.quickBar);
  EXPECT_EQ(w.phase, TextPhase::Idle);
  EXPECT_EQ(w.speed, 10);
  EXPECT_EQ(w.opacity, 160) << "the configuration's level 20";
  EXPECT_EQ(w.canvas.fontHeight, 26);
  EXPECT_EQ(w.canvas.pictureGlyphs.size(), 2u) << "the font of the configuration adds the sheet's glyphs";
  EXPECT_NE(game.graphics.FindImage(kMessageCompositionKey), nullptr);

  ASSERT_EQ(Show("one", 0, 0), 1);
  ASSERT_EQ(Show("two", 1, 0), 1);
  EXPECT_EQ(w.CountHistory(), 2u);
  game.config.windowOpacity = 4;
  ASSERT_EQ(game.Restart(), 1);
  EXPECT_EQ(w.CountHistory(), 0u);
  EXPECT_EQ(w.opacity, 32);
  EXPECT_NE(game.graphics.FindImage(kMessagePageKey), nullptr) << "pictures made again after the list was freed";
  ASSERT_EQ(Show("three", 0, 0), 1);
  game.ClearMessageHistory();
  EXPECT_EQ(w.CountHistory(), 0u);
  game.Shutdown();
  EXPECT_EQ(w.graphics, nullptr);
}

TEST_F(MessageGame, ARestartThatFailsLeavesTheWindowWithoutPictures) {
  ASSERT_EQ(Start(), kInitOk);
  ASSERT_EQ(Show("one", 0, 10), 1);
  // The system pictures lose the frame: the restart stops before the
  // message window starts again.
  ASSERT_EQ(folder->WriteSystemPictures({0}), 1);
  EXPECT_EQ(game.Restart(), 0);
  MessageWindow& w = game.messageWindow;
  EXPECT_EQ(w.composition, nullptr);
  EXPECT_EQ(w.page, nullptr);
  EXPECT_EQ(w.DrawTyping(), 0);
  EXPECT_EQ(w.Redraw(), 0);
}

TEST_F(MessageGame, StartUpFailsWithoutTheIconStripOrTheGlyphSheet) {
  for (u32 missing : {2u, 10u}) {
    TearDown();
    SetUp();
    EXPECT_EQ(Start({missing}), kInitFrame) << missing;
    EXPECT_EQ(game.running, 0);
  }
}

TEST_F(MessageGame, TextStateTypesShowsTheIconAndAdvancesWhenSkipping) {
  ASSERT_EQ(Start(), kInitOk);
  font.fallback = FakeGlyph{4, 6, 20, 16};
  font.Attach(&game.messageWindow.canvas);
  MessageWindow& w = game.messageWindow;
  ASSERT_EQ(Show("AB\\kC", 1, 10), 1);
  std::vector<TextPhase> phases;
  for (int i = 0; i < 4; ++i) {
    Frame();
    phases.push_back(w.phase);
  }
  EXPECT_EQ(phases, (std::vector<TextPhase>{TextPhase::Typing, TextPhase::Typing, TextPhase::KeyWait,
                                            TextPhase::KeyWait}));
  EXPECT_EQ(w.step, 2u);
  // A click goes on after the pause; the page completes and the icon shows.
  plat::headless::InjectMouse(plat::WM_LBUTTONDOWN, 400, 300);
  plat::headless::InjectMouse(plat::WM_LBUTTONUP, 400, 300);
  for (int i = 0; i < 4; ++i) {
    plat::Message m;
    while (plat::PeekMessage(&m)) plat::DispatchMessage(m);
    Frame();
  }
  EXPECT_EQ(w.phase, TextPhase::PageShown);
  EXPECT_EQ(w.iconVisible, 1);
  EXPECT_EQ(game.state, GameState::Text);
  const u32 presents = plat::headless::PresentCount();
  EXPECT_EQ(game.Redraw(), 1);
  EXPECT_GT(plat::headless::PresentCount(), presents);

  // Skipping: the page being typed shows complete, then the message is
  // passed on the next frame and marked read.
  game.script.position = 2;
  ASSERT_EQ(Show("ABC", 1, 10), 1);
  game.modeFlags = ModeFlags::SkipAll;
  ASSERT_EQ(game.Update(), 1);
  EXPECT_EQ(w.phase, TextPhase::PageShown);
  EXPECT_EQ(game.state, GameState::Text);
  EXPECT_EQ(game.script.readFlags[1], 0);
  // The next frame advances; then the script runs from the next command.
  game.Update();
  EXPECT_EQ(game.script.readFlags[1], 1);
  EXPECT_NE(game.state, GameState::Text);
  EXPECT_GE(game.script.position, 3);
}

TEST_F(MessageGame, AutoPlayContinuesAtPausesAndAdvancesAfterItsDeadline) {
  ASSERT_EQ(Start(), kInitOk);
  font.Attach(&game.messageWindow.canvas);
  MessageWindow& w = game.messageWindow;
  ASSERT_EQ(Show("A\\w<100000>B", 2, 10), 1);
  game.modeFlags = ModeFlags::AutoPlay;
  game.autoDeadline = Deadline31After(10000);
  Frame();
  Frame();
  EXPECT_EQ(w.step, 2u) << "the timed wait is passed at once";
  for (int i = 0; i < 4; ++i) Frame();
  EXPECT_EQ(w.phase, TextPhase::PageShown);
  EXPECT_EQ(w.iconVisible, 0) << "auto play shows no icon";
  EXPECT_EQ(game.state, GameState::Text) << "waiting for the deadline";
  game.autoDeadline = Deadline31After(0);
  plat::headless::AdvanceTime(1);
  game.script.position = 3;
  ASSERT_EQ(game.Update(), 1);
  EXPECT_EQ(game.script.readFlags[2], 1);
  EXPECT_NE(game.state, GameState::Text);
}

TEST_F(MessageGame, APhaseOutsideTheFiveIsReportedByUpdateDrawAndRedraw) {
  ASSERT_EQ(Start(), kInitOk);
  ASSERT_EQ(Show("A", 0, 0), 1);
  game.messageWindow.phase = static_cast<TextPhase>(9);
  EXPECT_EQ(game.Draw(), 0);
  EXPECT_EQ(game.Redraw(), 0);
  EXPECT_EQ(game.Update(), 0);
  std::vector<std::string> texts;
  for (const plat::headless::MessageBoxRecord& box : plat::headless::MessageBoxes()) texts.push_back(box.text);
  ASSERT_EQ(texts.size(), 3u);
  EXPECT_NE(texts[0].find("DRAW:Text error"), std::string::npos) << texts[0];
  EXPECT_NE(texts[1].find("REDRAW:Text error"), std::string::npos) << texts[1];
  EXPECT_NE(texts[2].find("MAIN:Text error"), std::string::npos) << texts[2];
}

}  // namespace
