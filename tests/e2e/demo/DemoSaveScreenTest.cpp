// The demo's save and load screens: F5 and F6 in its story open them over
// the scene on its own pictures, each in its mode, and a right click goes
// back to the story.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunTool.h"
#include "Shots.h"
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
  // The screen's background and parts sheet as the demo was built from them.
  const fs::path art = fs::path(built).parent_path() / "demo-art/sys";
  Shot background, sheet;
  ASSERT_EQ(ReadShot((art / "13.png").string(), &background), 1);
  ASSERT_EQ(ReadShot((art / "14.png").string(), &sheet), 1);
  // The share of the rectangle {left, top, w, h} of the shot that shows the
  // picture's pixels from (fromX, fromY) on.
  auto shows = [](const Shot& shot, i32 left, i32 top, i32 w, i32 h, const Shot& picture, i32 fromX, i32 fromY) {
    int same = 0;
    for (i32 y = 0; y < h; ++y)
      for (i32 x = 0; x < w; ++x) same += shot.At(left + x, top + y) == picture.At(fromX + x, fromY + y);
    return double(same) / double(w * h);
  };
  for (const char* key : {"F5", "F6"}) {
    const bool load = std::string(key) == "F6";
    const std::string shotPath = (fs::path(folder.path()) / "open.png").string();
    const ToolResult open = RunTvn(game.string(), "play --frames 430 --input '" + start + "400f key " + key +
                                                      "; 405f move 400 5' --shot 425:" + shotPath);
    EXPECT_EQ(open.exitCode, 0) << open.err;
    EXPECT_EQ(open.out.find("box "), std::string::npos) << key << "\n" << open.out;
    EXPECT_EQ(OutputLine(open, "state:"), "state: 12 Save") << key << "\n" << open.out;
    // Load mode alone shows the load heading at {8, 536, 144, 600} and the
    // quick-load button at {600, 488, 776, 528}; save mode the background.
    Shot shown;
    ASSERT_EQ(ReadShot(shotPath, &shown), 1);
    EXPECT_EQ(shows(shown, 8, 536, 136, 64, load ? sheet : background, load ? 0 : 8, load ? 80 : 536), 1.0) << key;
    EXPECT_EQ(shows(shown, 600, 488, 176, 40, load ? sheet : background, load ? 0 : 600, load ? 144 : 488), 1.0) << key;
    const ToolResult back =
        RunTvn(game.string(), "play --frames 460 --input '" + start + "400f key " + key + "; 430f rclick 400 300'");
    EXPECT_EQ(OutputLine(back, "state:"), "state: 2 Text") << key << "\n" << back.out;
    EXPECT_EQ(OutputLine(back, "script:"), "script: story.spt") << back.out;
  }
}

}  // namespace
