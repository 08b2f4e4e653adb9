// Presentation to the headless window, 1:1 and scaled, and the display modes.
#include <gtest/gtest.h>

#include <algorithm>

#include "graphics/DisplayScaling.h"
#include "graphics/Graphics.h"
#include "platform/Display.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

// Pixel colour naming its own frame position.
u32 Coded(i32 x, i32 y) { return 0x00800000u | (u32(y) << 12) | u32(x); }

class PresentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedScaling = DisplayScaling;
    plat::headless::ResetWindow();
    plat::headless::SetScreenSize(1920, 1080);
    plat::WindowSpec spec;
    spec.proc = plat::DefaultWindowProc;
    window = plat::WindowCreate(spec);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(g.Init(window), 1);
    for (i32 y = 0; y < 600; ++y)
      for (i32 x = 0; x < 800; ++x) g.backBuffer.bits[y * 800 + x] = Coded(x, y);
  }

  void TearDown() override {
    g.Release();
    plat::headless::ResetWindow();
    DisplayScaling = savedScaling;
  }

  // Scaling as the entry computes it for a 1920 x 1080 screen.
  static void EnableScaling() {
    DisplayScaling.enabled = 1;
    DisplayScaling.stretchMode = static_cast<i32>(plat::StretchMode::ColorOnColor);
    DisplayScaling.scale = 1.8;
    DisplayScaling.scaledWidth = 1440;
    DisplayScaling.xOffset = 240;
    DisplayScaling.screenHeight = 1080;
  }

  static u32 Client(i32 x, i32 y) {
    const plat::Bitmap& b = plat::headless::ClientPixels();
    return b.bits[y * b.width + x];
  }

  static void ClearClient() {
    const plat::Bitmap& b = plat::headless::ClientPixels();
    std::fill(b.bits, b.bits + b.width * b.height, 0u);
  }

  // The bounding box of the non-black client pixels; all zero when none.
  static Rect Drawn() {
    const plat::Bitmap& b = plat::headless::ClientPixels();
    Rect r{b.width, b.height, 0, 0};
    for (i32 y = 0; y < b.height; ++y)
      for (i32 x = 0; x < b.width; ++x)
        if (b.bits[y * b.width + x]) {
          r.left = std::min(r.left, x);
          r.top = std::min(r.top, y);
          r.right = std::max(r.right, x + 1);
          r.bottom = std::max(r.bottom, y + 1);
        }
    return r.right ? r : Rect{};
  }

  DisplayScalingValues savedScaling;
  plat::Window* window = nullptr;
  Graphics g;
};

void ExpectRect(const Rect& got, const Rect& want) {
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.right, want.right);
  EXPECT_EQ(got.bottom, want.bottom);
}

