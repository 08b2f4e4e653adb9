// Graphics object: lists, tables and scene composition.
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <vector>

namespace {

constexpr u32 kRed = 0x00FF0000;
constexpr u32 kGreen = 0x0000FF00;
constexpr u32 kBlue = 0x000000FF;
constexpr u32 kWhite = 0x00FFFFFF;

class GraphicsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(g.Init(nullptr), 1); }

  u32 Pixel(i32 x, i32 y) const { return g.backBuffer.bits[y * g.backBuffer.width + x]; }

  static void Fill(Surface& s, u32 colour) {
    for (i32 i = 0; i < s.width * s.height; ++i) s.bits[i] = colour;
  }

  SpriteEntry* AddSprite(u32 key, i32 w, i32 h, u32 colour, i32 x, i32 y) {
    SpriteEntry* node = g.AcquireSprite(key);
    EXPECT_NE(node, nullptr);
    EXPECT_EQ(Surface::Create(&node->slot.surface, nullptr, w, h), 1);
    Fill(node->slot.surface, colour);
    node->slot.entryIndex = 0;
    node->x = x;
    node->y = y;
    return node;
  }

  void SetBackground(i32 w, i32 h, u32 colour) {
    g.FreeBackground();
    ASSERT_EQ(Surface::Create(&g.background.surface, nullptr, w, h), 1);
    Fill(g.background.surface, colour);
    g.background.entryIndex = 0;
  }

  // Columns [first, last] of row y that hold the colour, or {-1, -1}.
  std::pair<i32, i32> Span(i32 y, u32 colour) const {
    i32 first = -1, last = -1;
    for (i32 x = 0; x < 800; ++x)
      if (Pixel(x, y) == colour) {
        if (first < 0) first = x;
        last = x;
      }
    return {first, last};
  }

  std::vector<u32> ListKeys() const {
    std::vector<u32> keys;
    for (SpriteEntry* n = g.spriteList; n; n = n->next) keys.push_back(n->key);
    return keys;
  }

  Graphics g;
};

TEST_F(GraphicsTest, InitMakesBlackFramesAndFixedTables) {
  for (Surface* s : {&g.backBuffer, &g.previousFrame, &g.workFrame}) {
    EXPECT_EQ(s->width, 800);
    EXPECT_EQ(s->height, 600);
  }
  EXPECT_EQ(g.frameWidth, 800);
  EXPECT_EQ(g.frameHeight, 600);
  EXPECT_EQ(Pixel(0, 0), 0u);
  EXPECT_EQ(Pixel(799, 599), 0u);
  EXPECT_EQ(g.previousFrame.bits[800 * 600 - 1], 0u);
  EXPECT_EQ(g.background.entryIndex, -1);

  const float firstFactors[8] = {1.9f, 1.3f, 4.0f, 1.4f, 1.1f, 2.2f, 3.2f, 2.4f};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g.randomFactors[i], firstFactors[i]) << i;
  for (float f : g.randomFactors) {
    EXPECT_GE(f, 1.0f);
    EXPECT_LE(f, 4.1f + 1e-6f);
  }
}

