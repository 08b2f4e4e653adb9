// The demo game built into build/demo-game, played headless through `tvn play`:
// it runs without an error box, and its pictures change as the story goes on.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RunTool.h"
#include "TempDir.h"
#include "platform/Png.h"

namespace fs = std::filesystem;

namespace {

std::string DemoDir() { return TVN_DEMO_DIR; }

std::vector<u8> Shot(const std::string& path) {
  i32 w = 0, h = 0;
  bool alpha = false;
  std::vector<u8> rgba;
  std::string error;
  EXPECT_EQ(plat::ReadPngRgba(path, &w, &h, &rgba, &alpha, &error), 1) << path << ": " << error;
  EXPECT_EQ(w, 800);
  EXPECT_EQ(h, 600);
  return rgba;
}

TEST(DemoPlay, PlaysTheStoryAndTheTourWithoutAnErrorBox) {
  ASSERT_TRUE(fs::exists(DemoDir() + "/tvn_spt.dat")) << "the demo game was not built";
  const TempDir folder("tvn-demo");
  const fs::path shots = folder.path();
  // The game writes its settings and read marks into its folder: play a copy,
  // so that the built folder stays as it was built.
  const fs::path game = shots / "game";
  fs::copy(DemoDir(), game, fs::copy_options::recursive);
  // A reader who clicks every 40 frames (about twice a second), and picks the
  // first choice with the keys (the text choices lie above the click). The
  // clicks fall in turn on the title screen's start item and on the first
  // panel of its start menu, so each time the demo comes back to its title
  // the reader starts the first opening again (the panel's click lies beside
  // the main menu's items); in the story any click reads on.
  std::string input;
  for (int f = 40; f < 3000; f += 40)
    input += std::to_string(f) + (f % 80 ? "f click 100 70;" : "f click 250 270;") + std::to_string(f + 20) +
             "f key Down;" + std::to_string(f + 21) + "f key Return;";
  std::string args = "play --frames 3000 --input '" + input + "'";
  const int frames[] = {100, 600, 1200, 1800, 2400, 2990};
  for (int f : frames) args += " --shot " + std::to_string(f) + ":" + (shots / (std::to_string(f) + ".png")).string();
  const ToolResult r = RunTvn(game.string(), args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("script: "), std::string::npos) << r.out;
  // Consecutive shots differ: the tour moves on.
  std::vector<u8> previous;
  for (int f : frames) {
    std::vector<u8> now = Shot((shots / (std::to_string(f) + ".png")).string());
    if (!previous.empty()) {
      EXPECT_TRUE(now != previous) << "frame " << f << " shows what the shot before it showed";
    }
    previous = std::move(now);
  }
}

TEST(DemoPlay, TheConfigurationPagesOpenFromTheTitleAndCloseBackToIt) {
  ASSERT_TRUE(fs::exists(DemoDir() + "/tvn_spt.dat")) << "the demo game was not built";
  const TempDir folder("tvn-demo");
  const fs::path shots = folder.path();
  const fs::path game = shots / "game";
  fs::copy(DemoDir(), game, fs::copy_options::recursive);
  // The title's configuration item, the tab to the sound page, a hover
  // there, and the close button.
  const std::string input =
      "60f move 100 244; 62f click 100 244; 90f move 480 24; 92f click 480 24; 100f move 310 80; "
      "120f move 720 576; 122f click 720 576";
  std::string args = "play --frames 140 --input '" + input + "'";
  const int frames[] = {50, 85, 110, 135};
  for (int f : frames)
    args += " --shot " + std::to_string(f) + ":" + (shots / (std::to_string(f) + ".png")).string();
  const ToolResult r = RunTvn(game.string(), args);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("state: 13 Title"), std::string::npos) << r.out;
  std::vector<u8> seen[4];
  for (int i = 0; i < 4; ++i) seen[i] = Shot((shots / (std::to_string(frames[i]) + ".png")).string());
  EXPECT_TRUE(seen[0] != seen[1]) << "page 0 over the title";
  EXPECT_TRUE(seen[1] != seen[2]) << "page 1";
  EXPECT_TRUE(seen[2] != seen[3]) << "back on the title";
}

}  // namespace
