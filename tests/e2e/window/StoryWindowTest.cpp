// A short story in the real window on a private Xvfb: a click advances the
// message (the message area of the screenshot changes, the scene above it
// does not), and the menu bar's "システム" → "ゲーム終了" ends the program.
#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "DialogAnswer.h"
#include "GameFolder.h"
#include "PictureFixtures.h"
#include "SystemPictures.h"
#include "StoryFolder.h"
#include "XSession.h"

namespace {

constexpr int kMessageTop = 438;  // the message window's top in the frame

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Glyphs are drawn in several levels over the flat frame.
bool HasText(const std::vector<u32>& pixels) {
  std::set<u32> colours(pixels.begin(), pixels.end());
  return colours.size() > 3;
}

class StoryWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TVN_NEED_XVFB();
    ASSERT_EQ(x_.Start(1280, 1024), 1) << "Xvfb did not start";
    ASSERT_EQ(WriteStoryFolder(folder_), 1);
    ASSERT_EQ(folder_.WriteScripts("script \"init.spt\"\nMessage \"\" \"一つ目のページ\"\n"
                                   "Message \"ミナ\" \"「二つ目のページは、もっと長い一行です」\"\nWait 0 0\n"),
              "");
  }
  std::string Log() {
    const std::vector<u8> b = folder_.Read("game.log");
    return std::string(b.begin(), b.end());
  }
  // The drawing area's rows [top, bottom) of a screenshot (below the bar).
  std::vector<u32> Rows(unsigned long window, int bar, int top, int bottom) {
    int width = 0, height = 0;
    std::vector<u32> pixels;
    EXPECT_EQ(x_.Capture(window, &width, &height, &pixels), 1);
    if (width != 800 || height < bar + bottom) return {};
    return std::vector<u32>(pixels.begin() + static_cast<size_t>(bar + top) * width,
                            pixels.begin() + static_cast<size_t>(bar + bottom) * width);
  }

  // The message area once text shows and it has stopped changing (typing
  // ended): two captures 300 ms apart that agree, with more colours than the
  // frame's, and different from `unlike` when that is given.
  std::vector<u32> SettledMessage(unsigned long window, int bar, const std::vector<u32>* unlike = nullptr) {
    std::vector<u32> last = Rows(window, bar, kMessageTop, 600);
    for (int waited = 0; waited < 20000; waited += 300) {
      Pause(300);
      std::vector<u32> now = Rows(window, bar, kMessageTop, 600);
      if (!now.empty() && now == last && HasText(now) && (!unlike || now != *unlike)) return now;
      last = std::move(now);
    }
    return last;
  }

  XSession x_;
  GameFolder folder_;
};

TEST_F(StoryWindow, AClickAdvancesTheMessageAndTheMenuEndsTheGame) {
  ChildProcess game;
  ASSERT_EQ(game.Start(TOVARINE_EXE, folder_.Root(), x_.Display(), folder_.Path("game.log")), 1);
  const unsigned long window = x_.WaitForWindow("Tovarine", 60000);
  ASSERT_NE(window, 0u) << Log();
  int width = 0, height = 0;
  for (int waited = 0; waited < 10000; waited += 50) {
    if (x_.WindowSize(window, &width, &height) && height > 600) break;
    Pause(50);
  }
  ASSERT_GT(height, 600) << "the menu bar above the drawing area";
  const int bar = height - 600;
  const std::vector<u32> first = SettledMessage(window, bar);  // the first page is typed
  ASSERT_FALSE(first.empty());
  const std::vector<u32> sceneBefore = Rows(window, bar, 0, kMessageTop);
  x_.Run("xdotool mousemove --window " + std::to_string(window) + " 400 " + std::to_string(bar + 300) + " click 1");
  const std::vector<u32> second = SettledMessage(window, bar, &first);  // the second page is typed
  EXPECT_NE(first, second) << "the click showed the next message";

  EXPECT_EQ(Rows(window, bar, 0, kMessageTop), sceneBefore) << "the scene above stays";

  const u32 corner = FramePixel(x_, window, bar, 2, 590);
  // "システム" is the bar's first item; "ゲーム終了" the last of its menu.
  x_.Run("xdotool mousemove --window " + std::to_string(window) + " 30 " + std::to_string(bar / 2) + " click 1");
  bool open = false;
  for (int waited = 0; !open && waited < 10000; waited += 50) {
    open = !x_.VisibleWindows("tovarine").empty();
    if (!open) Pause(50);
  }
  ASSERT_TRUE(open) << "the menu did not open";
  Pause(300);
  x_.Run("xdotool key Up");
  Pause(200);
  x_.Run("xdotool key Return");
  // The exit question over the frame: Yes ends the game.
  ASSERT_EQ(WaitForPixel(x_, window, bar, 2, 590, Darkened(corner), 30000), 1) << "no exit question";
  ClickDialogButton(x_, window, bar, true);
  EXPECT_EQ(game.Wait(15000), 0) << Log();
  EXPECT_TRUE(x_.VisibleWindows("Tovarine").empty());
}

}  // namespace
