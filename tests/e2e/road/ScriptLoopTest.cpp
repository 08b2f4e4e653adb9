// Scripts that never leave the Script state on their own: an idle loop that
// skipping turns into a busy one, and a bare label and jump. A frame runs a
// bounded number of commands, so the game keeps presenting frames and
// serving input, the close box and the quit signal.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RoadFixture.h"

namespace {

// A message, then an idle loop: a click wait between a label and the jump
// back to it. Skipping makes the click wait end at once.
const char* kIdleLoop = R"(script "init.spt"
Message "" "ページ"
Calc L[0] = 1
Label top
Wait 0 0
Goto top
)";

const char* kBareLoop = R"(script "init.spt"
Calc L[0] = 1
Label top
Goto top
)";

TEST_F(Road, AnIdleLoopWhileSkippingKeepsFramesAndInputGoing) {
  config_.textSpeed = 0;
  WriteGame(kIdleLoop);
  struct Case {
    const char* input;
    const char* state;
    const char* stopped;
  };
  const Case cases[] = {
      // Ctrl held: the loop spins, frame after frame, until the run's end.
      {"10f keydown Control", "0 Script", "frames ran out after 60 frames, 960 ms"},
      // Releasing Ctrl ends skipping: the click wait waits again.
      {"10f keydown Control; 30f keyup Control", "5 ClickWait", "frames ran out after 60 frames, 960 ms"},
      // F2 starts skipping at the message; Enter or a click ends it.
      {"10f key F2", "0 Script", "frames ran out after 60 frames, 960 ms"},
      {"10f key F2; 30f key Return", "5 ClickWait", "frames ran out after 60 frames, 960 ms"},
      {"10f key F2; 30f click 400 300", "5 ClickWait", "frames ran out after 60 frames, 960 ms"},
      // The close box and the quit signal end the game while it spins.
      {"10f keydown Control; 30f close", "?", "quit after 29 frames, 464 ms"},
      {"10f keydown Control; 30f signal", "?", "quit after 29 frames, 464 ms"},
  };
  for (const Case& c : cases) {
    ToolResult r = Play(60, c.input, "--shot 50:late.png");
    ASSERT_EQ(r.exitCode, 0) << c.input << "\n" << r.out << r.err;
    EXPECT_EQ(Field(r, "stopped:"), c.stopped) << c.input << "\n" << r.out;
    if (std::string(c.state) != "?") {
      EXPECT_EQ(State(r), c.state) << c.input << "\n" << r.out;
      EXPECT_EQ(Flags(r), "[0]=1") << c.input;
      EXPECT_FALSE(folder_->Read("late.png").empty()) << "frame 50 was presented: " << c.input;
    }
    std::filesystem::remove(folder_->Path("late.png"));
  }
}

TEST_F(Road, ABareLabelAndJumpLoopEndsWithTheRunOrTheQuitSignal) {
  WriteGame(kBareLoop);
  ToolResult frames = Play(40);
  ASSERT_EQ(frames.exitCode, 0) << frames.out << frames.err;
  EXPECT_EQ(Field(frames, "stopped:"), "frames ran out after 40 frames, 640 ms");
  EXPECT_EQ(State(frames), "0 Script");
  EXPECT_EQ(Flags(frames), "[0]=1");
  ToolResult signal = Play(600, "20f signal");
  ASSERT_EQ(signal.exitCode, 0) << signal.out << signal.err;
  EXPECT_EQ(Field(signal, "stopped:"), "quit after 19 frames, 304 ms");
}

TEST_F(Road, ALongComputationGoesOnInTheNextFrameAtTheSameCommand) {
  // 4 commands a turn: the count needs several frames' worth of commands,
  // and ends exactly where an unbounded frame would have left it.
  WriteGame(R"(script "init.spt"
Label top
Calc L[0] = L[0] + 1
If L[0] < 30000
Goto top
EndIf
Calc L[1] = 7
Wait 0 0
)");
  ToolResult early = Play(2);
  EXPECT_EQ(State(early), "0 Script") << early.out;
  ToolResult done = Play(20);
  ASSERT_EQ(done.exitCode, 0) << done.out << done.err;
  EXPECT_EQ(State(done), "5 ClickWait") << done.out;
  EXPECT_EQ(Flags(done), "[0]=30000 [1]=7");
}

}  // namespace
