// Pixel buffers: exact copies with clipping and the two stretches.
#include <gtest/gtest.h>

#include <memory>

#include "platform/Bitmap.h"

namespace {

// Lets unique_ptr hand the buffer back through BitmapRelease, the counterpart of BitmapCreate,
// even when an ASSERT leaves the test early.
struct Release {
  void operator()(plat::Bitmap* b) const { plat::BitmapRelease(b); }
};
using BitmapPtr = std::unique_ptr<plat::Bitmap, Release>;

// The pointer is empty when BitmapCreate refuses the size. Callers that go straight to the pixels
// must therefore pass sizes it accepts.
BitmapPtr Make(i32 w, i32 h) { return BitmapPtr(plat::BitmapCreate(w, h)); }

// Every pixel says where it came from; the X byte is set so that copying all
// four bytes is visible.
u32 Coded(i32 x, i32 y) { return 0xA5000000u | static_cast<u32>(y) << 8 | static_cast<u32>(x); }

// Rows follow each other without padding, so pixel (x, y) sits at y * w + x. Codes stay distinct
// while x is below 256, as y starts at bit 8.
BitmapPtr CodedBitmap(i32 w, i32 h) {
  BitmapPtr b = Make(w, h);
  for (i32 y = 0; y < h; ++y)
    for (i32 x = 0; x < w; ++x) b->bits[y * w + x] = Coded(x, y);
  return b;
}

// Packs a pixel as 0xXXRRGGBB, with blue in the lowest byte. The X byte comes last in the
// arguments because it is usually left at 0.
u32 Px(u8 r, u8 g, u8 b, u8 x = 0) { return static_cast<u32>(x) << 24 | static_cast<u32>(r) << 16 | g << 8 | b; }

// The last size asks for 2^60 pixels. Multiplied in 32 bits that wraps to 0, so the size check has
// to use wider arithmetic or test the limits first.
TEST(BitmapCreate, ZeroFilledAndRefusesBadSizes) {
  BitmapPtr b = Make(3, 2);
  ASSERT_TRUE(b);
  EXPECT_EQ(b->width, 3);
  EXPECT_EQ(b->height, 2);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(b->bits[i], 0u);
  EXPECT_FALSE(Make(0, 5));
  EXPECT_FALSE(Make(5, -1));
  EXPECT_FALSE(Make(1 << 30, 1 << 30));
  // Called directly because unique_ptr skips its deleter for a null pointer and would not exercise
  // this case.
  plat::BitmapRelease(nullptr);
}

// Right and bottom are exclusive. A rectangle of four zeros means that no destination pixel may
// change.
struct CopyCase {
  const char* name;
  i32 dx, dy, w, h, sx, sy;
  // The rectangle of the destination that must change, and the source pixel
  // that lands on its top-left corner.
  i32 left, top, right, bottom, fromX, fromY;
};

TEST(BitmapCopy, ClipsAgainstBothBitmaps) {
  // What is cut from the left or top on one side moves the start on the other. A copy to (-1, -2)
  // loses one column and two rows, so source pixel (1, 2) lands on (0, 0) and 3 by 2 pixels
  // remain. In the huge case the right edge is -2147483648 + 2147483647 = -1, outside the bitmap,
  // but shifting the source by the same offset would overflow 32 bits.
  const CopyCase cases[] = {
      {"whole", 0, 0, 4, 4, 0, 0, 0, 0, 4, 3, 0, 0},
      {"inside", 1, 1, 2, 1, 2, 3, 1, 1, 3, 2, 2, 3},
      {"past destination right and bottom", 3, 2, 4, 4, 0, 0, 3, 2, 5, 3, 0, 0},
      {"negative destination", -1, -2, 4, 4, 0, 0, 0, 0, 3, 2, 1, 2},
      {"negative source", 0, 0, 4, 4, -1, -2, 1, 2, 4, 3, 0, 0},
      {"past source right", 0, 0, 4, 4, 3, 0, 0, 0, 1, 3, 3, 0},
      {"past source bottom", 1, 0, 2, 9, 0, 2, 1, 0, 3, 2, 0, 2},
      {"outside destination", 5, 0, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0},
      {"outside source", 0, 0, 2, 2, 4, 0, 0, 0, 0, 0, 0, 0},
      {"negative width", 0, 0, -2, 2, 0, 0, 0, 0, 0, 0, 0, 0},
      {"huge", -2147483647 - 1, 0, 2147483647, 2147483647, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    BitmapPtr src = CodedBitmap(4, 4);
    BitmapPtr dst = Make(5, 3);
    // Coded always puts 0xA5 in the top byte, so all ones cannot be mistaken for a copied pixel.
    for (int i = 0; i < 15; ++i) dst->bits[i] = 0xFFFFFFFFu;
    // The result is 1 even when clipping leaves nothing to copy.
    ASSERT_EQ(plat::BitmapCopy(dst.get(), c.dx, c.dy, c.w, c.h, src.get(), c.sx, c.sy), 1);
    for (i32 y = 0; y < 3; ++y) {
      for (i32 x = 0; x < 5; ++x) {
        bool inside = x >= c.left && x < c.right && y >= c.top && y < c.bottom;
        u32 expected = inside ? Coded(c.fromX + x - c.left, c.fromY + y - c.top) : 0xFFFFFFFFu;
        EXPECT_EQ(dst->bits[y * 5 + x], expected) << x << "," << y;
      }
    }
  }
}

// The first copy moves pixels down and right, the second back up and left, so neither fixed row
// order works for both. Going top-down in the first would overwrite the centre before it is read,
// and the last pixel would get Coded(0, 0) instead of Coded(1, 1).
TEST(BitmapCopy, OverlappingCopyWithinOneBitmap) {
  BitmapPtr b = CodedBitmap(3, 3);
  ASSERT_EQ(plat::BitmapCopy(b.get(), 1, 1, 2, 2, b.get(), 0, 0), 1);
  const u32 expected[9] = {Coded(0, 0), Coded(1, 0), Coded(2, 0), Coded(0, 1), Coded(0, 0),
                           Coded(1, 0), Coded(0, 2), Coded(0, 1), Coded(1, 1)};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(b->bits[i], expected[i]) << i;
  // Here the centre is both the first pixel read and the last one written, so going bottom-up
  // would lose it.
  ASSERT_EQ(plat::BitmapCopy(b.get(), 0, 0, 2, 2, b.get(), 1, 1), 1);
  EXPECT_EQ(b->bits[0], Coded(0, 0));
  EXPECT_EQ(b->bits[1], Coded(1, 0));
  EXPECT_EQ(b->bits[3], Coded(0, 1));
  EXPECT_EQ(b->bits[4], Coded(1, 1));
}

// A Bitmap that did not come from BitmapCreate is refused in the same way as a null pointer.
TEST(BitmapCopy, NullBitmapsFail) {
  BitmapPtr b = Make(2, 2);
  plat::Bitmap empty;
  EXPECT_EQ(plat::BitmapCopy(nullptr, 0, 0, 1, 1, b.get(), 0, 0), 0);
  EXPECT_EQ(plat::BitmapCopy(b.get(), 0, 0, 1, 1, nullptr, 0, 0), 0);
  EXPECT_EQ(plat::BitmapCopy(b.get(), 0, 0, 1, 1, &empty, 0, 0), 0);
}

// Both pixel lists run row by row. src may hold at most srcW * srcH entries, since the test copies
// all of it into the buffer, and expected needs dstW * dstH entries or the remaining pixels go
// unchecked.
struct StretchCase {
  const char* name;
  plat::StretchMode mode;
  i32 srcW, srcH;
  std::vector<u32> src;
  i32 dstW, dstH;
  i32 dx, dy, dw, dh, sx, sy, sw, sh;
  std::vector<u32> expected;  // the whole destination, which starts all 0x01010101
};

constexpr u32 kUntouched = 0x01010101u;

class Stretch : public ::testing::TestWithParam<StretchCase> {};

// Comparing the whole destination also catches writes outside the target rectangle, which would
// replace kUntouched.
TEST_P(Stretch, KnownAnswers) {
  const StretchCase& c = GetParam();
  BitmapPtr src = Make(c.srcW, c.srcH);
  BitmapPtr dst = Make(c.dstW, c.dstH);
  std::copy(c.src.begin(), c.src.end(), src->bits);
  std::fill(dst->bits, dst->bits + c.dstW * c.dstH, kUntouched);
  ASSERT_EQ(plat::BitmapStretch(dst.get(), c.dx, c.dy, c.dw, c.dh, src.get(), c.sx, c.sy, c.sw, c.sh, c.mode), 1);
  for (size_t i = 0; i < c.expected.size(); ++i) {
    EXPECT_EQ(dst->bits[i], c.expected[i]) << c.name << " pixel " << i << std::hex << " got " << dst->bits[i]
                                           << " want " << c.expected[i];
  }
}

using M = plat::StretchMode;
// The X byte is averaged like the colours. Bottom-left is 255 / 4 = 63.75, rounded to 64, and
// bottom-right is 11 / 4 = 2.75, rounded to 3.
const std::vector<u32> kBlocks4x4 = {
    // Four 2x2 blocks. Top-left averages to R 15, G 2.5 -> 3, B 254.75 -> 255, X 0.
    Px(0, 1, 255), Px(10, 2, 255), Px(100, 0, 0, 8), Px(100, 0, 0, 8),  //
    Px(20, 3, 255), Px(30, 4, 254), Px(100, 0, 0, 8), Px(100, 0, 0, 8),  //
    Px(0, 0, 0), Px(0, 0, 0), Px(1, 1, 1), Px(2, 2, 2),                  //
    Px(0, 0, 0), Px(255, 255, 255), Px(3, 3, 3), Px(5, 5, 5),            //
};

// Halftone weighs source pixels by coverage. From 3 to 2, each result spans 1.5 pixels, so the
// first green is (30 + 60 / 2) / 1.5 = 40. The other modes take the pixel under the result's
// centre: from 4 to 2 the centres fall at 1 and 3, which picks the second and fourth pixels.
// Clipping must not change the scale. In the last case the width stays 4 although two columns are
// visible, so both show the first source pixel.
INSTANTIATE_TEST_SUITE_P(
    Table, Stretch,
    ::testing::Values(
        StretchCase{"halftone 4x4 to 2x2 averages blocks", M::Halftone, 4, 4, kBlocks4x4, 2, 2, 0, 0, 2, 2, 0, 0, 4, 4,
                    {Px(15, 3, 255), Px(100, 0, 0, 8), Px(64, 64, 64), Px(3, 3, 3)}},
        StretchCase{"halftone clipped on the left", M::Halftone, 4, 4, kBlocks4x4, 1, 2, -1, 0, 2, 2, 0, 0, 4, 4,
                    {Px(100, 0, 0, 8), Px(3, 3, 3)}},
        StretchCase{"halftone of a source part", M::Halftone, 4, 4, kBlocks4x4, 1, 1, 0, 0, 1, 1, 2, 2, 2, 2,
                    {Px(3, 3, 3)}},
        StretchCase{"halftone 3 to 2 weighs by coverage", M::Halftone, 3, 1, {Px(0, 30, 0), Px(90, 60, 0), Px(255, 0, 3)},
                    2, 1, 0, 0, 2, 1, 0, 0, 3, 1, {Px(30, 40, 0), Px(200, 20, 2)}},
        StretchCase{"halftone 2 to 3 shares the middle", M::Halftone, 2, 1, {Px(0, 0, 0), Px(200, 100, 7)}, 3, 1, 0, 0, 3,
                    1, 0, 0, 2, 1, {Px(0, 0, 0), Px(100, 50, 4), Px(200, 100, 7)}},
        StretchCase{"halftone 1 to 3x2 repeats", M::Halftone, 1, 1, {Px(9, 8, 7, 6)}, 3, 2, 0, 0, 3, 2, 0, 0, 1, 1,
                    std::vector<u32>(6, Px(9, 8, 7, 6))},
        StretchCase{"halftone into the middle", M::Halftone, 1, 1, {Px(9, 8, 7)}, 3, 1, 1, 0, 1, 1, 0, 0, 1, 1,
                    {kUntouched, Px(9, 8, 7), kUntouched}},
        StretchCase{"nearest 2x1 to 4x2", M::ColorOnColor, 2, 1, {Px(1, 2, 3), Px(4, 5, 6)}, 4, 2, 0, 0, 4, 2, 0, 0, 2, 1,
                    {Px(1, 2, 3), Px(1, 2, 3), Px(4, 5, 6), Px(4, 5, 6), Px(1, 2, 3), Px(1, 2, 3), Px(4, 5, 6),
                     Px(4, 5, 6)}},
        StretchCase{"nearest 4 to 2 samples centres", M::ColorOnColor, 4, 1, {Px(1, 0, 0), Px(2, 0, 0), Px(3, 0, 0),
                    Px(4, 0, 0)}, 2, 1, 0, 0, 2, 1, 0, 0, 4, 1, {Px(2, 0, 0), Px(4, 0, 0)}},
        StretchCase{"nearest 3 to 2", M::BlackOnWhite, 3, 1, {Px(1, 0, 0), Px(2, 0, 0), Px(3, 0, 0)}, 2, 1, 0, 0, 2, 1, 0,
                    0, 3, 1, {Px(1, 0, 0), Px(3, 0, 0)}},
        StretchCase{"nearest clipped right", M::ColorOnColor, 2, 1, {Px(1, 0, 0), Px(2, 0, 0)}, 3, 1, 1, 0, 4, 1, 0, 0, 2,
                    1, {kUntouched, Px(1, 0, 0), Px(1, 0, 0)}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Unlike BitmapCopy, a stretch does not clip the source: a part that leaves the bitmap, such as 1
// + 4 > 4, fails. Empty or negative sizes fail too.
TEST(Stretch, RefusesBadRectangles) {
  BitmapPtr src = Make(4, 4);
  BitmapPtr dst = Make(4, 4);
  struct {
    i32 dw, dh, sx, sy, sw, sh;
  } cases[] = {
      {0, 4, 0, 0, 4, 4}, {4, -1, 0, 0, 4, 4}, {4, 4, 0, 0, 0, 4}, {4, 4, -1, 0, 4, 4},
      {4, 4, 1, 0, 4, 4}, {4, 4, 0, 3, 4, 2},  {4, 4, 0, 0, 4, 2147483647},
  };
  for (const auto& c : cases) {
    for (M mode : {M::ColorOnColor, M::Halftone}) {
      EXPECT_EQ(plat::BitmapStretch(dst.get(), 0, 0, c.dw, c.dh, src.get(), c.sx, c.sy, c.sw, c.sh, mode), 0);
    }
  }
  EXPECT_EQ(plat::BitmapStretch(nullptr, 0, 0, 1, 1, src.get(), 0, 0, 1, 1, M::Halftone), 0);
  // Entirely outside the destination: nothing to do, not an error.
  EXPECT_EQ(plat::BitmapStretch(dst.get(), 4, 0, 2, 2, src.get(), 0, 0, 1, 1, M::Halftone), 1);
}

TEST(Stretch, HalftoneOfAFlatPictureStaysFlatAtAnyScale) {
  // Weights that do not sum to one would show as a drift away from the flat colour.
  BitmapPtr src = Make(800, 600);
  std::fill(src->bits, src->bits + 800 * 600, Px(255, 128, 1, 255));
  // Sizes such as 7 and 801 do not divide 800 evenly, which forces fractional weights, both
  // shrinking and growing.
  const i32 sizes[][2] = {{160, 120}, {1440, 1080}, {7, 599}, {801, 3}, {1, 1}};
  for (const auto& s : sizes) {
    BitmapPtr dst = Make(s[0], s[1]);
    ASSERT_EQ(plat::BitmapStretch(dst.get(), 0, 0, s[0], s[1], src.get(), 0, 0, 800, 600, M::Halftone), 1);
    // ASSERT stops at the first wrong pixel; the largest size alone has over 1.5 million.
    for (i32 i = 0; i < s[0] * s[1]; ++i) ASSERT_EQ(dst->bits[i], Px(255, 128, 1, 255)) << s[0] << "x" << s[1];
  }
}

}  // namespace
