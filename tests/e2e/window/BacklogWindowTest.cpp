// The backlog in the real window on a private Xvfb: its scroll bar shows at
// the drawing area's right edge while it is open, a click in the bar's trough
// above the thumb pages back, and the bar goes with the screen.
#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "GameFolder.h"
#include "GameWindow.h"
#include "PictureFixtures.h"
#include "StoryFolder.h"
#include "SystemPictures.h"
#include "XSession.h"
#include "app/ConfigRecord.h"

namespace {

constexpr int kMessages = 7;  // the backlog opens on entries 2..6
constexpr int kBarLeft = 784;

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class BacklogWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TVN_NEED_XVFB();
    ASSERT_EQ(x_.Start(1280, 1024), 1) << "Xvfb did not start";
    ASSERT_EQ(WriteStoryFolder(folder_), 1);
    std::string script = "script \"init.spt\"\n";
    for (int i = 0; i < kMessages; ++i)
      script += "Message \"\" \"" + std::string(i + 1, 'A' + i) + " 第" + std::to_string(i) + "の頁\"\n";
    ASSERT_EQ(folder_.WriteScripts(script + "Wait 0 0\n"), "");
    ConfigRecord config;
    config.SetDefaults();
    config.textSpeed = 0;  // pages show complete at once
    std::vector<u8> bytes(ConfigRecord::kFileSize);
    config.ToBytes(bytes.data());
    folder_.Write("tvn_cnf.dat", bytes);
  }
  std::string Log() {
    const std::vector<u8> b = folder_.Read("game.log");
    return std::string(b.begin(), b.end());
  }
  // Pixels that are not black in columns [left, right) and rows [top, bottom).
  static int Lit(const std::vector<u32>& area, int left, int right, int top, int bottom) {
    int n = 0;
    if (area.size() < 800u * 600u) return -1;
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (area[static_cast<size_t>(y) * 800 + x] != 0) ++n;
    return n;
  }
  // Waits until `ready` holds for a capture; that capture, or empty.
  template <typename Ready>
  std::vector<u32> WaitFor(Ready ready, int timeoutMs = 20000) {
    for (int waited = 0; waited < timeoutMs; waited += 100) {
      std::vector<u32> area = w_.Area();
      if (!area.empty() && ready(area)) return area;
      Pause(100);
    }
    return {};
  }
  // The rows of the message page, where the frame picture lies.
  static std::vector<u32> Page(const std::vector<u32>& area) {
    return std::vector<u32>(area.begin() + 456 * 800, area.begin() + 600 * 800);
  }
  XSession x_;
  GameFolder folder_;
  GameWindow w_{x_};
};

TEST_F(BacklogWindow, TheScrollBarShowsAtTheRightEdgeAndAClickOnItPages) {
  ChildProcess game;
  ASSERT_EQ(game.Start(TOVARINE_EXE, folder_.Root(), x_.Display(), folder_.Path("game.log")), 1);
  ASSERT_EQ(w_.Find(), 1) << "no window with its menu bar above the drawing area\n" << Log();

  // Through the story to its last page, one settled page a click.
  std::vector<u32> page = Page(WaitFor([](const std::vector<u32>& a) { return Lit(a, 0, 800, 456, 600) > 0; }));
  ASSERT_FALSE(page.empty()) << Log();
  for (int i = 1; i < kMessages; ++i) {
    w_.Click(400, 300);
    std::vector<u32> next = WaitFor([&](const std::vector<u32>& a) { return Page(a) != page; });
    ASSERT_FALSE(next.empty()) << "page " << i << " did not come";
    page = Page(next);
  }
  const std::vector<u32> story = w_.Area();
  EXPECT_EQ(Lit(story, kBarLeft, 800, 0, 400), 0) << "no bar over the story";

  // The wheel turned up opens the backlog; its bar covers the right edge
  // from top to bottom, and the scene's darkened black is left of it.
  w_.Click(400, 300, 4);
  std::vector<u32> open = WaitFor([](const std::vector<u32>& a) { return Lit(a, kBarLeft, 800, 0, 600) > 16 * 300; });
  ASSERT_FALSE(open.empty()) << "no scroll bar came";
  EXPECT_EQ(Lit(open, kBarLeft - 30, kBarLeft, 0, 400), 0) << "the bar is 16 pixels wide";
  EXPECT_GT(Lit(open, kBarLeft, 800, 0, 20), 0) << "the bar starts at the top";
  EXPECT_GT(Lit(open, kBarLeft, 800, 580, 600), 0) << "the bar runs to the bottom";

  // The trough above the thumb (positions 2..6 of 0..6): a page back, so the
  // first row shows another entry and the game moves the thumb to the top.
  auto rowOf = [](const std::vector<u32>& a) { return std::vector<u32>(a.begin() + 32 * 800, a.begin() + 132 * 800); };
  auto thumbOf = [](const std::vector<u32>& a) {
    return std::vector<u32>(a.begin() + 30 * 800 + kBarLeft, a.begin() + 30 * 800 + 800);
  };
  w_.Click(kBarLeft + 8, 40);
  const std::vector<u32> paged =
      WaitFor([&](const std::vector<u32>& a) { return rowOf(a) != rowOf(open) && thumbOf(a) != thumbOf(open); });
  EXPECT_FALSE(paged.empty()) << "the click on the bar did not page the backlog";

  // A right click closes the backlog; the bar goes with it.
  w_.Click(400, 300, 3);
  const std::vector<u32> closed = WaitFor([](const std::vector<u32>& a) { return Lit(a, kBarLeft, 800, 0, 400) == 0; });
  EXPECT_FALSE(closed.empty()) << "the bar stayed after the backlog closed";
  if (!closed.empty()) EXPECT_EQ(Page(closed), page) << "the story's page is shown again";

  // The quit signal ends it through the normal shutdown (the close box would ask first).
  game.Signal(SIGTERM);
  EXPECT_EQ(game.Wait(60000), 0) << Log();
}

}  // namespace
