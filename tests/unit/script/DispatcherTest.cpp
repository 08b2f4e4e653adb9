// The command dispatcher and control flow, run on tiny scripts: traces of the
// executed positions, the conditional depth, flags and failures.
#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "app/Game.h"

namespace {

// Drives the script engine one command at a time on small scripts compiled into a temporary game
// folder, then compares what was recorded with what each test expects. Run writes the scripts,
// builds a new Game, and notes the script name and position before each command; it hands back the
// trace while the Game stays in the fixture. Tests therefore call Run first and only then look at
// flags, depth, voice archive or call stack. Hand-encoded commands cover payloads that must be
// refused.
struct Step {
  std::string script;
  i32 position;
  bool operator==(const Step& o) const { return script == o.script && position == o.position; }
};

// Lets gtest print a mismatching trace as "init.spt:3" instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Step& s) { return os << s.script << ":" << s.position; }

struct RunResult {
  std::vector<i32> positions;  // positions executed in the first script only
  std::vector<Step> steps;
  // Set to 1 when the script cannot start or a command returns 0. Reaching the 200-command cap
  // leaves it 0, so an endless loop shows up only in the trace.
  int failed = 0;
};

class DispatcherTest : public ::testing::Test {
 protected:
  // Writes the scripts, starts "init.spt" and runs commands while the state is
  // Script, until Quit, a failure or 200 commands.
  RunResult Run(const std::string& text) {
    std::string error = folder_.WriteScripts(text);
    EXPECT_EQ(error, "");
    // A new Game per run keeps flags, depth and calls of an earlier table case out of the next
    // one.
    game_ = std::make_unique<Game>();
    RunResult r;
    if (!game_->StartScript("init.spt")) {
      r.failed = 1;
      return r;
    }
    for (int i = 0; i < 200 && game_->state == GameState::Script && !game_->quitRequested; ++i) {
      // Recorded before execution, so a failing command still appears in the trace, and so does
      // the position just past the last command when a script runs off its end.
      r.steps.push_back({game_->ScriptName(), game_->ScriptPosition()});
      if (r.steps.back().script == "init.spt") r.positions.push_back(game_->ScriptPosition());
      if (!game_->ExecuteCommand()) {
        r.failed = 1;
        break;
      }
    }
    return r;
  }

  // Declared before game_, so the Game is destroyed first, while the folder object still exists.
  GameFolder folder_;
  std::unique_ptr<Game> game_;
};

const char* kNested = R"(script "init.spt"
Calc L[0] = %d
If L[0] == 2
  If L[0] == 1
    Calc L[1] = 1
  Else
    Calc L[1] = 2
  EndIf
Else
  Calc L[2] = 3
EndIf
Quit
)";

// kNested goes through snprintf as a format string, so a literal percent sign in it would have to
// be doubled, and text beyond 511 characters would be cut off silently.
std::string Nested(int value) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, kNested, value);
  return buffer;
}

TEST_F(DispatcherTest, FalseIfSkipsANestedBlockWholeAndStopsAtItsOwnElse) {
  RunResult r = Run(Nested(1));
  EXPECT_EQ(r.failed, 0);
  // The outer If at 1 is false. The scan passes over the inner If, Else and EndIf at 2 to 6, finds
  // its own Else at 7 and resumes behind it at 8.
  EXPECT_EQ(r.positions, (std::vector<i32>{0, 1, 8, 9, 10}));
  EXPECT_EQ(game_->ifDepth, 0);
  EXPECT_EQ(game_->localFlags[1], 0);
  EXPECT_EQ(game_->localFlags[2], 3);
}

TEST_F(DispatcherTest, TrueBranchEndingInElseRunsTheMatchingEndIf) {
  RunResult r = Run(Nested(2));
  EXPECT_EQ(r.failed, 0);
  // The inner If at 2 is false and resumes at 5. The outer Else at 7, reached from the true
  // branch, jumps onto the EndIf at 9, which is executed and closes the block.
  EXPECT_EQ(r.positions, (std::vector<i32>{0, 1, 2, 5, 6, 7, 9, 10}));
  EXPECT_EQ(game_->ifDepth, 0);
  EXPECT_EQ(game_->localFlags[1], 2);
  EXPECT_EQ(game_->localFlags[2], 0);
}

