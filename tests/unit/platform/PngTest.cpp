// PNG output and input. The unusual colour types are written here with
// libpng directly, so that the reader's expansions are checked against
// pixels chosen by hand.
#include <gtest/gtest.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <string>
#include <vector>

#include "TempDir.h"
#include "platform/Bitmap.h"
#include "platform/Png.h"

namespace {

// Checks PNG writing and reading by round trip through a temporary folder. Buffers and a bitmap go
// out through the platform writers, while palette, grey, 16-bit, keyed and interlaced images go
// out through WriteRaw, which hands a RawPng description straight to libpng. Read then brings a
// file back as four bytes per pixel, and the tests compare size, alpha flag and pixels with values
// worked out by hand. The last test feeds damaged, oversized and absent files and expects a
// failure with a message.
struct RawPng {
  u32 width, height;
  int colorType, depth, interlace;
  const u8* rows;  // packed rows, row after row
  size_t rowBytes;
  const png_color* palette;
  int paletteSize;
  const u8* trnsAlpha;  // palette alphas, or null
  int trnsCount;
  const png_color_16* trnsColor;  // grey or RGB transparent colour, or null
};

// Returns 1 once the file is complete and 0 when it can't be opened or libpng reports an error.
// The pixels, palette and transparency arrays are only borrowed, so they must stay alive during
// the call.
int WriteRaw(const char* path, const RawPng* p) {
  std::FILE* f = std::fopen(path, "wb");
  if (!f) return 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  // libpng's default error handler jumps back here, so an error in any later png call ends in this
  // block, which frees both structs and closes the file. The jump is safe for png, info and f
  // because none of them changes after setjmp.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return 0;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, p->width, p->height, p->depth, p->colorType, p->interlace, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Palette and transparency have to be set before png_write_info, which writes their chunks ahead
  // of the pixel data.
  if (p->palette) png_set_PLTE(png, info, p->palette, p->paletteSize);
  if (p->trnsAlpha || p->trnsColor) png_set_tRNS(png, info, p->trnsAlpha, p->trnsCount, p->trnsColor);
  png_write_info(png, info);
  // Gives 7 passes for Adam7 and 1 without interlacing. Each pass must be given the full set of
  // rows, from which libpng picks the pixels that belong to it: the 9 x 9 case makes 63 row calls.
  int passes = png_set_interlace_handling(png);
  for (int pass = 0; pass < passes; ++pass)
    for (u32 y = 0; y < p->height; ++y) png_write_row(png, p->rows + y * p->rowBytes);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  std::fclose(f);
  return 1;
}

struct ReadResult {
  int ok = 0;
  i32 width = 0, height = 0;
  std::vector<u8> rgba;
  bool hasAlpha = false;
  std::string error;
};

ReadResult Read(const std::string& path) {
  ReadResult r;
  r.ok = plat::ReadPngRgba(path, &r.width, &r.height, &r.rgba, &r.hasAlpha, &r.error);
  return r;
}

TEST(Png, BitmapIsWrittenAsRgbWithoutTheXByte) {
  TempDir dir;
  plat::Bitmap* b = plat::BitmapCreate(3, 2);
  // The top bytes differ on purpose (FF, 00, 12, 77), yet each pixel must read back with alpha
  // 255. 0xFF102030 becomes 10 20 30 FF, which also pins the red, green, blue order.
  const u32 pixels[6] = {0xFF102030, 0x00FFFFFF, 0x12000000, 0x00010203, 0x77FF0000, 0x0000FF00};
  std::copy(pixels, pixels + 6, b->bits);
  ASSERT_EQ(plat::WritePngBitmap(dir / "frame.png", *b), 1);
  plat::BitmapRelease(b);
  ReadResult r = Read(dir / "frame.png");
  ASSERT_EQ(r.ok, 1) << r.error;
  EXPECT_EQ(r.width, 3);
  EXPECT_EQ(r.height, 2);
  EXPECT_FALSE(r.hasAlpha);
  const std::vector<u8> expected = {0x10, 0x20, 0x30, 255, 255, 255, 255, 255, 0, 0, 0, 255,
                                    1,    2,    3,    255, 255, 0,   0,   255, 0, 255, 0, 255};
  EXPECT_EQ(r.rgba, expected);
}

TEST(Png, RgbaAndRgbBuffers) {
  TempDir dir;
  // The first pixel has alpha 0 but a colour of 1, 2, 3, so the comparison fails if colours are
  // multiplied by alpha or cleared on the way.
  const u8 rgba[8] = {1, 2, 3, 0, 250, 251, 252, 128};
  ASSERT_EQ(plat::WritePngRgba(dir / "a.png", 2, 1, rgba, true), 1);
  ReadResult r = Read(dir / "a.png");
  ASSERT_EQ(r.ok, 1) << r.error;
  EXPECT_TRUE(r.hasAlpha);
  EXPECT_EQ(r.rgba, std::vector<u8>(rgba, rgba + 8));

  const u8 rgb[6] = {9, 8, 7, 6, 5, 4};
  ASSERT_EQ(plat::WritePngRgba(dir / "b.png", 1, 2, rgb, false), 1);
  r = Read(dir / "b.png");
  ASSERT_EQ(r.ok, 1) << r.error;
  EXPECT_FALSE(r.hasAlpha);
  EXPECT_EQ(r.rgba, (std::vector<u8>{9, 8, 7, 255, 6, 5, 4, 255}));

  // A zero width and a folder that doesn't exist must both be reported as 0.
  EXPECT_EQ(plat::WritePngRgba(dir / "c.png", 0, 1, rgb, false), 0);
  EXPECT_EQ(plat::WritePngRgba(dir / "missing/c.png", 1, 1, rgb, false), 0);
}

TEST(Png, EveryColourTypeReadsAsRgba) {
  TempDir dir;
  const png_color palette[3] = {{255, 0, 0}, {0, 255, 0}, {1, 2, 3}};
  // One alpha fewer than the palette has entries: entry 2 has none and must come out opaque.
  // Indices 2, 0, 1 therefore give alphas 255, 0, 77.
  const u8 paletteAlpha[2] = {0, 77};
  const u8 palette8[3] = {2, 0, 1};
  const u8 grey1[1] = {0xA0};  // 1 0 1 0 (the low bits are padding)
  // PNG stores 16-bit samples high byte first, and the reader keeps the high byte: 0x1234 becomes
  // 0x12.
  const u8 grey16[4] = {0x12, 0x34, 0xAB, 0xCD};
  // 0x01FF must give 0x01, which tells dropping the low byte from rounding to the nearest 8-bit
  // value, 0x02.
  const u8 rgb16[6] = {0x01, 0xFF, 0x80, 0x00, 0xFE, 0x01};
  const u8 greyAlpha[4] = {50, 60, 200, 255};
  const u8 grey8[3] = {7, 8, 7};
  // The last member is the grey level, so pixels of value 7 turn transparent and the 8 between
  // them stays opaque.
  const png_color_16 greyKey = {0, 0, 0, 0, 7};
  const u8 interlaced[9 * 9 * 3] = {};
  std::vector<u8> interlacedPixels(interlaced, interlaced + sizeof interlaced);
  // The 243 bytes are all different, since 7 is odd and there are fewer than 256 of them, so a
  // pixel put in the wrong place by the interlacing shows up.
  for (size_t i = 0; i < interlacedPixels.size(); ++i) interlacedPixels[i] = static_cast<u8>(i * 7);
  std::vector<u8> interlacedExpected;
  for (size_t i = 0; i < interlacedPixels.size(); i += 3) {
    interlacedExpected.insert(interlacedExpected.end(), {interlacedPixels[i], interlacedPixels[i + 1],
                                                         interlacedPixels[i + 2], 255});
  }

  // The raw member points into the arrays above, so interlacedPixels must not be resized once the
  // table is built.
  struct Case {
    const char* name;
    RawPng raw;
    bool hasAlpha;
    std::vector<u8> expected;
  } cases[] = {
      {"palette", {3, 1, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, palette8, 3, palette, 3, nullptr, 0, nullptr},
       false, {1, 2, 3, 255, 255, 0, 0, 255, 0, 255, 0, 255}},
      {"palette with tRNS",
       {3, 1, PNG_COLOR_TYPE_PALETTE, 8, PNG_INTERLACE_NONE, palette8, 3, palette, 3, paletteAlpha, 2, nullptr},
       true, {1, 2, 3, 255, 255, 0, 0, 0, 0, 255, 0, 77}},
      {"grey 1-bit", {4, 1, PNG_COLOR_TYPE_GRAY, 1, PNG_INTERLACE_NONE, grey1, 1, nullptr, 0, nullptr, 0, nullptr},
       false, {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255, 0, 0, 0, 255}},
      {"grey 16-bit", {2, 1, PNG_COLOR_TYPE_GRAY, 16, PNG_INTERLACE_NONE, grey16, 4, nullptr, 0, nullptr, 0, nullptr},
       false, {0x12, 0x12, 0x12, 255, 0xAB, 0xAB, 0xAB, 255}},
      {"RGB 16-bit", {1, 1, PNG_COLOR_TYPE_RGB, 16, PNG_INTERLACE_NONE, rgb16, 6, nullptr, 0, nullptr, 0, nullptr},
       false, {0x01, 0x80, 0xFE, 255}},
      {"grey with alpha", {2, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, PNG_INTERLACE_NONE, greyAlpha, 4, nullptr, 0, nullptr, 0,
                           nullptr},
       true, {50, 50, 50, 60, 200, 200, 200, 255}},
      {"grey with a transparent key",
       {3, 1, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, grey8, 3, nullptr, 0, nullptr, 0, &greyKey}, true,
       {7, 7, 7, 0, 8, 8, 8, 255, 7, 7, 7, 0}},
      {"interlaced RGB", {9, 9, PNG_COLOR_TYPE_RGB, 8, PNG_INTERLACE_ADAM7, interlacedPixels.data(), 27, nullptr, 0,
                          nullptr, 0, nullptr},
       false, interlacedExpected},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = dir / "in.png";
    ASSERT_EQ(WriteRaw(path.c_str(), &c.raw), 1);
    ReadResult r = Read(path);
    ASSERT_EQ(r.ok, 1) << r.error;
    EXPECT_EQ(r.width, static_cast<i32>(c.raw.width));
    EXPECT_EQ(r.height, static_cast<i32>(c.raw.height));
    EXPECT_EQ(r.hasAlpha, c.hasAlpha);
    EXPECT_EQ(r.rgba, c.expected);
  }
}

TEST(Png, BadFilesFailWithAMessage) {
  TempDir dir;
  const u8 rgb[3 * 4 * 4] = {1, 2, 3};
  ASSERT_EQ(plat::WritePngRgba(dir / "good.png", 4, 4, rgb, false), 1);
  std::string good = dir.Get("good.png");
  // A single grey row keeps the file small; the width alone is what the reader has to refuse.
  std::vector<u8> wide(20000, 0);
  RawPng tooWide{20000, 1, PNG_COLOR_TYPE_GRAY, 8, PNG_INTERLACE_NONE, wide.data(), 20000, nullptr, 0, nullptr, 0,
                 nullptr};
  ASSERT_EQ(WriteRaw((dir / "wide.png").c_str(), &tooWide), 1);
  // A text chunk whose length claims 2 GB in a file of 82 bytes: it is skipped
  // rather than allocated (found by the PNG fuzz target, whose memory limit
  // catches the allocation).
  const std::string hugeText(
      "\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\0\0\x09\0\0\0\x07\x08\x06\0\0\x01\xad\x9c\x57\xf6"
      "\0\0\0\x04gAMA\0\0\xb1\x8f\x0b\x7c\x61\x05\x7a\0\0\x0btEXt\x9c\xb2\xf3\x1e\x33\xb2\x10\x93\x18"
      "\x01\0\x14\x01\x18\0\0\0\0\0\0\0aaaa",
      82);
  std::string badCrc = good;
  // The CRC starts at byte 29: 8 of signature, 4 of length, 4 of chunk type and 13 of IHDR data
  // come before it.
  badCrc[29] = static_cast<char>(badCrc[29] ^ 0x40);  // inside the IHDR CRC

  // Cutting at 20 leaves the header's width but not its height. Dropping the last 20 bytes removes
  // the 12-byte IEND chunk and 8 bytes of the chunk before it.
  struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"not a PNG", "GIF89a and some more bytes"},
      {"signature only", good.substr(0, 8)},
      {"truncated header", good.substr(0, 20)},
      {"truncated data", good.substr(0, good.size() - 20)},
      {"bad header checksum", badCrc},
      {"too wide", dir.Get("wide.png")},
      {"text chunk claiming 2 GB", hugeText},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    dir.Put("bad.png", c.bytes);
    ReadResult r = Read(dir / "bad.png");
    EXPECT_EQ(r.ok, 0);
    EXPECT_FALSE(r.error.empty());
  }
  ReadResult missing = Read(dir / "missing.png");
  EXPECT_EQ(missing.ok, 0);
  EXPECT_FALSE(missing.error.empty());
}

}  // namespace
