// The screens' shared pieces: hit rectangles, fades, the pulse and sliders.
#include "graphics/Widgets.h"

#include <gtest/gtest.h>

namespace {

// All four edges are inclusive, so {10, 20, 30, 40} still holds the point (30, 40). The
// coordinates are 64-bit, which keeps 0xFFFFFFFF a large positive number instead of turning it
// into -1.
TEST(PointInRect, EdgesCountAndOutsideDoesNot) {
  const Rect r{10, 20, 30, 40};
  struct Case {
    i64 x, y;
    bool inside;
  };
  const Case cases[] = {{10, 20, true},  {30, 40, true},  {20, 30, true},  {9, 30, false},           {31, 30, false},
                        {20, 19, false}, {20, 41, false}, {-1, 30, false}, {0xFFFFFFFFll, 30, false}};
  for (const Case& c : cases) EXPECT_EQ(PointInRect(r, c.x, c.y), c.inside) << c.x << "," << c.y;
}

TEST(FadeLevel, LevelsAtTheStartMiddleAndEndOfA300MsFade) {
  struct Case {
    u32 start, now;
    i32 level;
  };
  const Case cases[] = {
      {1000, 1000, 0},
      {1000, 1150, 127},
      {1000, 1300, 255},
      {1000, 1600, 255},
      {0xFFFFFF00u, 0xFFFFFF00u + 150, 127},
      {0xFFFFFF00u, 0xFFFFFF00u + 300, 255},
  };
  // For the late start, c.start + 300 wraps round to 44 while the midpoint is still below the
  // wrap. Comparing raw times would take the fade as already over, so the level has to come from
  // unsigned differences.
  for (const Case& c : cases) EXPECT_EQ(FadeLevel(c.start, c.start + 300, c.now), c.level) << c.start << " " << c.now;
  // Start equals end here, so the length is zero and the full level must come out without a
  // division.
  EXPECT_EQ(FadeLevel(0, 0, 12345), 255) << "a fade cut short";
}

TEST(DegreeSines, ZeroNinetyAndTheTableEnd) {
  const float* sine = DegreeSines();
  EXPECT_EQ(sine[0], 0.0f);
  EXPECT_NEAR(sine[90], 1.0f, 1e-6f);
  EXPECT_NEAR(sine[180], 0.0f, 1e-5f);
  EXPECT_NEAR(sine[270], -1.0f, 1e-6f);
  EXPECT_NEAR(sine[449], 1.0f, 1e-3f);
}

// The counter times four indexes the sine table, and the product with the full alpha is cut, not
// rounded: 0.9994 * 255 = 254.8 gives 254.
TEST(Pulse, AlphaIsTheSineOfFourTimesTheCounterTruncated) {
  EXPECT_EQ(PulseAlpha(0, 255), 0);
  EXPECT_EQ(PulseAlpha(22, 255), 254);  // sin 88 degrees
  EXPECT_EQ(PulseAlpha(22, 128), 127);
  EXPECT_EQ(PulseAlpha(30, 255), 220);  // sin 120 degrees = 0.866
  EXPECT_EQ(PulseAlpha(44, 255), 17);   // sin 176 degrees
  EXPECT_EQ(PulseAlpha(-1, 255), 0);
  EXPECT_EQ(PulseAlpha(113, 255), 0) << "past the table";
  i32 counter = 43;
  AdvancePulse(&counter);
  EXPECT_EQ(counter, 44);
  AdvancePulse(&counter);
  EXPECT_EQ(counter, 0) << "the counter runs 0..44";
}

// Whole steps of (x - left) / 8, held to 0..maximum: 299 gives 199 / 8 = 24.
TEST(SliderLevel, EightPixelsALevelAndTheFullLevelAtTheRightEdge) {
  struct Case {
    i32 x, level;
  };
  // A slider from 100 to 300 with levels 0..25.
  const Case cases[] = {{-32768, 0}, {99, 0},   {100, 0},  {107, 0},   {108, 1},
                        {299, 24},   {300, 25}, {301, 25}, {32767, 25}};
  for (const Case& c : cases) EXPECT_EQ(SliderLevel(c.x, 100, 300, 25), c.level) << c.x;
  EXPECT_EQ(SliderLevel(299, 100, 300, 30), 24) << "short of the right edge the steps count";
}

}  // namespace