// 1:1: the source rectangle's top-left goes to the destination's top-left
// with the destination's size, in the window and in the fixed full screen,
// whatever the scaling setting says.
TEST_F(PresentTest, OneToOneCopiesTheSourceRectangle) {
  struct Case {
    const char* name;
    bool scalingEnabled;
    i32 mode;
  };
  const Case cases[] = {{"window", false, 0}, {"window, scaling set", true, 0}, {"fixed full screen", false, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DisplayScaling.enabled = 0;
    ASSERT_EQ(g.SetDisplayMode(c.mode), 1);
    if (c.scalingEnabled) EnableScaling();
    ASSERT_EQ(plat::ClientWidth(window), 800);
    ClearClient();
    const Rect dst{100, 50, 140, 70};
    const Rect src{300, 400, 999, 999};  // only its top-left matters
    ASSERT_EQ(g.Present(&dst, &g.backBuffer, &src), 1);
    ExpectRect(Drawn(), dst);
    EXPECT_EQ(Client(100, 50), Coded(300, 400));
    EXPECT_EQ(Client(139, 69), Coded(339, 419));

    ASSERT_EQ(g.PresentBackBuffer(), 1);
    EXPECT_EQ(Client(0, 0), Coded(0, 0));
    EXPECT_EQ(Client(799, 599), Coded(799, 599));
    DisplayScaling = savedScaling;
    ASSERT_EQ(g.SetDisplayMode(0), 1);
  }
}

// Scaled full screen: every edge is scaled and truncated on its own, so
// s = 1.8 and o = 240 put (100, 50, 101, 51) on (420, 90, 421, 91).
TEST_F(PresentTest, ScaledFullScreenTruncatesEachEdge) {
  EnableScaling();
  ASSERT_EQ(g.SetDisplayMode(1), 1);
  ASSERT_EQ(plat::ClientWidth(window), 1920);
  ASSERT_EQ(plat::ClientHeight(window), 1080);
  struct Case {
    Rect frame;
    Rect screen;
  };
  const Case cases[] = {
      {{100, 50, 101, 51}, {420, 90, 421, 91}},
      {{0, 0, 800, 600}, {240, 0, 1680, 1080}},
      {{1, 1, 2, 2}, {241, 1, 243, 3}},  // 1.8 -> 1, 3.6 -> 3
      {{797, 3, 800, 4}, {1674, 5, 1680, 7}},
  };
  for (const Case& c : cases) {
    ClearClient();
    ASSERT_EQ(g.Present(&c.frame, &g.backBuffer, &c.frame), 1);
    SCOPED_TRACE(testing::Message() << c.frame.left << "," << c.frame.top);
    ExpectRect(Drawn(), c.screen);
  }
  // The scaled frame shows the frame's content (nearest neighbour here).
  ASSERT_EQ(g.PresentBackBuffer(), 1);
  EXPECT_EQ(Client(240, 0), Coded(0, 0));
  EXPECT_EQ(Client(1679, 1079), Coded(799, 599));
  EXPECT_EQ(Client(239, 500), 0u);
  EXPECT_EQ(Client(1680, 500), 0u);
}

// Rectangles that meet on the frame meet on the screen: presenting a frame
// row one pixel at a time leaves no gap and no overlap.
TEST_F(PresentTest, ScaledRectanglesMeetWithoutGaps) {
  EnableScaling();
  DisplayScaling.scale = 1.28;  // a 1366 x 768 screen
  DisplayScaling.scaledWidth = 1024;
  DisplayScaling.xOffset = 171;
  plat::headless::SetScreenSize(1366, 768);
  ASSERT_EQ(g.SetDisplayMode(1), 1);
  for (i32 x = 0; x < 800; ++x) {
    const Rect r{x, 10, x + 1, 11};
    ASSERT_EQ(g.Present(&r, &g.backBuffer, &r), 1) << x;
  }
  // Row 10 spans trunc(12.8) = 12 .. trunc(14.08) = 14 on the screen.
  ExpectRect(Drawn(), Rect{171, 12, 171 + 1024, 14});
  for (i32 sx = 171; sx < 171 + 1024; ++sx) {
    // Screen column sx belongs to the frame column whose scaled edges hold it.
    i32 fx = 0;
    while (static_cast<i32>((fx + 1) * 1.28) + 171 <= sx) ++fx;
    ASSERT_EQ(Client(sx, 12), Coded(fx, 10)) << sx;
  }
}

TEST_F(PresentTest, PresentRefusesMissingArguments) {
  const Rect r{0, 0, 10, 10};
  EXPECT_EQ(g.Present(nullptr, &g.backBuffer, &r), 0);
  EXPECT_EQ(g.Present(&r, nullptr, &r), 0);
  EXPECT_EQ(g.Present(&r, &g.backBuffer, nullptr), 0);
  Surface empty;
  EXPECT_EQ(g.Present(&r, &empty, &r), 0);
  Graphics noWindow;
  ASSERT_EQ(noWindow.Init(nullptr), 1);
  EXPECT_EQ(noWindow.Present(&r, &noWindow.backBuffer, &r), 0);
  plat::WindowDestroy(window);
  EXPECT_EQ(g.PresentBackBuffer(), 0);
}

TEST_F(PresentTest, DisplayModesFollowTheScalingSetting) {
  // Full screen without scaling: the display appears switched to 800 x 600.
  ASSERT_EQ(g.SetDisplayMode(1), 1);
  EXPECT_EQ(g.displayMode, 1);
  EXPECT_EQ(plat::GetDisplayMode(window), plat::DisplayMode::Fixed800x600);
  EXPECT_EQ(plat::ScreenWidth(window), 800);
  EXPECT_EQ(g.SetDisplayMode(1), 1);  // already set: nothing happens
  EXPECT_EQ(plat::GetDisplayMode(window), plat::DisplayMode::Fixed800x600);
  ASSERT_EQ(g.SetDisplayMode(0), 1);
  EXPECT_EQ(g.displayMode, 0);
  EXPECT_EQ(plat::GetDisplayMode(window), plat::DisplayMode::Windowed);

  // With scaling: a borderless window over the desktop; any non-zero mode
  // counts as full screen.
  EnableScaling();
  ASSERT_EQ(g.SetDisplayMode(2), 1);
  EXPECT_EQ(g.displayMode, 1);
  EXPECT_EQ(plat::GetDisplayMode(window), plat::DisplayMode::ScaledFull);
  EXPECT_EQ(plat::ClientWidth(window), 1920);

  // Release leaves full screen.
  g.Release();
  EXPECT_EQ(plat::GetDisplayMode(window), plat::DisplayMode::Windowed);
}

TEST_F(PresentTest, RefusedSwitchChangesNothing) {
  plat::WindowDestroy(window);
  EXPECT_EQ(g.SetDisplayMode(1), 0);
  EXPECT_EQ(g.displayMode, 0);
  EXPECT_EQ(g.SetDisplayMode(0), 1);  // the mode already set
}

}  // namespace
