// The end roll on its own: when the roll is over (its time, a short roll, the
// fade, the clock's wrap), which presses start the fade, the rows and
// columns that stand in the frame, the fade's levels, and its pictures' life
// cycle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EndRollPictures.h"
#include "GameFolder.h"
#include "ShownPixel.h"
#include "graphics/Graphics.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"
#include "screens/EndRoll.h"

namespace {

namespace hl = plat::headless;

class EndRollTest : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::ResetWindow();
    hl::SetTime(1000);
    folder = std::make_unique<GameFolder>();
    plat::WindowSpec spec;
    spec.proc = plat::DefaultWindowProc;
    window = plat::WindowCreate(spec);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(graphics.Init(window), 1);
  }
  void TearDown() override {
    roll.Release();
    graphics.Release();
    hl::ResetWindow();
    folder.reset();
  }

  // Writes a roll of that size and begins it at clock `now`.
  int Begin(u32 width, u32 height, u32 now = 1000) {
    EXPECT_EQ(folder->WriteSystemPictureEntries(EndRollSystemPictureEntries(width, height)), 1);
    hl::SetTime(now);
    EndRollParams params;
    params.window = window;
    params.graphics = &graphics;
    return roll.Begin(&params);
  }
  // One frame: the clock moves 16 ms, then the update.
  int Frame() {
    hl::AdvanceTime(16);
    return roll.Update();
  }
  static u32 Shown(i32 x, i32 y) { return ShownPixel(x, y); }

  std::unique_ptr<GameFolder> folder;
  plat::Window* window = nullptr;
  Graphics graphics;
  EndRoll roll;
};

// Each channel as a constant-alpha blit over black leaves it: 5-bit weights.
u32 OverBlack(u32 s, i32 alpha) {
  const u32 a = u32(alpha) >> 3;
  u32 out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= (((s >> shift & 0xFF) * a) >> 5) << shift;
  return out;
}

TEST_F(EndRollTest, TheRollIsOverWhenItsTimeIsUpAlsoAcrossTheClocksWrap) {
  struct Case {
    const char* what;
    u32 height;
    u32 start;    // the clock at Begin
    u32 elapsed;  // ms from Begin to the update
    i32 offset;   // the row at the top after the update
    int over;
  };
  // clang-format off
  const Case cases[] = {
    {"exactly the frame's height", 600, 1000, 16, 0, 1},
    {"shorter than the frame", 500, 1000, 16, 0, 1},
    {"half way", 1860, 1000, 63000, 630, 0},
    {"a millisecond before the end", 1860, 1000, 125999, 1259, 0},
    {"at the end", 1860, 1000, 126000, 1260, 1},
    {"long after the end", 1860, 1000, 4000000, 1260, 1},
    // start + 126000 wraps below the start: the end computed as a clock value
    // would be over at the first frame.
    {"the end past the wrap, first frame", 1860, 0xFFFF0000u, 16, 0, 0},
    {"the end past the wrap, half way", 1860, 0xFFFF0000u, 63000, 630, 0},
    {"the end past the wrap, at the end", 1860, 0xFFFF0000u, 126000, 1260, 1},
    {"the clock wraps half way", 1860, 0u - 63000u, 63000, 630, 0},
    {"the clock wraps, before the end", 1860, 0u - 63000u, 125999, 1259, 0},
    {"the clock wraps, at the end", 1860, 0u - 63000u, 126000, 1260, 1},
  };
  // clang-format on
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(Begin(400, c.height, c.start), 1);
    EXPECT_EQ(roll.distance, i32(c.height) - 600);
    hl::SetTime(c.start + c.elapsed);
    EXPECT_EQ(roll.Update(), c.over);
    if (c.height > 600) {
      EXPECT_EQ(roll.offset, c.offset);
    }
  }
}

TEST_F(EndRollTest, OnlyAPressAfterTheFirst120FramesStartsTheFadeAndOnlyOnce) {
  ASSERT_EQ(Begin(400, 1860), 1);
  for (int i = 0; i < 120; ++i) ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(roll.StartFade(), 0) << "frame 120";
  EXPECT_EQ(roll.fading, 0);
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(roll.StartFade(), 1) << "frame 121";
  EXPECT_EQ(roll.fading, 1);
  EXPECT_EQ(roll.fadeCountdown, 128);
  ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(roll.StartFade(), 0) << "a press during the fade";
  EXPECT_EQ(roll.fadeCountdown, 127);
}