TEST_F(GraphicsTest, ListsKeepInsertionOrderAndReuseNodes) {
  for (u32 key : {5u, 0x80000000u, 2u}) ASSERT_NE(g.AcquireSprite(key), nullptr);
  EXPECT_EQ(ListKeys(), (std::vector<u32>{5u, 0x80000000u, 2u}));

  // Reacquiring keeps the node in place, empties its picture, resets the
  // position and keeps the blur.
  SpriteEntry* node = g.FindSprite(0x80000000u);
  ASSERT_NE(node, nullptr);
  ASSERT_EQ(Surface::Create(&node->slot.surface, nullptr, 4, 4), 1);
  std::strcpy(node->slot.path, "image\\a.pak");
  node->slot.entryIndex = 3;
  node->x = 10;
  node->y = 20;
  node->blur = 1;
  EXPECT_EQ(g.AcquireSprite(0x80000000u), node);
  EXPECT_EQ(ListKeys(), (std::vector<u32>{5u, 0x80000000u, 2u}));
  EXPECT_EQ(node->slot.surface.bits, nullptr);
  EXPECT_EQ(node->slot.entryIndex, -1);
  EXPECT_EQ(node->slot.path[0], 0);
  EXPECT_EQ(node->x, 0);
  EXPECT_EQ(node->y, 0);
  EXPECT_EQ(node->blur, 1);

  g.RemoveSprite(77);  // absent: nothing changes
  EXPECT_EQ(ListKeys(), (std::vector<u32>{5u, 0x80000000u, 2u}));
  g.RemoveSprite(5);  // the head
  EXPECT_EQ(ListKeys(), (std::vector<u32>{0x80000000u, 2u}));
  EXPECT_EQ(g.spriteList->prev, nullptr);
  g.RemoveSprite(2);  // the tail
  EXPECT_EQ(ListKeys(), (std::vector<u32>{0x80000000u}));
  EXPECT_EQ(g.spriteList->next, nullptr);
  EXPECT_EQ(g.FindSprite(2), nullptr);

  // The image list is a key space of its own.
  ImageEntry* image = g.AcquireImage(0x80000000u);
  ASSERT_NE(image, nullptr);
  EXPECT_NE(static_cast<void*>(image), static_cast<void*>(g.FindSprite(0x80000000u)));
  EXPECT_EQ(g.FindImage(0x80000000u), image);
  EXPECT_EQ(g.AcquireImage(kScreenKeyBase + 1), image->next);
  g.FreeAllImages();
  g.FreeAllSprites();
  EXPECT_EQ(g.imageList, nullptr);
  EXPECT_EQ(g.spriteList, nullptr);
}

TEST_F(GraphicsTest, EmptySceneIsBlack) {
  SetBackground(800, 600, kWhite);
  ASSERT_EQ(g.ComposeScene(), 1);
  g.FreeBackground();
  ASSERT_EQ(g.ComposeScene(), 1);
  for (i32 i = 0; i < 800 * 600; ++i) ASSERT_EQ(g.backBuffer.bits[i], 0u) << i;
}

// A smaller background must not leave the previous scene around it.
TEST_F(GraphicsTest, SmallBackgroundIsSurroundedByBlack) {
  SetBackground(800, 600, kWhite);
  ASSERT_EQ(g.ComposeScene(), 1);
  SetBackground(100, 50, kRed);
  ASSERT_EQ(g.ComposeScene(), 1);
  EXPECT_EQ(Pixel(0, 0), kRed);
  EXPECT_EQ(Pixel(99, 49), kRed);
  EXPECT_EQ(Pixel(100, 0), 0u);
  EXPECT_EQ(Pixel(0, 50), 0u);
  EXPECT_EQ(Pixel(799, 599), 0u);
}

TEST_F(GraphicsTest, LargerBackgroundIsClippedToTheFrame) {
  SetBackground(1000, 700, kGreen);
  ASSERT_EQ(g.ComposeScene(), 1);
  EXPECT_EQ(Pixel(0, 0), kGreen);
  EXPECT_EQ(Pixel(799, 599), kGreen);
}

