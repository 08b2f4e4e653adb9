// The state stack: a frame pushed and popped gives back the state, the wait
// deadline, the menu-bar flag, the script by name, its position and the
// conditional depth; a frame whose script cannot be loaded stays.
#include <gtest/gtest.h>

#include <cstring>

#include "AppTestFolder.h"
#include "app/Game.h"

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
