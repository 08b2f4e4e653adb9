// The state stack: a frame pushed and popped gives back the state, the wait
// deadline, the menu-bar flag, the script by name, its position and the
// conditional depth; a frame whose script cannot be loaded stays.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "AppTestFolder.h"
#include "app/Game.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

class StateStack : public AppTestFolder {
 protected:
  void SetUp() override {
    AppTestFolder::SetUp();
    WriteGame(R"(script "init.spt"
Calc L[0] = 1
Wait 1 5000
Wait 0 0
script "other.spt"
Calc L[1] = 1
Wait 0 0
)");
    ASSERT_EQ(game_.Initialize(OpenWindow()), kInitOk);
    ASSERT_EQ(game_.Update(), 1);
    ASSERT_EQ(game_.state, GameState::Wait);
  }
  Game game_;
};

TEST_F(StateStack, APoppedFrameRestoresWhatWasPushedWithTheScriptLoadedAgain) {
  const i32 position = game_.script.position;
  const i32 deadline = game_.waitDeadline;
  game_.menuBarShown = 1;
  game_.ifDepth = 2;
  ASSERT_EQ(game_.PushState(), 1);
  ASSERT_EQ(game_.script.Load("other.spt"), 1);
  game_.state = GameState::Text;
  game_.waitDeadline = 5;
  game_.menuBarShown = 0;
  game_.ifDepth = 0;
  ASSERT_EQ(game_.PopState(), 1);
  EXPECT_EQ(game_.state, GameState::Wait);
  EXPECT_STREQ(game_.ScriptName(), "init.spt");
  EXPECT_EQ(game_.script.position, position);
  EXPECT_EQ(game_.waitDeadline, deadline);
  EXPECT_EQ(game_.menuBarShown, 1);
  EXPECT_EQ(game_.ifDepth, 2);
  EXPECT_TRUE(game_.stateStack.empty());
  EXPECT_EQ(game_.PopState(), 0) << "nothing left to pop";
}

TEST_F(StateStack, FramesNestAndEachExitPopsOne) {
  ASSERT_EQ(game_.PushState(), 1);
  game_.state = GameState::Title;
  ASSERT_EQ(game_.PushState(), 1);
  game_.state = GameState::Config;
  ASSERT_EQ(game_.PopState(), 1);
  EXPECT_EQ(game_.state, GameState::Title);
  ASSERT_EQ(game_.PopState(), 1);
  EXPECT_EQ(game_.state, GameState::Wait);
}

TEST_F(StateStack, AFrameWhoseScriptCannotBeLoadedStaysOnTheStack) {
  ASSERT_EQ(game_.PushState(), 1);
  std::strcpy(game_.stateStack.back().script, "missing.spt");
  game_.state = GameState::Pause;
  EXPECT_EQ(game_.PopState(), 0);
  EXPECT_EQ(game_.stateStack.size(), 1u);
  EXPECT_EQ(game_.state, GameState::Pause);
}

TEST_F(StateStack, AScriptNameThatFillsTheWholeFieldIsLoadedByItsBytes) {
  // 76 bytes of name without a terminator: the reload reads no further.
  ASSERT_EQ(game_.PushState(), 1);
  std::memset(game_.stateStack.back().script, 'x', sizeof(StateFrame::script));
  EXPECT_EQ(game_.PopState(), 0);
  EXPECT_EQ(game_.stateStack.size(), 1u);
}

}  // namespace

// This folder has none of the screens' pictures: every entry fails, shows
// the error its screen's draw would, and leaves the game in the state it was
// opened from, with no frame left behind and the menu as it was.
TEST_F(StateStack, AScreenThatCannotOpenClosesBackToTheStateItWasOpenedFrom) {
  struct Case {
    const char* what;
    int (*open)(Game&);
    const char* box;
  };
  const Case cases[] = {
      {"save", [](Game& g) { return g.OpenSaveLoad(0); }, "DRAW:Save error"},
      {"load", [](Game& g) { return g.OpenSaveLoad(1); }, "DRAW:Save error"},
      {"configuration", [](Game& g) { return g.OpenConfig(); }, "DRAW:Config error"},
      {"popup menu", [](Game& g) { return g.OpenPopupMenu(); }, "DRAW:Popup error"},
      {"title", [](Game& g) { return g.OpenTitle(0); }, "DRAW:Title error"},
      {"CG gallery", [](Game& g) { return g.OpenCgMode(); }, "DRAW:CgMode error"},
      {"scene gallery", [](Game& g) { return g.OpenSceneMode(); }, "DRAW:SceneMode error"},
      {"composer", [](Game& g) { return g.OpenCharaMode(); }, "DRAW:CharaMode error"},
      {"music room", [](Game& g) { return g.OpenBgmMode(); }, "DRAW:Bgm error"},
      {"end roll", [](Game& g) { return g.OpenEndRoll(); }, "DRAW:End error"},
  };
  // Only the pictures that start-up loaded stay.
  std::vector<u32> missing;
  for (u32 i = 4; i < 64; ++i) missing.push_back(i);
  ASSERT_EQ(folder_->WriteSystemPictures(missing), 1);
  const i32 position = game_.script.position;
  for (const Case& c : cases) {
    const size_t boxes = plat::headless::MessageBoxes().size();
    EXPECT_EQ(c.open(game_), 0) << c.what;
    EXPECT_EQ(game_.state, GameState::Wait) << c.what;
    EXPECT_TRUE(game_.stateStack.empty()) << c.what;
    EXPECT_STREQ(game_.ScriptName(), "init.spt") << c.what;
    EXPECT_EQ(game_.script.position, position) << c.what;
    EXPECT_EQ(game_.menuEnabled, 1) << c.what << ": the menu's items are on";
    ASSERT_EQ(plat::headless::MessageBoxes().size(), boxes + 1) << c.what;
    EXPECT_NE(plat::headless::MessageBoxes().back().text.find(c.box), std::string::npos)
        << c.what << "\n"
        << plat::headless::MessageBoxes().back().text;
  }
}