TEST_F(DispatcherTest, ControlFlowTraces) {
  struct Case {
    const char* name;
    const char* text;
    std::vector<i32> positions;
    i32 depth;
    int failed;
  };
  // A false If without Else resumes behind its EndIf, so {0, 3} leaves out 2, yet the depth is
  // back at 0. When the scan finds no end, the depth stays 1. Goto lands on the Label itself,
  // hence 5 before 6.
  const Case cases[] = {
      {"false If without Else continues after its EndIf",
       "If 1 == 2\nCalc L[0] = 1\nEndIf\nQuit\n", {0, 3}, 0, 0},
      {"Goto out of a block resets the depth",
       "If 1 == 1\nIf 2 == 2\nGoto out\nEndIf\nEndIf\nLabel out\nQuit\n", {0, 1, 2, 5, 6}, 0, 0},
      {"a false If whose scan runs off the end fails", "If 1 == 2\nCalc L[0] = 1\n", {0}, 1, 1},
      {"an Else whose scan runs off the end fails", "If 1 == 1\nElse\nCalc L[0] = 1\n", {0, 1}, 1, 1},
      {"labels are case-sensitive", "Goto Out\nLabel out\nQuit\n", {0}, 0, 1},
      {"Quit ends the commands", "Quit\nCalc L[0] = 1\n", {0}, 0, 0},
      {"Return without a call fails", "Return\n", {0}, 0, 1},
      {"Jump to a missing script fails", "Jump \"nowhere.spt\"\n", {0}, 0, 1},
      {"If needs 5 in its first word", "raw 32 060000000000000000000000000000000000000000000000000000000000000000000000",
       {0}, 0, 1},
      {"the commands run off the end of the script", "Calc L[0] = 1\n", {0, 1}, 0, 1},
  };
  for (const Case& c : cases) {
    RunResult r = Run(std::string("script \"init.spt\"\n") + c.text);
    EXPECT_EQ(r.positions, c.positions) << c.name;
    EXPECT_EQ(r.failed, c.failed) << c.name;
    EXPECT_EQ(game_->ifDepth, c.depth) << c.name;
  }
}

TEST_F(DispatcherTest, CallAndReturnResumeAfterTheCallWithItsDepthAndVoiceArchive) {
  RunResult r = Run(R"(script "init.spt"
SetVoiceArchive "voice\a.pak"
If 1 == 1
Call "SUB.spt"
Calc L[0] = L[0] + 1
EndIf
Quit
script "sub.spt"
SetVoiceArchive "voice\b.pak"
If 1 == 1
Calc L[0] = 10
Return
)");
  EXPECT_EQ(r.failed, 0);
  // The call finds "sub.spt" despite the different case. Return leaves from inside an open If, so
  // the caller's depth of 1 must come back for the EndIf at 4 to end at 0. Local flags are shared:
  // 10 set in the callee becomes 11.
  const std::vector<Step> expected = {{"init.spt", 0}, {"init.spt", 1}, {"init.spt", 2}, {"sub.spt", 0},
                                      {"sub.spt", 1},  {"sub.spt", 2},  {"sub.spt", 3},  {"init.spt", 3},
                                      {"init.spt", 4}, {"init.spt", 5}};
  EXPECT_EQ(r.steps, expected);
  EXPECT_EQ(game_->localFlags[0], 11);
  EXPECT_STREQ(game_->voiceArchive, "voice\\a.pak");
  EXPECT_EQ(game_->ifDepth, 0);
  EXPECT_TRUE(game_->callStack.empty());
}

TEST_F(DispatcherTest, CalcModesAndOperators) {
  struct Case {
    const char* line;
    i32 expected;  // L[1] afterwards (it starts at 77)
    int failed;
  };
  // Arithmetic wraps to 32 bits: 2147483647 + 1 gives INT_MIN, and 65536 * 65536 is 2^32, whose
  // low word is 0. Division truncates toward zero, so -7 / 2 is -3. INT_MIN / -1 has no 32-bit
  // result and must yield INT_MIN instead of trapping. Division by zero fails before the
  // destination is written, leaving 77.
  const Case cases[] = {
      {"Calc L[1] = 5", 5, 0},
      {"Calc L[1] = -9 mode=3", -9, 0},
      {"Calc L[1] = 5 mode=9", 77, 0},  // above 7: nothing, but success
      {"Calc L[1] = L[2] + 1", INT_MIN, 0},
      {"Calc L[1] = 5 - 7", -2, 0},
      {"Calc L[1] = 65536 * 65536", 0, 0},
      {"Calc L[1] = -7 / 2", -3, 0},
      {"Calc L[1] = L[3] / -1", INT_MIN, 0},
      {"Calc L[1] = 1 / 0", 77, 1},
      {"Calc L[1] = L[256]", 77, 1},
      {"Calc L[256] = 1", 77, 1},
      {"Calc L[1] = 3 + 4 mode=6", 77, 1},  // an operator in a 52-byte Calc not of mode 7 is never read
  };
  for (const Case& c : cases) {
    RunResult r = Run(std::string("script \"init.spt\"\nCalc L[1] = 77\nCalc L[2] = 2147483647\n"
                                  "Calc L[3] = -2147483648\n") +
                      c.line + "\nQuit\n");
    if (std::string(c.line) == "Calc L[1] = 3 + 4 mode=6") {
      // Mode 6 assigns A and ignores the operator words.
      EXPECT_EQ(r.failed, 0) << c.line;
      EXPECT_EQ(game_->localFlags[1], 3) << c.line;
      continue;
    }
    EXPECT_EQ(r.failed, c.failed) << c.line;
    EXPECT_EQ(game_->localFlags[1], c.expected) << c.line;
  }
}

