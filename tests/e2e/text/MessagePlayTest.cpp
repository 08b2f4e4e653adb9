// A message page played through tvn play: the frame at the configured
// opacity over the scene, the text typed one glyph a frame in the real font
// with its shadow, the stop at an in-text key wait, and the click-wait icon
// once the page is complete, all read back from the shots.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "PakWriter.h"
#include "PictureFixtures.h"
#include "RunTool.h"
#include "SystemPictures.h"
#include "platform/Png.h"

namespace {

constexpr u32 kFrameColour = 0x00785028;  // R 120, G 80, B 40, opaque
constexpr u32 kIconColours[4] = {0x00FF0000, 0x0000FF00, 0x000000FF, 0x00FFFF00};

struct Shot {
  i32 width = 0, height = 0;
  std::vector<u8> rgba;
  u32 At(i32 x, i32 y) const {
    const u8* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return u32{p[0]} << 16 | u32{p[1]} << 8 | p[2];
  }
  // Cells of 26 pixels on the first text line (frame y 456..481) holding white.
  int RevealedCells(int cells) const {
    int revealed = 0;
    for (int k = 0; k < cells; ++k) {
      int white = 0;
      for (i32 y = 456; y < 482; ++y)
        for (i32 x = 84 + 26 * k; x < 110 + 26 * k; ++x) white += At(x, y) == 0x00FFFFFF;
      revealed += white > 10;
    }
    return revealed;
  }
};

// The masked blend's (s * m + d * (255 - m)) >> 8 on each channel.
u32 Blend(u32 s, u32 d, u32 m) {
  u32 out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= (((s >> shift & 0xFF) * m + (d >> shift & 0xFF) * (255 - m)) >> 8) << shift;
  return out;
}

class MessagePlay : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::vector<u8>> entries(11);
    entries[0] = entries[1] = FlatLzssEntry(800, 162, kFrameColour, 255);
    // Four opaque 16 x 16 icon cells of their own colours.
    std::vector<u8> icons;
    for (u32 y = 0; y < 16; ++y)
      for (u32 x = 0; x < 64; ++x) {
        const u32 c = kIconColours[x / 16];
        icons.insert(icons.end(), {static_cast<u8>(c), static_cast<u8>(c >> 8), static_cast<u8>(c >> 16), 255});
      }
    entries[2] = PakLzssPictureData(64, 16, 1, LzssLiteralStream(icons));
    entries[3] = QuickBarSheetEntry();
    entries[10] = FlatLzssEntry(64, 28, 0x00FFFFFF, 255);
    ASSERT_EQ(folder.WriteSystemPictureEntries(entries), 1);
  }

  Shot Read(const std::string& name) {
    Shot s;
    bool alpha = false;
    std::string error;
    EXPECT_EQ(plat::ReadPngRgba(folder.Path(name), &s.width, &s.height, &s.rgba, &alpha, &error), 1) << error;
    EXPECT_EQ(s.width, 800);
    return s;
  }

  GameFolder folder;
};

TEST_F(MessagePlay, TypingStopsAtAKeyWaitAndTheCompletePageShowsTheIcon) {
  // 【 (0x81 0x79) keeps the text on the first line; the default speed of
  // 10 ms a glyph types one glyph a frame.
  ASSERT_EQ(folder.WriteScripts("script \"init.spt\"\nMessage \"\" \"【あいう\\kえおかき】\"\nWait 0 0\n"), "");
  ToolResult r = RunTvn(folder.Root(),
                        "play --frames 60 --shot 3:a.png --shot 30:b.png --shot 59:c.png --input '40f click 400 300'");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;

  Shot a = Read("a.png"), b = Read("b.png"), c = Read("c.png");
  EXPECT_GT(a.RevealedCells(9), 0);
  EXPECT_LT(a.RevealedCells(9), 4) << "typing has only begun";
  EXPECT_EQ(b.RevealedCells(9), 4) << "【, あ, い, う: stopped at the key wait";
  EXPECT_EQ(c.RevealedCells(9), 9) << "the click went on to the end of the page";

  // The frame at the default opacity (level 20: 160) over the black scene.
  const u32 frame = Blend(kFrameColour, 0, 160);
  EXPECT_EQ(b.At(400, 450), frame);
  EXPECT_EQ(b.At(400, 437), 0u) << "above the frame";
  // The shadow: pure black beside the white strokes.
  int black = 0;
  for (i32 y = 456; y < 482; ++y)
    for (i32 x = 84; x < 190; ++x) black += b.At(x, y) == 0;
  EXPECT_GT(black, 20);

  // No icon while a key wait holds the page; one of the four cells once the
  // page is complete.
  EXPECT_EQ(b.At(735, 535), frame);
  bool icon = false;
  for (u32 colour : kIconColours) icon = icon || c.At(735, 535) == Blend(colour, frame, 255);
  EXPECT_TRUE(icon) << std::hex << c.At(735, 535);
}

}  // namespace