// Sprites are drawn in ascending unsigned key order whatever the list order:
// concentric squares, each higher key smaller, so every ring shows only when
// the order is right (a signed order would bury 0x80000000 under the others).
TEST_F(GraphicsTest, SpritesDrawInUnsignedKeyOrder) {
  struct Layer {
    u32 key;
    i32 size;
    u32 colour;
  };
  constexpr u32 kGrey = 0x00808080;
  const Layer layers[] = {{kScreenKeyBase + 0x10, 1, kGrey}, {5, 7, kGreen}, {0x80000000u, 3, kWhite},
                          {2, 9, kRed}, {0x7FFFFFFFu, 5, kBlue}};
  for (const Layer& l : layers) AddSprite(l.key, l.size, l.size, l.colour, 100, 100);
  ASSERT_EQ(g.ComposeScene(), 1);
  // Expected by distance from the centre: 0 the screen's own picture (highest
  // key), 1 white, 2 blue, 3 green, 4 red, 5 black.
  const u32 ring[] = {kGrey, kWhite, kBlue, kGreen, kRed, 0};
  for (i32 d = 0; d <= 5; ++d) {
    EXPECT_EQ(Pixel(100 + d, 100), ring[d]) << d;
    EXPECT_EQ(Pixel(100 - d, 100), ring[d]) << d;
    EXPECT_EQ(Pixel(100, 100 + d), ring[d]) << d;
    EXPECT_EQ(Pixel(100 - d, 100 - d), ring[d]) << d;
  }
}

// A sprite of size w x h is centred on (x, y): left = x - w/2 (truncated).
TEST_F(GraphicsTest, SpritesAreCentredOnTheirPosition) {
  struct Case {
    i32 w, h, x, y;
    i32 left, right, top, bottom;  // inclusive, clipped to the frame
  };
  const Case cases[] = {
      {101, 11, 400, 300, 350, 450, 295, 305},  // odd: one more column right of the centre
      {100, 10, 400, 300, 350, 449, 295, 304},  // even
      {1, 1, 0, 0, 0, 0, 0, 0},
      {20, 20, 5, 595, 0, 14, 585, 599},        // hangs over the left and bottom edges
      {20, 20, 805, 300, 795, 799, 290, 309},   // hangs over the right edge
  };
  for (const Case& c : cases) {
    g.FreeAllSprites();
    AddSprite(1, c.w, c.h, kWhite, c.x, c.y);
    ASSERT_EQ(g.ComposeScene(), 1);
    auto [first, last] = Span(c.top, kWhite);
    EXPECT_EQ(first, c.left) << c.w << "x" << c.h << " at " << c.x;
    EXPECT_EQ(last, c.right) << c.w << "x" << c.h << " at " << c.x;
    if (c.top > 0) {
      EXPECT_EQ(Pixel(c.left, c.top - 1), 0u);
    }
    EXPECT_EQ(Pixel(c.left, c.bottom), kWhite);
    if (c.bottom < 599) {
      EXPECT_EQ(Pixel(c.left, c.bottom + 1), 0u);
    }
  }
}

// Positions far outside the frame (scripts can move sprites anywhere) draw
// nothing and do not disturb the composition.
TEST_F(GraphicsTest, SpritesFarOutsideTheFrameDrawNothing) {
  const i32 positions[][2] = {{INT_MAX, 300}, {INT_MIN, 300}, {400, INT_MAX}, {400, INT_MIN}, {-11, 300}, {811, 300}};
  for (auto& p : positions) {
    g.FreeAllSprites();
    AddSprite(1, 20, 20, kWhite, p[0], p[1]);
    ASSERT_EQ(g.ComposeScene(), 1);
    for (i32 i = 0; i < 800 * 600; ++i) ASSERT_EQ(g.backBuffer.bits[i], 0u) << p[0] << "," << p[1];
  }
}

TEST_F(GraphicsTest, SpriteWithEmptySurfaceDrawsNothing) {
  SetBackground(800, 600, kGreen);
  ASSERT_NE(g.AcquireSprite(3), nullptr);  // a failed load leaves the node without pixels
  g.FindSprite(3)->x = 400;
  g.FindSprite(3)->y = 300;
  AddSprite(4, 2, 2, kRed, 10, 10);
  ASSERT_EQ(g.ComposeScene(), 1);
  EXPECT_EQ(Pixel(400, 300), kGreen);
  EXPECT_EQ(Pixel(10, 10), kRed);
}