TEST_F(DispatcherTest, BadOperandsFailTheCommand) {
  // Calc with a literal destination; an operand of kind 2; CalcOp 5; CompareOp 6.
  const char* lines[] = {
      "raw 35 000000000000000000000000000000000100000000000000000000000000000000000000",
      "raw 35 000000000000000000000000010000000100000000000000000000000200000001000000",
      "raw 35 070000000000000000000000010000000100000000000000000000000000000001000000"
      "00000000050000000000000001000000",
      "raw 32 050000000000000000000000000000000100000000000000060000000000000001000000",
  };
  for (const char* line : lines) {
    // The trailing Quit matters: without it, a wrongly accepted command would run off the end of
    // the script and also report failure.
    RunResult r = Run(std::string("script \"init.spt\"\n") + line + "\nQuit\n");
    EXPECT_EQ(r.failed, 1) << line;
  }
}

TEST_F(DispatcherTest, CalcIntoAGlobalFlagRewritesTheGlobalFlagFile) {
  folder_.MakeFolder("save");
  RunResult r = Run("script \"init.spt\"\nCalc G[4] = 12\nQuit\n");
  EXPECT_EQ(r.failed, 0);
  EXPECT_EQ(game_->globalFlags[4], 12);
  // This second Game runs no script, so the 12 it shows after loading must come from the file.
  Game other;
  ASSERT_EQ(other.LoadGlobalFlags(), 1);
  EXPECT_EQ(other.globalFlags[4], 12);
}

TEST_F(DispatcherTest, ModeFlagsAreSavedWithoutSkipAll) {
  struct Case {
    u8 flags;
    i32 stored;
  };
  const Case cases[] = {{ModeFlags::SkipAll, 0}, {ModeFlags::AutoPlay, 8}, {ModeFlags::SkipRead, 2}};
  for (const Case& c : cases) {
    folder_.WriteScripts("script \"init.spt\"\nSaveModeFlags 7\nLoadModeFlags 7\n");
    Game game;
    ASSERT_EQ(game.StartScript("init.spt"), 1);
    game.modeFlags = c.flags;
    ASSERT_EQ(game.ExecuteCommand(), 1);
    EXPECT_EQ(game.localFlags[7], c.stored);
    // Setting every bit first proves that loading replaces the flags rather than adding to them:
    // with AutoPlay, 0xFF must become exactly 8.
    game.modeFlags = 0xFF;
    ASSERT_EQ(game.ExecuteCommand(), 1);
    EXPECT_EQ(game.modeFlags, c.stored);
  }
}

TEST_F(DispatcherTest, UndefinedOpcodesShortPayloadsAndWrongChecksFail) {
  const char* lines[] = {
      "raw 36", "raw 40", "raw 41", "raw 45", "raw 46", "raw 0", "raw 48", "raw 4294967295",
      "raw 12 05000000616263",      // Goto whose label runs past the payload
      "raw 9 00000000612e737074",   // Jump whose name has no terminator
      "raw 38 01000000",            // Check with another value
      "raw 42 00010000",            // SaveModeFlags into flag 256
  };
  for (const char* line : lines) {
    RunResult r = Run(std::string("script \"init.spt\"\n") + line + "\nQuit\n");
    EXPECT_EQ(r.failed, 1) << line;
    // Pins the failure to the first command, not to something after it.
    EXPECT_EQ(r.positions, std::vector<i32>{0}) << line;
  }
  // The counterpart to the raw Check above: with the value the compiler writes, the same command
  // succeeds.
  RunResult ok = Run("script \"init.spt\"\nCheck\nQuit\n");
  EXPECT_EQ(ok.failed, 0);
}

}  // namespace
