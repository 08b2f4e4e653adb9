// The character composer's caption dialog in the real window on a private
// Xvfb with a window manager: it opens over the game, text typed into it
// comes back, and after the window manager's close (which counts as OK) the
// caption shows on the composer's picture.
#include <gtest/gtest.h>

#include <algorithm>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "CharaPictures.h"
#include "GameFolder.h"
#include "GameWindow.h"
#include "XSession.h"
#include "app/ConfigRecord.h"

namespace {

void Pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

class ComposerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    TVN_NEED_XVFB();
    TVN_NEED_WINDOW_MANAGER();  // it focuses the dialog
    ASSERT_EQ(x_.Start(1280, 1024), 1) << "Xvfb did not start";
    ASSERT_EQ(x_.StartWindowManager(), 1);
    ASSERT_EQ(WriteCharaPictures(folder_), 1);
    ASSERT_EQ(folder_.WriteScripts("script \"init.spt\"\nSystem 0\nMessage \"\" \"end\"\n"), "");
    ConfigRecord config;
    config.SetDefaults();
    ASSERT_EQ(folder_.WriteConfig(config), 1);
  }
  std::string Log() {
    const std::vector<u8> b = folder_.Read("game.log");
    return std::string(b.begin(), b.end());
  }
  // Pixels of the caption's first lines whose red is well above the frame's.
  static int Bright(const std::vector<u32>& area) {
    if (area.size() < 800u * 600u) return -1;
    int n = 0;
    for (int y = 450; y < 530; ++y)
      for (int x = 84; x < 500; ++x) n += ((area[size_t(y) * 800 + x] >> 16) & 0xFF) >= 50;
    return n;
  }
  // The drawing area once it shows a picture (not all black), differs from
  // `from` and has stopped changing (a fade is over); bounded, so a busy machine only makes it slower.
  std::vector<u32> Settled(const std::vector<u32>& from) {
    std::vector<u32> last = w_.Area();
    for (int waited = 0; waited < 30000; waited += 250) {
      Pause(250);
      std::vector<u32> now = w_.Area();
      const bool drawn = !now.empty() && std::any_of(now.begin(), now.end(), [](u32 p) { return (p & 0xFFFFFF) != 0; });
      if (drawn && now == last && now != from) return now;
      last = std::move(now);
    }
    return last;
  }
  XSession x_;
  GameFolder folder_;
  GameWindow w_{x_};
};

TEST_F(ComposerWindow, TextTypedIntoTheCaptionDialogAppearsOnTheComposer) {
  ChildProcess game;
  ASSERT_EQ(game.Start(TOVARINE_EXE, folder_.Root(), x_.Display(), folder_.Path("game.log")), 1);
  ASSERT_EQ(w_.Find(), 1) << "no window with its menu bar above the drawing area\n" << Log();

  // The title's extras menu, then its composer item; the composer fades in.
  // Each click waits until the fade before it is over.
  const std::vector<u32> title = Settled({});
  w_.Click(60, 190);
  const std::vector<u32> extras = Settled(title);
  w_.Click(100, 190);
  const std::vector<u32> before = Settled(extras);
  ASSERT_FALSE(before.empty());
  EXPECT_EQ(Bright(before), 0) << "no caption yet";

  w_.Click(680, 480);
  const unsigned long dialog = x_.WaitForWindow("文章", 20000);
  ASSERT_NE(dialog, 0u) << "the caption dialog did not open\n" << Log();
  x_.Run("xdotool windowactivate --sync " + std::to_string(dialog) + " type --delay 30 'Hello composer'");
  Pause(300);
  ASSERT_EQ(x_.RequestClose(dialog), 1);

  std::vector<u32> after;
  for (int waited = 0; waited < 20000; waited += 100) {
    after = w_.Area();
    if (Bright(after) > 20) break;
    Pause(100);
  }
  EXPECT_GT(Bright(after), 20) << "the typed caption is not on the composer";

  ASSERT_EQ(x_.RequestClose(w_.Id()), 1);
  EXPECT_EQ(game.Wait(60000), 0) << Log();
}

}  // namespace
