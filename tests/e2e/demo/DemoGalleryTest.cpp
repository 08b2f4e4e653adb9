// The demo's galleries reached as a newcomer reaches them: from the title's
// extras menu, on a first start with nothing unlocked yet.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "RunTool.h"
#include "Shots.h"
#include "TempDir.h"

namespace fs = std::filesystem;

namespace {

TEST(DemoGalleries, BothOpenFromTheTitlesExtrasMenuAndGoBackToIt) {
  ASSERT_TRUE(fs::exists(std::string(TVN_DEMO_DIR) + "/image/tvn_ev.pak")) << "the demo game was not built";
  struct Case {
    const char* item;  // on the extras menu
    const char* state;
    const char* pages[2];  // the page pictures the demo was built from
  };
  const Case cases[] = {{"100 70", "state: 9 CgMode", {"31.png", "32.png"}},
                        {"100 130", "state: 10 SceneMode", {"33.png", "34.png"}}};
  const fs::path art = fs::path(TVN_DEMO_DIR).parent_path() / "demo-art/sys";
  for (const Case& c : cases) {
    const TempDir folder("tvn-demo-gallery");
    const fs::path game = fs::path(folder.path()) / "game";
    fs::copy(TVN_DEMO_DIR, game, fs::copy_options::recursive);
    // The second page, then back to the first; the pointer off the grid for
    // the shots.
    const std::string open = std::string("45f click 60 190; 80f move ") + c.item + "; 82f click " + c.item +
                             "; 150f click 424 508; 155f move 500 580; 180f click 376 508; 185f move 500 580";
    const std::string first = (fs::path(folder.path()) / "first.png").string(),
                      second = (fs::path(folder.path()) / "second.png").string();
    ToolResult r = RunTvn(game.string(), "play --frames 220 --input '" + open + "' --shot 140:" + first +
                                             " --shot 175:" + second + " --shot 215:" + first + ".again.png");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
    EXPECT_EQ(OutputLine(r, "state:"), c.state) << r.out;
    // Each shot shows its page (the counters and the placeholders of locked
    // groups are drawn over the page's picture).
    Shot page[2], shown[3];
    ASSERT_EQ(ReadShot((art / c.pages[0]).string(), &page[0]), 1);
    ASSERT_EQ(ReadShot((art / c.pages[1]).string(), &page[1]), 1);
    ASSERT_EQ(ReadShot(first, &shown[0]), 1);
    ASSERT_EQ(ReadShot(second, &shown[1]), 1);
    ASSERT_EQ(ReadShot(first + ".again.png", &shown[2]), 1);
    // Where the two page pictures differ, the pixels that show one or the
    // other.
    auto count = [&](const Shot& shot, int p) {
      int n = 0;
      for (i32 y = 0; y < 600; ++y)
        for (i32 x = 0; x < 800; ++x) n += page[0].At(x, y) != page[1].At(x, y) && shot.At(x, y) == page[p].At(x, y);
      return n;
    };
    const int pageShown[] = {0, 1, 0};
    for (int i = 0; i < 3; ++i) {
      EXPECT_GT(count(shown[i], pageShown[i]), 100) << c.item << ", shot " << i;
      EXPECT_EQ(count(shown[i], 1 - pageShown[i]), 0) << c.item << ", shot " << i;
    }
    EXPECT_EQ(SameShare(shown[2], shown[0], 0, 0, 800, 600), 1.0) << "the first page as it was";
    // A right click fades back to the title.
    r = RunTvn(game.string(), "play --frames 260 --input '" + open + "; 220f rclick 20 20'");
    EXPECT_EQ(r.out.find("box "), std::string::npos) << r.out;
    EXPECT_EQ(OutputLine(r, "state:"), "state: 13 Title") << c.item << "\n" << r.out;
  }
}

}  // namespace
