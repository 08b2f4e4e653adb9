// Surface records, loading, blits, masked blits and fills.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "SurfaceFixtures.h"

using namespace surfacetest;

namespace {

// Checks Surface's pixel operations bit by bit on small pictures held in memory. A test builds
// surfaces with Make, whose function gives the colour for each position, runs an operation and
// reads the pixels back with At. Position-coded sources show where a pixel came from, and sentinel
// or black destinations show what was left alone. Tables of cases feed parameterised tests for
// edge cases, blend arithmetic, clipping and fills; the plain tests after them cover masks,
// loading and the lifetime of the record. Expected values are exact, so a change in rounding fails
// here.
u32 Sentinel(i32, i32) { return kSentinel; }

// The ASSERT leaves only this helper at the first wrong pixel, which keeps the output short; the
// calling test carries on.
void ExpectAll(const Surface& s, u32 value) {
  for (i32 y = 0; y < s.height; ++y)
    for (i32 x = 0; x < s.width; ++x) ASSERT_EQ(At(s, x, y), value) << Where(x, y);
}

// ---------------------------------------------------------------------------
// The documented edge cases, one table.

struct EdgeCase {
  // Becomes part of the test's name, so it must be unique in the table and hold only letters,
  // digits and underscores.
  const char* name;
  // Builds its own surfaces, so cases share no state and can run in any order. A failed ASSERT
  // inside ends just this function.
  std::function<void()> check;
};

const EdgeCase kEdgeCases[] = {
    {"BlitEntirelyOutsideDrawsNothing",
     [] {
       auto src = Make(4, 4, Coded);
       auto dst = Make(4, 4, Sentinel);
       // Right and bottom edges are exclusive: a rectangle starting at x = 4 or ending at x = 0
       // touches the 4 x 4 surface without covering a pixel. Drawing nothing still counts as
       // success.
       const Rect outside[] = {{4, 0, 8, 4}, {-4, 0, 0, 4}, {0, 4, 4, 8}, {0, -9, 4, -5}};
       for (const Rect& d : outside) {
         EXPECT_EQ(Surface::Blit(src.get(), nullptr, &d, dst.get(), 255), 1);
         // Alpha 100 blends where 255 copies, so both ways of drawing have to clip.
         EXPECT_EQ(Surface::Blit(src.get(), nullptr, &d, dst.get(), 100), 1);
         EXPECT_EQ(Surface::BlitMasked(dst.get(), src.get(), &d, nullptr, 255), 1);
       }
       ExpectAll(*dst, kSentinel);
     }},
    {"BlitOverLeftAndTopReadsFurtherIn",
     [] {
       auto src = Make(6, 6, Coded);
       auto dst = Make(6, 6, Sentinel);
       // Cutting 2 columns and 3 rows off the destination moves the source start by the same
       // amount. What remains is 4 x 3 pixels, from source (2, 3) to (5, 5).
       Rect d{-2, -3, 4, 3};
       ASSERT_EQ(Surface::Blit(src.get(), nullptr, &d, dst.get(), 255), 1);
       EXPECT_EQ(At(*dst, 0, 0), Coded(2, 3));
       EXPECT_EQ(At(*dst, 3, 2), Coded(5, 5));
       EXPECT_EQ(At(*dst, 4, 0), kSentinel);
       EXPECT_EQ(At(*dst, 0, 3), kSentinel);
     }},
    {"NullDestinationRectPlacesSourceRectAtItsOwnCoordinates",
     [] {
       auto src = Make(6, 6, Coded);
       auto dst = Make(6, 6, Sentinel);
       Rect s{2, 1, 5, 4};
       ASSERT_EQ(Surface::Blit(src.get(), &s, nullptr, dst.get(), 255), 1);
       EXPECT_EQ(At(*dst, 2, 1), Coded(2, 1));
       EXPECT_EQ(At(*dst, 4, 3), Coded(4, 3));
       EXPECT_EQ(At(*dst, 1, 1), kSentinel);
       EXPECT_EQ(At(*dst, 5, 3), kSentinel);
     }},
    {"BlitAlpha255CopiesAllFourBytes",
     [] {
       // Five pixels per row leave one over after a group of four, so the tail of the row is
       // checked as well.
       auto src = Make(5, 3, Coded);
       auto dst = Make(5, 3, Sentinel);
       ASSERT_EQ(Surface::Blit(src.get(), nullptr, nullptr, dst.get(), 255), 1);
       for (i32 y = 0; y < 3; ++y)
         for (i32 x = 0; x < 5; ++x) EXPECT_EQ(At(*dst, x, y), Coded(x, y)) << Where(x, y);
     }},
    {"BlitAlpha254IsThirtyOneParts",
     [] {
       // The weight is alpha >> 3, here 31 of 32. For red, (31 * 255 + 16) >> 5 = 7921 >> 5 = 247.
       auto src = Make(5, 1, [](i32, i32) { return Px(255, 128, 64, 0xAA); });
       auto dst = Make(5, 1, [](i32, i32) { return Px(0x10, 0x20, 0x30, 0x55); });
       ASSERT_EQ(Surface::Blit(src.get(), nullptr, nullptr, dst.get(), 254), 1);
       // (31 * s + d) >> 5 per channel, X untouched.
       ExpectAll(*dst, Px(247, 125, 63, 0x55));
     }},
    {"MaskedFullMaskFullAlphaLosesOneLevel",
     [] {
       // Even at full weight the product is shifted by 8 rather than divided by 255: (255 * 255)
       // >> 8 = 254, and 1 becomes 0. The fourth byte is blended like the others.
       auto src = Make(5, 1, [](i32, i32) { return Px(255, 1, 255, 1); });
       auto dst = Make(5, 1, [](i32, i32) { return 0x12345678u; });
       std::vector<u8> mask(5, 255);
       ASSERT_EQ(Surface::SetAlphaMask(src.get(), mask.data(), 5, 1), 1);
       ASSERT_EQ(Surface::BlitMasked(dst.get(), src.get(), nullptr, nullptr, 255), 1);
       ExpectAll(*dst, Px(254, 0, 254, 0));
     }},
    {"MaskedMask128Alpha200WeighsSeventyThree",
     [] {
       // The weight is mask + alpha - 255, here 128 + 200 - 255 = 73, and the destination gets the
       // remaining 182.
       auto src = Make(6, 1, [](i32, i32) { return Px(255, 255, 255, 128); });
       auto dst = Make(6, 1, [](i32, i32) { return Px(100, 100, 100, 0); });
       std::vector<u8> mask(6, 128);
       ASSERT_EQ(Surface::SetAlphaMask(src.get(), mask.data(), 6, 1), 1);
       ASSERT_EQ(Surface::BlitMasked(dst.get(), src.get(), nullptr, nullptr, 200), 1);
       // (255 * 73 + 100 * 182) >> 8 = 143; X: (128 * 73) >> 8 = 36.
       ExpectAll(*dst, Px(143, 143, 143, 36));
     }},
    {"UnmaskedAlpha7DrawsNothingAlpha248Copies",
     [] {
       // A source without a mask uses alpha >> 3: 7 gives 0 and draws nothing, 248 gives 31 and
       // already copies. Blit differs, as it still blends with 31 parts at alpha 254.
       auto src = Make(5, 2, Coded);
       auto dst = Make(5, 2, Sentinel);
       ASSERT_EQ(Surface::BlitMasked(dst.get(), src.get(), nullptr, nullptr, 7), 1);
       ExpectAll(*dst, kSentinel);
       ASSERT_EQ(Surface::BlitMasked(dst.get(), src.get(), nullptr, nullptr, 248), 1);
       for (i32 y = 0; y < 2; ++y)
         for (i32 x = 0; x < 5; ++x) EXPECT_EQ(At(*dst, x, y), Coded(x, y)) << Where(x, y);
     }},
    {"FillBlackAtHalfTruncatesAndKeepsX",
     [] {
       // The destination keeps 255 - 128 = 127 parts: (255 * 127) >> 8 = 126, (128 * 127) >> 8 =
       // 63, and 1 drops to 0.
       auto s = Make(5, 2, [](i32, i32) { return Px(255, 128, 1, 0x77); });
       ASSERT_EQ(Surface::FillBlend(nullptr, 0, s.get(), 128), 1);
       ExpectAll(*s, Px(126, 63, 0, 0x77));
     }},
    {"LoadRgb24NullClearsWrongSizeRefused",
     [] {
       auto s = Make(3, 2, Coded);
       std::vector<u8> rgb(3 * 3 * 2, 7);
       // 2 x 3 needs as many bytes as 3 x 2, so width and height must each be compared, not their
       // product.
       EXPECT_EQ(Surface::LoadRgb24(rgb.data(), 2, 3, s.get()), 0);
       EXPECT_EQ(Surface::LoadRgb24(rgb.data(), 3, 1, s.get()), 0);
       EXPECT_EQ(At(*s, 2, 1), Coded(2, 1));
       EXPECT_EQ(Surface::LoadRgb24(nullptr, 3, 2, s.get()), 1);
       ExpectAll(*s, 0);
     }},
    {"ZoomBilinearFifthWritesExactlyTheThumbnailWindow",
     [] {
       auto src = Make(800, 600, Coded);
       auto dst = Make(800, 600, Sentinel);
       // At scale 0.2 the 800 x 600 source shrinks to 160 x 120, and a centre of (80, 60) puts
       // that window in the top-left corner. Destination (x, y) then falls exactly on source (5x,
       // 5y), so no neighbours mix in. The fourth byte keeps the destination's value.
       Point centre{80, 60};
       ASSERT_EQ(Surface::ZoomBilinear(dst.get(), src.get(), &centre, 0.2, 0.2), 1);
       for (i32 y = 0; y < 600; ++y)
         for (i32 x = 0; x < 800; ++x) {
           const u32 expect = x < 160 && y < 120 ? (Coded(5 * x, 5 * y) & 0xFFFFFF) | (kSentinel & 0xFF000000)
                                                 : kSentinel;
           ASSERT_EQ(At(*dst, x, y), expect) << Where(x, y);
         }
     }},
    {"EmptySourceRectDrawsNothing",
     [] {
       auto src = Make(4, 4, Coded);
       auto dst = Make(4, 4, Sentinel);
       // No width, no height, and left beyond right: all three count as empty, not as errors.
       const Rect empty[] = {{1, 1, 1, 3}, {1, 2, 3, 2}, {3, 1, 1, 3}};
       for (const Rect& s : empty) {
         EXPECT_EQ(Surface::Blit(src.get(), &s, nullptr, dst.get(), 255), 1);
         EXPECT_EQ(Surface::Blit(src.get(), &s, nullptr, dst.get(), 128), 1);
         EXPECT_EQ(Surface::BlitMasked(dst.get(), src.get(), nullptr, &s, 128), 1);
       }
       ExpectAll(*dst, kSentinel);
     }},
};

class SurfaceEdgeCase : public testing::TestWithParam<EdgeCase> {};

TEST_P(SurfaceEdgeCase, Holds) { GetParam().check(); }

// The generator returns the case's name, so a failure names the case instead of its index.
INSTANTIATE_TEST_SUITE_P(Documented, SurfaceEdgeCase, testing::ValuesIn(kEdgeCases),
                         [](const testing::TestParamInfo<EdgeCase>& info) { return info.param.name; });

// ---------------------------------------------------------------------------
// Per-pixel arithmetic, on rows long enough for both the four-pixel and the
// single-pixel code.

enum class Op { Blit, BlitMasked, Fill };

struct BlendCase {
  const char* name;
  Op op;
  u32 src;  // the colour for Fill
  u32 dst;
  // For Blit and BlitMasked a value from 0 up fills the whole mask; 0 is a real mask and differs
  // from having none.
  i32 mask;  // -1 = source without mask
  i32 alpha;
  u32 expected;
};

// Three formulas are at work. Blit, and BlitMasked without a mask, use w = alpha >> 3 and (s * w +
// d * (32 - w)) >> 5, leaving the top byte alone unless they copy. BlitMasked with a mask uses k =
// mask + alpha - 255 and (s * k + d * (255 - k)) >> 8 on all four bytes. FillBlend uses the last
// form with k = alpha and keeps the top byte. FillColour100 gives for red (16 * 100 + 192 * 155)
// >> 8 = 122 = 0x7A.
const BlendCase kBlendCases[] = {
    {"BlitOpaque", Op::Blit, 0xAAFF8040, 0x55102030, -1, 255, 0xAAFF8040},
    {"Blit254", Op::Blit, 0xAAFF8040, 0x55102030, -1, 254, 0x55F77D3F},
    {"BlitHalf", Op::Blit, 0x99FF0000, 0x330000FF, -1, 128, 0x337F007F},
    {"Blit8IsOneThirtySecond", Op::Blit, 0x00FFFFFF, 0x00000000, -1, 8, 0x00070707},
    {"Blit7LeavesDestination", Op::Blit, 0xAAFF8040, 0x55102030, -1, 7, 0x55102030},
    {"BlitAlphaAbove255Copies", Op::Blit, 0xAAFF8040, 0x55102030, -1, 300, 0xAAFF8040},
    {"BlitNegativeAlphaLeavesDestination", Op::Blit, 0xAAFF8040, 0x55102030, -1, -5, 0x55102030},
    {"MaskedFull", Op::BlitMasked, 0x01FF01FF, 0x12345678, 255, 255, 0x00FE00FE},
    {"Masked128At200", Op::BlitMasked, 0x80FFFFFF, 0x00646464, 128, 200, 0x248F8F8F},
    {"MaskedZeroStillScalesDestination", Op::BlitMasked, 0xFFFFFFFF, 0xFF804001, 0, 255, 0xFE7F3F00},
    {"MaskedAlphaZero", Op::BlitMasked, 0xFFFFFFFF, 0x00808080, 255, 0, 0x007F7F7F},
    {"UnmaskedHalf", Op::BlitMasked, 0x99FF0000, 0x330000FF, -1, 128, 0x337F007F},
    {"Unmasked7", Op::BlitMasked, 0x99FF0000, 0x330000FF, -1, 7, 0x330000FF},
    {"Unmasked248Copies", Op::BlitMasked, 0x99FF0000, 0x330000FF, -1, 248, 0x99FF0000},
    {"FillBlackHalf", Op::Fill, 0x000000, 0x77FF8001, -1, 128, 0x777E3F00},
    {"FillWhiteFull", Op::Fill, 0xFFFFFF, 0x99123456, -1, 255, 0x99FEFEFE},
    {"FillColour100", Op::Fill, 0x102030, 0x00C0B0A0, -1, 100, 0x007A7773},
    {"FillAlphaZeroScalesDestination", Op::Fill, 0xFFFFFF, 0x00FF0102, -1, 0, 0x00FE0001},
};

class SurfaceBlend : public testing::TestWithParam<BlendCase> {};

TEST_P(SurfaceBlend, EveryPixelOfTheRow) {
  const BlendCase& c = GetParam();
  // The widths lie below, on and above multiples of four: 3 is all tail, 8 has no tail, and 17 is
  // four groups and one pixel.
  for (i32 width : {1, 3, 4, 7, 8, 9, 17}) {
    // The second row would show a wrong step from one row to the next.
    auto src = Make(width, 2, [&](i32, i32) { return c.src; });
    auto dst = Make(width, 2, [&](i32, i32) { return c.dst; });
    if (c.mask >= 0) {
      std::vector<u8> mask(size_t(width) * 2, u8(c.mask));
      ASSERT_EQ(Surface::SetAlphaMask(src.get(), mask.data(), width, 2), 1);
    }
    // Starts as a failure, so an operation missing from the switch cannot pass.
    int result = 0;
    switch (c.op) {
      case Op::Blit: result = Surface::Blit(src.get(), nullptr, nullptr, dst.get(), c.alpha); break;
      case Op::BlitMasked: result = Surface::BlitMasked(dst.get(), src.get(), nullptr, nullptr, c.alpha); break;
      case Op::Fill: result = Surface::FillBlend(nullptr, c.src, dst.get(), c.alpha); break;
    }
    ASSERT_EQ(result, 1);
    for (i32 y = 0; y < 2; ++y)
      for (i32 x = 0; x < width; ++x)
        ASSERT_EQ(At(*dst, x, y), c.expected) << "width " << width << " " << Where(x, y);
  }
}

INSTANTIATE_TEST_SUITE_P(Formulas, SurfaceBlend, testing::ValuesIn(kBlendCases),
                         [](const testing::TestParamInfo<BlendCase>& info) { return info.param.name; });

// Every source byte against every destination byte at every mask weight:
// the wide kernels and the row tails give the definition's bits,
// (s * m + d * (255 - m)) >> 8, in all four bytes.
TEST(SurfaceBlitMasked, EveryByteAndWeightGivesTheDefinition) {
  // Row y holds destination byte y; column x source byte x (all four bytes
  // alike, X rotated so that it differs). 256 + 3 columns leave a tail.
  const i32 w = 259;
  // Columns 256 to 258 repeat source bytes 0 to 2 and are the ones left after the last group of
  // four.
  auto byteAt = [](i32 x) { return static_cast<u32>(x & 255); };
  // Multiplying by the odd number 7 modulo 256 reaches every value once, so the top byte also
  // meets all pairs. Byte 1 gives 0x0A010101.
  auto spread = [](u32 b) { return b | b << 8 | b << 16 | ((b * 7 + 3) & 255) << 24; };
  std::vector<u8> mask(size_t(w) * 256);
  for (u32 m = 0; m < 256; ++m) {
    auto src = Make(w, 256, [&](i32 x, i32) { return spread(byteAt(x)); });
    // Rebuilt for every weight because the blit overwrites it.
    auto dst = Make(w, 256, [&](i32, i32 y) { return spread(static_cast<u32>(y)); });
    std::fill(mask.begin(), mask.end(), static_cast<u8>(m));
    ASSERT_EQ(Surface::SetAlphaMask(src.get(), mask.data(), w, 256), 1);
    // At alpha 255 nothing is taken off the mask byte, so the weight is exactly m.
    ASSERT_EQ(Surface::BlitMasked(dst.get(), src.get(), nullptr, nullptr, 255), 1);
    for (i32 y = 0; y < 256; ++y)
      for (i32 x = 0; x < w; ++x) {
        const u32 sp = spread(byteAt(x)), dp = spread(static_cast<u32>(y));
        u32 want = 0;
        for (int b = 0; b < 4; ++b) {
          const u32 sb = (sp >> (8 * b)) & 255, db = (dp >> (8 * b)) & 255;
          want |= ((sb * m + db * (255 - m)) >> 8) << (8 * b);
        }
        ASSERT_EQ(At(*dst, x, y), want) << "m " << m << " " << Where(x, y);
      }
  }
}

TEST(SurfaceBlitMasked, EachPixelTakesItsOwnMaskByte) {
  // Alpha 200 lowers every mask byte by 55.
  const u8 mask[] = {0, 1, 54, 55, 56, 128, 254, 255, 200};
  // Bytes up to 55 give weight 0; a lower result must stop at 0 and not go negative. 56 gives
  // weight 1, and (255 * 1) >> 8 is still 0. 128 gives 73, and (255 * 73) >> 8 = 72.
  const u32 expectedByte[] = {0, 0, 0, 0, 0, 72, 198, 199, 144};
  auto src = Make(9, 1, [](i32, i32) { return 0xFFFFFFFFu; });
  auto dst = Make(9, 1);
  ASSERT_EQ(Surface::SetAlphaMask(src.get(), mask, 9, 1), 1);
  ASSERT_EQ(Surface::BlitMasked(dst.get(), src.get(), nullptr, nullptr, 200), 1);
  // Multiplying by 0x01010101 repeats the byte in all four positions, since the masked blend
  // treats the top byte like the colours.
  for (i32 x = 0; x < 9; ++x) EXPECT_EQ(At(*dst, x, 0), expectedByte[x] * 0x01010101u) << Where(x, 0);
}

TEST(SurfaceBlitMasked, MaskIsReadAtTheSourcePositionWithTheSourcePitch) {
  // Mask byte = 20 x + 5 y; the source rectangle starts at (3, 1).
  auto src = Make(12, 2, [](i32, i32) { return 0xFFFFFFFFu; });
  // The largest value, 20 * 11 + 5 = 225, still fits in a byte, so the positions used below have
  // distinct mask values.
  std::vector<u8> mask(24);
  for (i32 y = 0; y < 2; ++y)
    for (i32 x = 0; x < 12; ++x) mask[y * 12 + x] = u8(20 * x + 5 * y);
  ASSERT_EQ(Surface::SetAlphaMask(src.get(), mask.data(), 12, 2), 1);
  auto dst = Make(6, 2);
  // The source is 12 wide and the destination 6. The first pixel must read mask byte 1 * 12 + 3 =
  // 15, value 65; stepping by the destination's width would read byte 9, value 180.
  Rect s{3, 1, 7, 2};
  Rect d{1, 0, 5, 1};
  ASSERT_EQ(Surface::BlitMasked(dst.get(), src.get(), &d, &s, 255), 1);
  const u32 expectedByte[] = {0, 64, 84, 104, 124, 0};  // (k * 255) >> 8 for k = 65, 85, 105, 125
  for (i32 x = 0; x < 6; ++x) EXPECT_EQ(At(*dst, x, 0), expectedByte[x] * 0x01010101u) << Where(x, 0);
  for (i32 x = 0; x < 6; ++x) EXPECT_EQ(At(*dst, x, 1), 0u) << Where(x, 1);
}

// ---------------------------------------------------------------------------
// Where blits draw: one table of rectangles, run for the opaque copy, the
// constant-alpha blend and the masked blend. The source is 10 x 4 and
// coordinate-coded, the destination 12 x 6 and black.

struct GeometryCase {
  const char* name;
  // When false, a null pointer is passed and srcRect is ignored; hasDstRect does the same for
  // dstRect.
  bool hasSrcRect;
  Rect srcRect;
  bool hasDstRect;
  Rect dstRect;
  Rect written;  // destination pixels drawn; empty = none
  i32 offsetX;   // destination (x, y) shows source (x + offsetX, y + offsetY)
  i32 offsetY;
};

// Clipping on one side moves the other. In SourceRectOverSourceLeftAndTop, 3 columns and 2 rows of
// the source rectangle lie outside the source, so drawing starts at destination (3, 2), which
// shows source (0, 0). Hence the offsets -3 and -2.
const GeometryCase kGeometryCases[] = {
    {"WholeSource", false, {}, false, {}, {0, 0, 10, 4}, 0, 0},
    {"OutsideRight", false, {}, true, {12, 0, 22, 4}, {}, 0, 0},
    {"OutsideAbove", false, {}, true, {0, -4, 10, 0}, {}, 0, 0},
    {"OverLeftAndTop", false, {}, true, {-2, -3, 8, 1}, {0, 0, 8, 1}, 2, 3},
    {"OverBottomRight", false, {}, true, {5, 4, 15, 8}, {5, 4, 12, 6}, -5, -4},
    {"NullDestinationAtSourceCoordinates", true, {2, 1, 5, 4}, false, {}, {2, 1, 5, 4}, 0, 0},
    {"EmptySourceRect", true, {3, 1, 3, 4}, false, {}, {}, 0, 0},
    {"InvertedSourceRect", true, {5, 1, 3, 4}, false, {}, {}, 0, 0},
    // Rectangles of different sizes: the common extent is drawn.
    {"DestinationNarrowerThanSourceNearRightEdge", true, {0, 0, 10, 4}, true, {8, 0, 10, 4}, {8, 0, 10, 4}, -8, 0},
    {"DestinationLargerThanSource", true, {1, 1, 4, 3}, true, {5, 2, 12, 6}, {5, 2, 8, 4}, -4, -1},
    // Source rectangles reaching outside the source are clipped to it.
    {"SourceRectWiderThanSource", true, {4, 0, 16, 4}, true, {0, 2, 12, 6}, {0, 2, 6, 6}, 4, -2},
    {"NullDestinationSourceRectWiderThanSource", true, {0, 0, 20, 4}, false, {}, {0, 0, 10, 4}, 0, 0},
    {"SourceRectOverSourceLeftAndTop", true, {-3, -2, 5, 4}, true, {0, 0, 8, 6}, {3, 2, 8, 6}, -3, -2},
    {"SourceRectBelowSource", true, {0, 4, 10, 8}, false, {}, {}, 0, 0},
    {"SourceRectTallerThanSourceNearBottom", true, {2, 1, 6, 9}, true, {0, 3, 4, 11}, {0, 3, 4, 6}, 2, -2},
};

// The order matters: GeometryName uses the value as an index into its list of names.
enum class BlitKind { Opaque, Half, Masked };

// What a drawn pixel becomes from source pixel s over black.
u32 Drawn(BlitKind kind, u32 s) {
  // The destination is black, so its share of the blend vanishes. Half keeps the destination's top
  // byte, which is 0, while Masked scales the source's.
  switch (kind) {
    case BlitKind::Opaque: return s;
    case BlitKind::Half: return Px(R(s) >> 1, G(s) >> 1, B(s) >> 1, 0);  // (s * 16 + 0) >> 5
    case BlitKind::Masked: return Px(R(s) * 255 >> 8, G(s) * 255 >> 8, B(s) * 255 >> 8, X(s) * 255 >> 8);
  }
  return 0;
}

using GeometryParam = std::tuple<GeometryCase, BlitKind>;

class SurfaceBlitGeometry : public testing::TestWithParam<GeometryParam> {};

TEST_P(SurfaceBlitGeometry, DrawsExactlyTheClippedArea) {
  const auto& [c, kind] = GetParam();
  auto src = Make(10, 4, Coded);
  std::vector<u8> mask(40, 255);
  // The mask is set for all three kinds; the expected Opaque and Half pixels show that Blit takes
  // no notice of it.
  ASSERT_EQ(Surface::SetAlphaMask(src.get(), mask.data(), 10, 4), 1);
  auto dst = Make(12, 6);
  const Rect* s = c.hasSrcRect ? &c.srcRect : nullptr;
  const Rect* d = c.hasDstRect ? &c.dstRect : nullptr;
  // Mind the order of arguments: Blit takes the source and its rectangle first, BlitMasked the
  // destination and then the destination rectangle before the source rectangle.
  int result = kind == BlitKind::Masked ? Surface::BlitMasked(dst.get(), src.get(), d, s, 255)
                                        : Surface::Blit(src.get(), s, d, dst.get(), kind == BlitKind::Opaque ? 255 : 128);
  ASSERT_EQ(result, 1);
  for (i32 y = 0; y < 6; ++y)
    for (i32 x = 0; x < 12; ++x) {
      // An empty written rectangle is all zeros and holds no pixel, so the whole destination must
      // stay black.
      const Rect& w = c.written;
      const bool inside = x >= w.left && x < w.right && y >= w.top && y < w.bottom;
      const u32 expect = inside ? Drawn(kind, Coded(x + c.offsetX, y + c.offsetY)) : 0u;
      ASSERT_EQ(At(*dst, x, y), expect) << Where(x, y);
    }
}

// Joins both parameters, as in "OverLeftAndTop_Half", because the rectangle's name alone would
// occur three times.
std::string GeometryName(const testing::TestParamInfo<GeometryParam>& info) {
  static const char* const kKinds[] = {"Opaque", "Half", "Masked"};
  return std::string(std::get<0>(info.param).name) + "_" + kKinds[int(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Rectangles, SurfaceBlitGeometry,
                         testing::Combine(testing::ValuesIn(kGeometryCases),
                                          testing::Values(BlitKind::Opaque, BlitKind::Half, BlitKind::Masked)),
                         GeometryName);

TEST(SurfaceBlit, RefusesMissingSurfaces) {
  auto src = Make(2, 2, Coded);
  auto dst = Make(2, 2);
  Surface empty;
  // A null source or a destination without pixels is refused with 0, unlike a source record
  // without pixels, which counts as nothing to draw and returns 1.
  EXPECT_EQ(Surface::Blit(nullptr, nullptr, nullptr, dst.get(), 255), 0);
  EXPECT_EQ(Surface::Blit(src.get(), nullptr, nullptr, &empty, 255), 0);
  EXPECT_EQ(Surface::Blit(src.get(), nullptr, nullptr, nullptr, 128), 0);
  EXPECT_EQ(Surface::BlitMasked(dst.get(), nullptr, nullptr, nullptr, 255), 0);
  EXPECT_EQ(Surface::BlitMasked(&empty, src.get(), nullptr, nullptr, 255), 0);
  // An empty source (a picture that failed to load) draws nothing.
  EXPECT_EQ(Surface::Blit(&empty, nullptr, nullptr, dst.get(), 128), 1);
  Rect r{0, 0, 2, 2};
  EXPECT_EQ(Surface::BlitMasked(dst.get(), &empty, &r, &r, 255), 1);
  ExpectAll(*dst, 0);
}

// ---------------------------------------------------------------------------
// Fill rectangles.

struct FillCase {
  const char* name;
  bool hasRect;
  Rect rect;
  // The part of rect that lies on the 6 x 4 surface; all zeros when nothing is drawn.
  Rect written;
};

const FillCase kFillCases[] = {
    {"WholeSurface", false, {}, {0, 0, 6, 4}},
    {"Inside", true, {1, 1, 3, 4}, {1, 1, 3, 4}},
    {"OverTopLeft", true, {-2, -1, 3, 2}, {0, 0, 3, 2}},
    {"OverBottomRight", true, {4, 2, 60, 40}, {4, 2, 6, 4}},
    {"Outside", true, {6, 0, 9, 4}, {}},
    {"Inverted", true, {4, 3, 2, 1}, {}},
};

class SurfaceFill : public testing::TestWithParam<FillCase> {};

TEST_P(SurfaceFill, ClipsToTheSurface) {
  const FillCase& c = GetParam();
  auto s = Make(6, 4);
  // White at alpha 255 over black gives (255 * 255) >> 8 = 254, hence 0xFE in the colours, and the
  // fill leaves the top byte at 0.
  ASSERT_EQ(Surface::FillBlend(c.hasRect ? &c.rect : nullptr, 0xFFFFFF, s.get(), 255), 1);
  for (i32 y = 0; y < 4; ++y)
    for (i32 x = 0; x < 6; ++x) {
      const Rect& w = c.written;
      const bool inside = x >= w.left && x < w.right && y >= w.top && y < w.bottom;
      ASSERT_EQ(At(*s, x, y), inside ? 0x00FEFEFEu : 0u) << Where(x, y);
    }
}

INSTANTIATE_TEST_SUITE_P(Rectangles, SurfaceFill, testing::ValuesIn(kFillCases),
                         [](const testing::TestParamInfo<FillCase>& info) { return info.param.name; });

TEST(SurfaceFill, RefusesASurfaceWithoutPixels) {
  Surface empty;
  EXPECT_EQ(Surface::FillBlend(nullptr, 0, &empty, 128), 0);
  EXPECT_EQ(Surface::FillBlend(nullptr, 0, nullptr, 128), 0);
}

// ---------------------------------------------------------------------------
// Masks, loading, the record.

TEST(SurfaceSetAlphaMask, AcceptsOnlyTheSurfaceSize) {
  auto s = Make(4, 4);
  // The second buffer has 40 bytes, enough for the largest size tried, 5 x 4, and its different
  // value would show if a refused call had copied it.
  std::vector<u8> first(16, 9), other(40, 200);
  ASSERT_EQ(Surface::SetAlphaMask(s.get(), first.data(), 4, 4), 1);
  ASSERT_NE(s->mask, nullptr);
  EXPECT_NE(s->mask, first.data());  // a copy
  struct Size {
    i32 w, h;
  };
  // 2 x 8, 8 x 2 and -4 x -4 all multiply to the right 16 bytes, so comparing only the area would
  // accept them.
  for (Size bad : {Size{2, 8}, Size{8, 2}, Size{4, 3}, Size{5, 4}, Size{0, 0}, Size{-4, -4}}) {
    EXPECT_EQ(Surface::SetAlphaMask(s.get(), other.data(), bad.w, bad.h), 0) << bad.w << " x " << bad.h;
    // A refused mask leaves the one in place.
    ASSERT_NE(s->mask, nullptr);
    EXPECT_EQ(std::memcmp(s->mask, first.data(), 16), 0);
  }
  EXPECT_EQ(Surface::SetAlphaMask(s.get(), nullptr, 4, 4), 0);
  Surface empty;
  // 0 x 0 equals the empty surface's own size, yet without pixels there is nothing to mask.
  EXPECT_EQ(Surface::SetAlphaMask(&empty, first.data(), 0, 0), 0);
}

TEST(SurfaceLoad, Rgb24TakesBlueGreenRedAndZeroesX) {
  auto s = Make(3, 2, [](i32, i32) { return 0xFFFFFFFFu; });
  // Rows follow each other without padding: at 9 bytes per row, pixel (0, 1) starts at byte 9 and
  // reads 10, 11, 12, giving 0x000C0B0A.
  const u8 rgb[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
  ASSERT_EQ(Surface::LoadRgb24(rgb, 3, 2, s.get()), 1);
  EXPECT_EQ(At(*s, 0, 0), 0x00030201u);
  EXPECT_EQ(At(*s, 2, 0), 0x00090807u);
  EXPECT_EQ(At(*s, 0, 1), 0x000C0B0Au);
  EXPECT_EQ(At(*s, 2, 1), 0x00121110u);
  Surface empty;
  EXPECT_EQ(Surface::LoadRgb24(rgb, 0, 0, &empty), 0);
}

TEST(SurfaceLoad, ThumbnailNeedsA160By120Surface) {
  std::vector<u32> pixels(160 * 120);
  for (i32 i = 0; i < 160 * 120; ++i) pixels[i] = Coded(i % 160, i / 160);
  // One row short is enough to be refused, and the surface must then be left untouched.
  auto wrong = Make(160, 119, Sentinel);
  EXPECT_EQ(Surface::LoadThumbnail(pixels.data(), wrong.get()), 0);
  EXPECT_EQ(At(*wrong, 0, 0), kSentinel);
  auto s = Make(160, 120);
  EXPECT_EQ(Surface::LoadThumbnail(nullptr, s.get()), 0);
  ASSERT_EQ(Surface::LoadThumbnail(pixels.data(), s.get()), 1);
  // Source pixels 159 and 160 are neighbours in memory but end one row and start the next, which
  // fixes the width and the top-down order.
  EXPECT_EQ(At(*s, 159, 0), Coded(159, 0));
  EXPECT_EQ(At(*s, 0, 1), Coded(0, 1));
  EXPECT_EQ(At(*s, 159, 119), Coded(159, 119));
}

TEST(SurfaceRecord, CreateReleaseAndRecreate) {
  Surface s;
  ASSERT_EQ(Surface::Create(&s, nullptr, 3, 2), 1);
  EXPECT_EQ(s.width, 3);
  EXPECT_EQ(s.height, 2);
  ASSERT_NE(s.bits, nullptr);
  // The surface and its dc share one pixel buffer, so drawing through either shows in both.
  EXPECT_EQ(s.bits, s.dc->bits);
  for (i32 i = 0; i < 6; ++i) EXPECT_EQ(s.bits[i], 0u);
  EXPECT_TRUE(s.hasMmx == 0 || s.hasMmx == 1);
  std::vector<u8> mask(6, 1);
  ASSERT_EQ(Surface::SetAlphaMask(&s, mask.data(), 3, 2), 1);
  // Re-creating releases the old picture and its mask.
  ASSERT_EQ(Surface::Create(&s, nullptr, 5, 4), 1);
  EXPECT_EQ(s.width, 5);
  EXPECT_EQ(s.height, 4);
  EXPECT_EQ(s.mask, nullptr);
  // Kept to show that Release clears the picture's fields but leaves this one as it was.
  const i32 mmx = s.hasMmx;
  Surface::Release(&s);
  EXPECT_EQ(s.bits, nullptr);
  EXPECT_EQ(s.dc, nullptr);
  EXPECT_EQ(s.width, 0);
  EXPECT_EQ(s.height, 0);
  EXPECT_EQ(s.hasMmx, mmx);
  Surface::Release(&s);  // twice is harmless
  // A size of zero or below is refused, and the released record stays without pixels.
  EXPECT_EQ(Surface::Create(&s, nullptr, 0, 5), 0);
  EXPECT_EQ(s.bits, nullptr);
  EXPECT_EQ(Surface::Create(&s, nullptr, 4, -1), 0);
  EXPECT_EQ(Surface::Create(nullptr, nullptr, 4, 4), 0);
}

TEST(SurfaceRecord, ClearZeroesEveryByteOfAnOddSizedSurface) {
  // Nine pixels are 36 bytes, not a multiple of 8 or 16, so clearing only in wider blocks would
  // leave a rest behind.
  auto s = Make(3, 3, [](i32, i32) { return 0xFFFFFFFFu; });
  Surface::Clear(s.get());
  ExpectAll(*s, 0);
  Surface empty;
  // Clearing a surface without pixels, or none at all, must simply do nothing.
  Surface::Clear(&empty);
  Surface::Clear(nullptr);
}

TEST(SurfaceRecord, GetInfoCopiesTheFields) {
  auto s = Make(4, 2);
  std::vector<u8> mask(8, 3);
  ASSERT_EQ(Surface::SetAlphaMask(s.get(), mask.data(), 4, 2), 1);
  SurfaceInfo info;
  EXPECT_EQ(Surface::GetInfo(&info, s.get()), &info);
  EXPECT_EQ(info.dc, s->dc);
  EXPECT_EQ(info.bits, s->bits);
  EXPECT_EQ(info.width, 4);
  EXPECT_EQ(info.height, 2);
  // The info holds the surface's own pointers, not copies, so they last only until the surface is
  // released or created anew.
  EXPECT_EQ(info.mask, s->mask);
  // The return value is the first argument, so a null target comes back as null.
  EXPECT_EQ(Surface::GetInfo(nullptr, s.get()), nullptr);
}

}  // namespace
