// The demo's save and load screens: F5 and F6 in its story open them over
// the scene on its own pictures, and a right click goes back to the story.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunTool.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(DemoSaveScreen, F5AndF6OpenTheSaveAndLoadScreensOverTheStory) {
  const std::string built = TVN_DEMO_DIR;
  ASSERT_TRUE(fs::exists(built + "/tvn_spt.dat")) << "the demo game was not built";
  const TempDir folder("tvn-demo-save");
  const fs::path game = fs::path(folder.path()) / "game";
  fs::copy(built, game, fs::copy_options::recursive);
  ASSERT_TRUE(fs::is_directory(game / "save")) << "the demo ships its save folder";
  // The title's start item, then the first opening; the story at 400f.
  const std::string start = "40f click 100 70; 80f click 144 270; ";
  for (const char* key : {"F5", "F6"}) {
    const ToolResult open = RunTvn(game.string(), "play --frames 430 --input '" + start + "400f key " + key + "'");
    EXPECT_EQ(open.exitCode, 0) << open.err;
    EXPECT_EQ(open.out.find("box "), std::string::npos) << key << "\n" << open.out;
    EXPECT_EQ(OutputLine(open, "state:"), "state: 12 Save") << key << "\n" << open.out;
    const ToolResult back =
        RunTvn(game.string(), "play --frames 460 --input '" + start + "400f key " + key + "; 430f rclick 400 300'");
    EXPECT_EQ(OutputLine(back, "state:"), "state: 2 Text") << key << "\n" << back.out;
    EXPECT_EQ(OutputLine(back, "script:"), "script: story.spt") << back.out;
  }
}

}  // namespace