TEST_F(EndRollTest, TheFadeShows128FramesFromAlpha254ToNothingWhileTheRollMovesOn) {
  ASSERT_EQ(Begin(400, 1860), 1);
  for (int i = 0; i < 121; ++i) ASSERT_EQ(Frame(), 0);
  ASSERT_EQ(roll.StartFade(), 1);
  i32 lastOffset = roll.offset;
  for (int shown = 1; shown <= 128; ++shown) {
    ASSERT_EQ(Frame(), 0) << "fade frame " << shown;
    ASSERT_EQ(roll.Draw(), 1);
    const i32 alpha = 256 - 2 * shown;
    EXPECT_EQ(Shown(200, 0), OverBlack(EndRollPixel(0, roll.offset), alpha)) << "fade frame " << shown;
    EXPECT_EQ(Shown(599, 599), OverBlack(EndRollPixel(399, roll.offset + 599), alpha)) << "fade frame " << shown;
    EXPECT_GE(roll.offset, lastOffset);
    lastOffset = roll.offset;
  }
  EXPECT_GT(lastOffset, 0);
  EXPECT_EQ(Shown(400, 300), 0u) << "the last frame of the fade is black";
  EXPECT_EQ(Frame(), 1) << "the fade ends at its 129th update";
}

TEST_F(EndRollTest, AFadeStartedLateIsCutShortWhenTheTimeRunsOut) {
  ASSERT_EQ(Begin(400, 1860), 1);
  for (int i = 0; i < 121; ++i) ASSERT_EQ(Frame(), 0);
  hl::SetTime(1000 + 126000 - 100);
  ASSERT_EQ(roll.StartFade(), 1);
  for (int i = 0; i < 6; ++i) ASSERT_EQ(Frame(), 0);
  EXPECT_EQ(Frame(), 1) << "126 s are up with most of the fade still to run";
  EXPECT_GT(roll.fadeCountdown, 100);
}

TEST_F(EndRollTest, TheRollsWholeWidthIsCentredOnBlackOrCutAtBothEdges) {
  struct Case {
    u32 width;
    i32 left;  // where the roll's column 0 stands in the frame
  };
  const Case cases[] = {{400, 200}, {800, 0}, {1000, -100}, {801, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    ASSERT_EQ(Begin(c.width, 1860), 1);
    hl::SetTime(1000 + 63000);
    ASSERT_EQ(roll.Update(), 0);
    ASSERT_EQ(roll.Draw(), 1);
    for (i32 x : {0, 199, 200, 399, 400, 599, 600, 799})
      for (i32 y : {0, 299, 599}) {
        const i32 column = x - c.left;
        const u32 expected = column >= 0 && column < i32(c.width) ? EndRollPixel(column, 630 + y) : 0;
        EXPECT_EQ(Shown(x, y), expected) << x << "," << y;
      }
  }
}

TEST_F(EndRollTest, PicturesLiveFromBeginToReleaseAndNothingIsDrawnWithout) {
  EXPECT_EQ(roll.Draw(), 0) << "before Begin";
  EXPECT_EQ(roll.StartFade(), 0) << "before Begin";

  ASSERT_EQ(Begin(400, 1860), 1);
  EXPECT_NE(graphics.FindImage(kEndRollKey), nullptr);
  EXPECT_NE(graphics.FindImage(kEndRollWorkKey), nullptr);
  EXPECT_EQ(graphics.FindImage(kEndRollKey)->slot.surface.height, 1860);
  // A second Begin replaces the pictures of the first.
  ASSERT_EQ(Begin(400, 700), 1);
  EXPECT_EQ(roll.distance, 100);
  EXPECT_EQ(graphics.FindImage(kEndRollKey)->slot.surface.height, 700);
  roll.Release();
  EXPECT_EQ(graphics.FindImage(kEndRollKey), nullptr);
  EXPECT_EQ(graphics.FindImage(kEndRollWorkKey), nullptr);
  EXPECT_EQ(roll.Draw(), 0) << "after Release";

  EndRollParams params;
  EXPECT_EQ(roll.Begin(nullptr), 0);
  EXPECT_EQ(roll.Begin(&params), 0) << "no window, no graphics";
  params.window = window;
  EXPECT_EQ(roll.Begin(&params), 0) << "no graphics";
  // An archive without entry 27.
  ASSERT_EQ(folder->WriteSystemPictures(), 1);
  params.graphics = &graphics;
  EXPECT_EQ(roll.Begin(&params), 0);
  roll.Release();
  EXPECT_EQ(graphics.FindImage(kEndRollWorkKey), nullptr) << "a failed Begin's pictures go with Release";
}

}  // namespace
