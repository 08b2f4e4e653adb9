// The demo game's first choice, played through tvn play on a copy of the
// built demo: each of its two answers reaches its own next message.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunTool.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(DemoChoice, BothAnswersOfTheFirstChoiceReachTheirOwnMessage) {
  const fs::path demo = fs::path(TVN_DEMO_DIR);
  ASSERT_TRUE(fs::exists(demo / "layout/stars.icd")) << "the demo game was not built";
  // The title screen's start item and the first opening of its start menu;
  // then clicks at the middle of the frame read the story up to the first
  // choice, which lies above them; then the keys answer.
  std::string reading = "40f click 100 70; 80f click 144 270;";
  for (int f = 140; f <= 1120; f += 20) reading += std::to_string(f) + "f click 400 300;";
  struct Case {
    const char* keys;
    const char* flags;
  };
  const Case cases[] = {
      {"1140f key Down; 1150f key Return", "local flags changed: none"},
      {"1140f key Down; 1145f key Down; 1150f key Return", "local flags changed: [10]=1"},
  };
  std::string positions[2];
  for (int i = 0; i < 2; ++i) {
    // A copy of its own, whatever else runs at the same time.
    const TempDir copy("tvn-demo-choice");
    const fs::path game = fs::path(copy.path()) / "game";
    fs::copy(demo, game, fs::copy_options::recursive);
    const ToolResult r = RunTvn(game.string(), "play --frames 1220 --input '" + reading + cases[i].keys + "'");
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
    EXPECT_EQ(OutputLine(r, "state:"), "state: 2 Text") << r.out;
    EXPECT_EQ(OutputLine(r, "script:"), "script: choices.spt") << r.out;
    EXPECT_EQ(OutputLine(r, "local flags changed:"), cases[i].flags) << r.out;
    positions[i] = OutputLine(r, "position:");
  }
  EXPECT_NE(positions[0], "");
  EXPECT_NE(positions[0], positions[1]) << "both answers stop at the same message";
}

}  // namespace
