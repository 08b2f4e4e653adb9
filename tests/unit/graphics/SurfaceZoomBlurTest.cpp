// Zooms (bilinear and area-averaging) and the 5x5 blur.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "SurfaceFixtures.h"

using namespace surfacetest;

namespace {

u32 Sentinel(i32, i32) { return kSentinel; }

// ---------------------------------------------------------------------------
// Zoom

TEST(SurfaceZoomBilinear, DoubleSizeInterpolatesBetweenNeighbours) {
  // Blue of a 4 x 2 source; at scale 2 centred on (2, 1) the window is the
  // source's size: u = i / 2 for i = -2..1, v = j / 2 for j = -1..0.
  const u32 blue[2][4] = {{0, 100, 200, 50}, {40, 60, 80, 100}};
  auto src = Make(4, 2, [&](i32 x, i32 y) { return blue[y][x]; });
  auto dst = Make(4, 2, [](i32, i32) { return 0xEE000000u; });
  Point centre{2, 1};
  ASSERT_EQ(Surface::ZoomBilinear(dst.get(), src.get(), &centre, 2.0, 2.0), 1);
  // Row 0 samples halfway between source rows 0 and 1; row 1 is source row 1
  // (the row below it lies outside and weighs nothing).
  const u32 expected[2][4] = {{80, 110, 140, 107}, {60, 70, 80, 90}};
  for (i32 y = 0; y < 2; ++y)
    for (i32 x = 0; x < 4; ++x) EXPECT_EQ(At(*dst, x, y), 0xEE000000u | expected[y][x]) << Where(x, y);
}

TEST(SurfaceZoomBilinear, NeighboursOutsideTheSourceAreBlack) {
  // Scale 0.8 across a 4-wide source: i = -2 gives u = -2.5, outside the
  // window, so column 0 is left alone; i = 1 gives u = 1.25, a quarter of the
  // way from column 3 to the black column beyond it.
  auto src = Make(4, 2, [](i32, i32) { return Px(200, 100, 50); });
  auto dst = Make(4, 2, [](i32, i32) { return 0xEE000000u; });
  Point centre{2, 1};
  ASSERT_EQ(Surface::ZoomBilinear(dst.get(), src.get(), &centre, 0.8, 1.0), 1);
  for (i32 y = 0; y < 2; ++y) {
    EXPECT_EQ(At(*dst, 0, y), 0xEE000000u) << Where(0, y);
    EXPECT_EQ(At(*dst, 1, y), 0xEE000000u | Px(200, 100, 50)) << Where(1, y);
    EXPECT_EQ(At(*dst, 2, y), 0xEE000000u | Px(200, 100, 50)) << Where(2, y);
    EXPECT_EQ(At(*dst, 3, y), 0xEE000000u | Px(150, 75, 37)) << Where(3, y);
  }
  u32 p[4];
  Surface::Sample2x2(src.get(), 3, 1, p);
  EXPECT_EQ(p[0], Px(200, 100, 50));
  EXPECT_EQ(p[1], 0u);
  EXPECT_EQ(p[2], 0u);
  EXPECT_EQ(p[3], 0u);
  Surface::Sample2x2(src.get(), -1, 0, p);
  EXPECT_EQ(p[0], 0u);
  EXPECT_EQ(p[1], 0u);
  EXPECT_EQ(p[2], Px(200, 100, 50));
  EXPECT_EQ(p[3], Px(200, 100, 50));
}

TEST(SurfaceZoomStretch, ThumbnailFillsTheCentredRectangleOnly) {
  auto src = Make(800, 600, [](i32, i32) { return Px(90, 60, 30); });
  auto dst = Make(400, 300, Sentinel);
  Point centre{200, 150};
  ASSERT_EQ(Surface::ZoomStretch(dst.get(), src.get(), &centre, 0.2, 0.2), 1);
  // 160 x 120 at (200 - 80, 150 - 60).
  for (i32 y = 0; y < 300; ++y)
    for (i32 x = 0; x < 400; ++x) {
      const bool inside = x >= 120 && x < 280 && y >= 90 && y < 210;
      ASSERT_EQ(At(*dst, x, y), inside ? Px(90, 60, 30) : kSentinel) << Where(x, y);
    }
}

TEST(SurfaceZoom, FallsBackToBilinearWhenTheStretchHasNoSize) {
  // 800 x 0.001 truncates to an empty stretch; the bilinear path then writes
  // the single sample at the centre.
  auto src = Make(800, 600, Coded);
  auto dst = Make(20, 20, Sentinel);
  Point centre{10, 10};
  ASSERT_EQ(Surface::Zoom(dst.get(), src.get(), &centre, 0.001, 0.001), 1);
  for (i32 y = 0; y < 20; ++y)
    for (i32 x = 0; x < 20; ++x) {
      const u32 expect = x == 10 && y == 10 ? (Coded(400, 300) & 0xFFFFFF) | (kSentinel & 0xFF000000) : kSentinel;
      ASSERT_EQ(At(*dst, x, y), expect) << Where(x, y);
    }
}

TEST(SurfaceZoom, RefusesMissingArguments) {
  auto src = Make(8, 8, Coded);
  auto dst = Make(8, 8);
  Surface empty;
  Point centre{4, 4};
  using ZoomFn = int (*)(Surface*, const Surface*, const Point*, double, double);
  for (ZoomFn zoom : {&Surface::Zoom, &Surface::ZoomStretch, &Surface::ZoomBilinear}) {
    EXPECT_EQ(zoom(dst.get(), nullptr, &centre, 1.0, 1.0), 0);
    EXPECT_EQ(zoom(dst.get(), &empty, &centre, 1.0, 1.0), 0);
    EXPECT_EQ(zoom(dst.get(), src.get(), nullptr, 1.0, 1.0), 0);
    EXPECT_EQ(zoom(nullptr, src.get(), &centre, 1.0, 1.0), 0);
  }
}

struct ScaleCase {
  const char* name;
  double sx;
  double sy;
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

const ScaleCase kBadScales[] = {
    {"NaNX", kNaN, 1.0},         {"NaNY", 1.0, kNaN},        {"InfinityX", kInf, 1.0},
    {"InfinityY", 0.5, kInf},    {"MinusInfinity", -kInf, 1.0}, {"ZeroX", 0.0, 1.0},
    {"ZeroY", 1.0, 0.0},         {"MinusZero", -0.0, 1.0},   {"NegativeX", -0.5, 1.0},
    {"NegativeBoth", -2.0, -2.0},
};

class SurfaceZoomScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(SurfaceZoomScale, FailsAndDrawsNothing) {
  const ScaleCase& c = GetParam();
  auto src = Make(16, 12, Coded);
  auto dst = Make(16, 12, Sentinel);
  Point centre{8, 6};
  EXPECT_EQ(Surface::Zoom(dst.get(), src.get(), &centre, c.sx, c.sy), 0);
  EXPECT_EQ(Surface::ZoomStretch(dst.get(), src.get(), &centre, c.sx, c.sy), 0);
  EXPECT_EQ(Surface::ZoomBilinear(dst.get(), src.get(), &centre, c.sx, c.sy), 0);
  for (i32 y = 0; y < 12; ++y)
    for (i32 x = 0; x < 16; ++x) ASSERT_EQ(At(*dst, x, y), kSentinel) << Where(x, y);
}

INSTANTIATE_TEST_SUITE_P(Invalid, SurfaceZoomScale, testing::ValuesIn(kBadScales),
                         [](const testing::TestParamInfo<ScaleCase>& info) { return info.param.name; });

TEST(SurfaceZoom, HugeScalesDoNotOverflow) {
  auto src = Make(16, 12, Coded);
  auto dst = Make(16, 12, Sentinel);
  Point centre{8, 6};
  // Too large for a stretch; the bilinear window shows the one source pixel
  // around the centre.
  EXPECT_EQ(Surface::ZoomStretch(dst.get(), src.get(), &centre, 1e300, 1e300), 0);
  EXPECT_EQ(Surface::ZoomBilinear(dst.get(), src.get(), &centre, 1e300, 1e300), 1);
  EXPECT_EQ(At(*dst, 8, 6) & 0xFFFFFF, Coded(8, 6) & 0xFFFFFF);
  EXPECT_EQ(Surface::ZoomBilinear(dst.get(), src.get(), &centre, 1e-300, 1e-300), 1);
}

// ---------------------------------------------------------------------------
// Blur

// Blue = 4 x^2, green = 5 y^2, red = 255 on the squares where x + y is even;
// X = 0xC3 everywhere. 8 x 7 pixels.
u32 BlurPattern(i32 x, i32 y) { return Px((x + y) % 2 == 0 ? 255 : 0, 5 * y * y, 4 * x * x, 0xC3); }

struct BlurPoint {
  const char* name;
  i32 x, y;
  u32 r, g, b;  // window sums divided by the pixel count, by hand
};

const BlurPoint kBlurPoints[] = {
    {"CornerNinePixels", 0, 0, 141, 8, 6},
    {"NextToCornerTwelve", 1, 0, 127, 8, 14},
    {"TopEdgeFifteen", 3, 0, 119, 8, 44},
    {"LeftEdgeFifteen", 0, 3, 119, 55, 6},
    {"InnerTwentyFive", 3, 3, 132, 55, 44},
    {"InnerNearCornerSixteen", 6, 5, 127, 107, 126},
    {"BottomRightCornerNine", 7, 6, 113, 128, 146},
};

class SurfaceBlur : public testing::TestWithParam<BlurPoint> {};

TEST_P(SurfaceBlur, AveragesTheClippedWindow) {
  const BlurPoint& p = GetParam();
  auto s = Make(8, 7, BlurPattern);
  ASSERT_EQ(Surface::Blur5x5(s.get()), 1);
  EXPECT_EQ(At(*s, p.x, p.y), Px(p.r, p.g, p.b, 0xC3));
}

INSTANTIATE_TEST_SUITE_P(Counts, SurfaceBlur, testing::ValuesIn(kBlurPoints),
                         [](const testing::TestParamInfo<BlurPoint>& info) { return info.param.name; });

// The definition, pixel by pixel, for surfaces of every awkward size.
u32 BlurredByDefinition(const std::vector<u32>& in, i32 w, i32 h, i32 x, i32 y) {
  u32 sum[3] = {0, 0, 0}, count = 0;
  for (i32 yy = std::max(y - 2, 0); yy <= std::min(y + 2, h - 1); ++yy)
    for (i32 xx = std::max(x - 2, 0); xx <= std::min(x + 2, w - 1); ++xx, ++count)
      for (int c = 0; c < 3; ++c) sum[c] += (in[yy * w + xx] >> (8 * c)) & 0xFF;
  return (sum[0] / count) | (sum[1] / count) << 8 | (sum[2] / count) << 16 | (in[y * w + x] & 0xFF000000u);
}

TEST(SurfaceBlur, MatchesTheWindowMeanForEverySize) {
  std::mt19937 random(7);
  struct Size {
    i32 w, h;
  };
  for (Size size : {Size{1, 1}, Size{2, 3}, Size{3, 2}, Size{4, 4}, Size{5, 5}, Size{6, 9}, Size{13, 7},
                    Size{1, 12}, Size{17, 1}, Size{33, 6}, Size{40, 9}}) {
    std::vector<u32> in(size_t(size.w) * size.h);
    for (u32& p : in) p = random();
    auto s = Make(size.w, size.h, [&](i32 x, i32 y) { return in[y * size.w + x]; });
    ASSERT_EQ(Surface::Blur5x5(s.get()), 1);
    for (i32 y = 0; y < size.h; ++y)
      for (i32 x = 0; x < size.w; ++x)
        ASSERT_EQ(At(*s, x, y), BlurredByDefinition(in, size.w, size.h, x, y))
            << size.w << " x " << size.h << " " << Where(x, y);
  }
}

}  // namespace
