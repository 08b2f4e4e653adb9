// The demo's galleries reached as a newcomer reaches them: from the title's
// extras menu, on a first start with nothing unlocked yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunTool.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(DemoGalleries, BothOpenFromTheTitlesExtrasMenuAndGoBackToIt) {
  ASSERT_TRUE(fs::exists(std::string(TVN_DEMO_DIR) + "/image/tvn_ev.pak")) << "the demo game was not built";
  struct Case {
    const char* item;  // on the extras menu
    const char* state;
  };
  const Case cases[] = {{"100 70", "state: 9 CgMode"}, {"100 130", "state: 10 SceneMode"}};
  for (const Case& c : cases) {
    const TempDir folder("tvn-demo-gallery");
    const fs::path game = fs::path(folder.path()) / "game";
    fs::copy(TVN_DEMO_DIR, game, fs::copy_options::recursive);
    // The second page, then back to the first.
    const std::string open = std::string("45f click 60 190; 80f move ") + c.item + "; 82f click " + c.item +
                             "; 150f click 424 508; 180f click 376 508";
    ToolResult r = RunTvn(game.string(), "play --frames 220 --input '" + open + "'");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
    EXPECT_EQ(OutputLine(r, "state:"), c.state) << r.out;
    // A right click fades back to the title.
    r = RunTvn(game.string(), "play --frames 260 --input '" + open + "; 220f rclick 20 20'");
    EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
    EXPECT_EQ(OutputLine(r, "state:"), "state: 13 Title") << c.item << "\n" << r.out;
  }
}

}  // namespace
