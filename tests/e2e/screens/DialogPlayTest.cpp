// The confirmation dialog through tvn play: the close box asks before the
// game ends (No keeps it, Yes ends it, a question that cannot be shown lets
// it end), and menu command 40028 asks before the game returns to the top of
// its first script.
#include <gtest/gtest.h>

#include <string>

#include "GameFolder.h"
#include "RunTool.h"

namespace {

// Counts its starts in a global flag, then waits for a click.
constexpr const char* kScript = "script \"init.spt\"\nCalc G[3] = G[3] + 1\nWait 0 0\n";

class DialogPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(folder_.WriteSystemPictures(), 1);
    ASSERT_EQ(folder_.WriteScripts(kScript), "");
  }
  ToolResult Play(const std::string& input, const std::string& answers) {
    return RunTvn(folder_.Root(), "play --frames 200 --input '" + input + "' --answer " + answers);
  }
  GameFolder folder_;
};

TEST_F(DialogPlay, TheCloseBoxAsksAndEndsTheGameOnlyOnYes) {
  struct Case {
    const char* answers;
    const char* printed;
    const char* stopped;
  };
  const Case cases[] = {
      {"no", "dialog \"Quit\" -> no", "stopped: frames ran out"},
      {"yes", "dialog \"Quit\" -> yes", "stopped: quit"},
      {"cancel", "dialog \"Quit\" -> not shown", "stopped: quit"},  // quitting still works
      {"no,yes", "dialog \"Quit\" -> yes", "stopped: quit"},        // asked again on the second close
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answers);
    const ToolResult r = Play("20f close; 40f close", c.answers);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(OutputLine(r, "dialog"), c.printed) << r.out;
    EXPECT_EQ(OutputLine(r, "stopped").rfind(c.stopped, 0), 0u) << r.out;
  }
}

TEST_F(DialogPlay, ReturnToTitleAsksAndRestartsOnYes) {
  struct Case {
    const char* answers;
    const char* starts;  // the global flag counting the script's starts
  };
  for (const Case& c : {Case{"no", "[3]=1"}, Case{"cancel", "[3]=1"}, Case{"yes", "[3]=2"}}) {
    SCOPED_TRACE(c.answers);
    const ToolResult r = Play("20f menu 40028", c.answers);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("dialog \"ReturnToTitle\""), std::string::npos) << r.out;
    // The snapshot is taken before the first start counts.
    EXPECT_EQ(OutputLine(r, "global flags changed"), std::string("global flags changed: ") + c.starts) << r.out;
    EXPECT_EQ(OutputLine(r, "state"), "state: 5 ClickWait") << r.out;
  }
}

}  // namespace