TEST_F(GraphicsTest, MaskedSpriteBlendsThroughItsMask) {
  SetBackground(800, 600, 0);
  SpriteEntry* s = AddSprite(1, 2, 1, kWhite, 1, 0);  // covers (0,0) and (1,0)
  const u8 mask[2] = {0, 128};
  ASSERT_EQ(Surface::SetAlphaMask(&s->slot.surface, mask, 2, 1), 1);
  ASSERT_EQ(g.ComposeScene(), 1);
  EXPECT_EQ(Pixel(0, 0), 0u);
  EXPECT_EQ(Pixel(1, 0), 0x007F7F7Fu);  // (255 * 128) >> 8 per byte; X byte 0
}

// A sprite with blur 1 blurs everything beneath it (background and lower
// keys), but not itself nor higher keys.
TEST_F(GraphicsTest, BlurSoftensWhatLiesBeneath) {
  SetBackground(800, 600, 0);
  g.background.surface.bits[200 * 800 + 200] = kWhite;  // one white dot
  AddSprite(3, 1, 1, 0x00FA0000, 300, 300);             // lower sprite: red 250
  SpriteEntry* blurred = AddSprite(7, 3, 3, 0x0000C800, 500, 500);
  blurred->blur = 1;
  AddSprite(9, 1, 1, 0x00000064, 600, 300);  // higher sprite: blue 100
  ASSERT_EQ(g.ComposeScene(), 1);

  // 255 / 25 and 250 / 25 over the 5 x 5 neighbourhood, nothing beyond.
  EXPECT_EQ(Pixel(200, 200), 0x000A0A0Au);
  EXPECT_EQ(Pixel(202, 198), 0x000A0A0Au);
  EXPECT_EQ(Pixel(203, 200), 0u);
  EXPECT_EQ(Pixel(300, 300), 0x000A0000u);
  EXPECT_EQ(Pixel(298, 302), 0x000A0000u);
  EXPECT_EQ(Pixel(297, 300), 0u);
  // The blurring sprite and the one above it stay sharp.
  EXPECT_EQ(Pixel(499, 499), 0x0000C800u);
  EXPECT_EQ(Pixel(501, 501), 0x0000C800u);
  EXPECT_EQ(Pixel(502, 500), 0u);
  EXPECT_EQ(Pixel(600, 300), 0x00000064u);
  EXPECT_EQ(Pixel(601, 300), 0u);
}

TEST_F(GraphicsTest, SnapshotCopiesTheSceneAndClearFramesBlanksAll) {
  SetBackground(800, 600, kBlue);
  ASSERT_EQ(g.ComposeScene(), 1);
  ASSERT_EQ(g.SnapshotFrame(), 1);
  EXPECT_EQ(g.previousFrame.bits[0], kBlue);
  EXPECT_EQ(g.previousFrame.bits[800 * 600 - 1], kBlue);
  g.workFrame.bits[5] = kRed;
  EXPECT_EQ(g.ClearFrames(), 1);
  for (Surface* s : {&g.backBuffer, &g.previousFrame, &g.workFrame})
    for (i32 i = 0; i < 800 * 600; ++i) ASSERT_EQ(s->bits[i], 0u);
}

TEST_F(GraphicsTest, ReleaseEmptiesEverything) {
  AddSprite(1, 2, 2, kRed, 5, 5);
  ASSERT_NE(g.AcquireImage(2), nullptr);
  SetBackground(10, 10, kRed);
  g.ruleMask.reset(new u8[800 * 600]());
  g.shakeCountdown = 4;
  g.Release();
  EXPECT_EQ(g.spriteList, nullptr);
  EXPECT_EQ(g.imageList, nullptr);
  EXPECT_EQ(g.background.entryIndex, -1);
  EXPECT_EQ(g.background.surface.bits, nullptr);
  EXPECT_EQ(g.backBuffer.bits, nullptr);
  EXPECT_EQ(g.ruleMask, nullptr);
  EXPECT_EQ(g.frameWidth, 0);
  EXPECT_EQ(g.shakeCountdown, 0);
  // Init after Release works again.
  EXPECT_EQ(g.Init(nullptr), 1);
  EXPECT_EQ(g.backBuffer.width, 800);
}

}  // namespace
