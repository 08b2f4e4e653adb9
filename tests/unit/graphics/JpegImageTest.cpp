// JPEG decoding: geometry and row packing, greyscale, and every way to fail.
#include "graphics/JpegImage.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <jpeglib.h>

#include "PictureFixtures.h"

namespace {

// Encodes pictures in memory, decodes them with JpegImage and compares size and components with
// the source, allowing for the loss JPEG brings. Colour pictures are made of flat square blocks of
// this size, so pixels well inside a block have a known colour. The failure test damages or
// replaces a good stream and expects a decoder that already held a picture to end up empty.
constexpr u32 kBlock = 16;

// Pixels at least this far from an inner block edge keep their colour closely.
bool FarFromEdges(u32 x, u32 y) {
  // Keeps offsets 4 to 11 of each block: x = 20 gives 4 and is used, x = 19 gives 3 and is
  // skipped.
  const u32 dx = x % kBlock;
  const u32 dy = y % kBlock;
  return dx >= 4 && dx < kBlock - 4 && dy >= 4 && dy < kBlock - 4;
}

// A four-component (CMYK) JPEG, which cannot be turned into three components.
std::vector<u8> EncodeCmyk(u32 width, u32 height) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // The error manager has to be set before the compressor is created, since libjpeg already
  // reports errors through it there.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  // With a null buffer libjpeg allocates the output itself. Pointer and size are final only after
  // jpeg_finish_compress, and the buffer is then the caller's to release with free.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = width;
  cinfo.image_height = height;
  cinfo.input_components = 4;
  cinfo.in_color_space = JCS_CMYK;
  // Reads in_color_space to choose the stored colour space, so the fields above must be set first;
  // CMYK input stays at four components.
  jpeg_set_defaults(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<u8> row(4 * width, 0x80);
  while (cinfo.next_scanline < height) {
    JSAMPROW r = row.data();
    jpeg_write_scanlines(&cinfo, &r, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<u8> out(buffer, buffer + size);
  std::free(buffer);
  return out;
}

// Overwrites the height and width fields of the first SOF0 segment.
std::vector<u8> WithFrameSize(std::vector<u8> jpeg, u16 width, u16 height) {
  for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
    // After the two marker bytes come two of length and one of precision, so height starts at
    // offset 5 and width at 7, high byte first: 8193 is stored as 0x20, 0x01. The coded data stays
    // as it was.
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
      jpeg[i + 5] = static_cast<u8>(height >> 8);
      jpeg[i + 6] = static_cast<u8>(height);
      jpeg[i + 7] = static_cast<u8>(width >> 8);
      jpeg[i + 8] = static_cast<u8>(width);
      return jpeg;
    }
  }
  // Unlike ASSERT, this can be used in a function that returns a value.
  ADD_FAILURE() << "no SOF0 marker";
  return jpeg;
}

// Widths that are not multiples of 4 show up as shear if rows were padded.
TEST(JpegImageTest, DecodesPackedRowsWithoutShear) {
  // A row of 45 pixels takes 135 bytes; padded to 136, each row would start one byte further off
  // than the last. 64 gives 192, which needs no padding.
  const struct {
    u32 width, height;
  } sizes[] = {{45, 35}, {21, 16}, {64, 48}, {1, 1}, {3, 50}};
  for (const auto& size : sizes) {
    const std::vector<u8> rgb = BlockPictureRgb(size.width, size.height, kBlock);
    const std::vector<u8> jpeg = JpegEncode(rgb.data(), size.width, size.height, 95);
    ASSERT_FALSE(jpeg.empty());
    JpegImage image;
    ASSERT_EQ(image.Decode(jpeg.data(), jpeg.size()), 1) << size.width << "x" << size.height;
    ASSERT_EQ(image.width, size.width);
    ASSERT_EQ(image.height, size.height);
    ASSERT_TRUE(image.pixels);
    int checked = 0;
    for (u32 y = 0; y < size.height; ++y) {
      for (u32 x = 0; x < size.width; ++x) {
        // Widths 1 and 3 never reach column 4, so the edge filter would drop every pixel; narrow
        // pictures are compared whole.
        if (size.width >= kBlock && !FarFromEdges(x, y)) continue;
        u8 want[3];
        BlockColour(x / kBlock, y / kBlock, want);
        const u8* got = &image.pixels[(static_cast<size_t>(y) * size.width + x) * 3];
        for (int c = 0; c < 3; ++c) ASSERT_NEAR(got[c], want[c], 12) << x << "," << y << " component " << c;
        ++checked;
      }
    }
    // Guards against a pass in which the filter left nothing to compare.
    EXPECT_GT(checked, 0);
  }
}

TEST(JpegImageTest, GreyscaleComesOutAsThreeEqualComponents) {
  const u32 w = 19;
  const u32 h = 9;
  // The ramp peaks at 60 + 5 * 18 + 3 * 8 = 174, so no value wraps in a byte.
  std::vector<u8> grey(w * h);
  for (u32 y = 0; y < h; ++y)
    for (u32 x = 0; x < w; ++x) grey[y * w + x] = static_cast<u8>(60 + 5 * x + 3 * y);
  const std::vector<u8> jpeg = JpegEncodeGrey(grey.data(), w, h, 95);
  ASSERT_FALSE(jpeg.empty());
  JpegImage image;
  ASSERT_EQ(image.Decode(jpeg.data(), jpeg.size()), 1);
  ASSERT_EQ(image.width, w);
  ASSERT_EQ(image.height, h);
  for (u32 i = 0; i < w * h; ++i) {
    const u8* p = &image.pixels[3 * i];
    // The components must match exactly, as they repeat one grey sample; only the comparison with
    // the source needs a tolerance.
    ASSERT_EQ(p[0], p[1]) << i;
    ASSERT_EQ(p[1], p[2]) << i;
    ASSERT_NEAR(p[0], grey[i], 6) << i;
  }
}

TEST(JpegImageTest, FailuresLeaveTheImageEmpty) {
  const std::vector<u8> rgb = BlockPictureRgb(32, 32, kBlock);
  const std::vector<u8> good = JpegEncode(rgb.data(), 32, 32, 90);
  const std::vector<u8> cmyk = EncodeCmyk(16, 16);
  ASSERT_FALSE(cmyk.empty());
  const std::string notJpeg = "this is not a picture at all, just text";
  const struct {
    const char* what;
    std::vector<u8> data;
  } cases[] = {
      {"empty", {}},
      {"not a JPEG", std::vector<u8>(notJpeg.begin(), notJpeg.end())},
      {"cut in the header", std::vector<u8>(good.begin(), good.begin() + 40)},
      {"four components", cmyk},
      {"width 0", WithFrameSize(good, 0, 32)},
      {"height 0", WithFrameSize(good, 32, 0)},
      {"wider than allowed", WithFrameSize(good, 8193, 32)},
      {"huge", WithFrameSize(good, 65000, 65000)},
  };
  for (const auto& c : cases) {
    JpegImage image;
    // Fills the image first, so the checks below prove that a failed decode clears it.
    ASSERT_EQ(image.Decode(good.data(), good.size()), 1);
    EXPECT_EQ(image.Decode(c.data.empty() ? nullptr : c.data.data(), c.data.size()), 0) << c.what;
    EXPECT_EQ(image.width, 0u) << c.what;
    EXPECT_EQ(image.height, 0u) << c.what;
    EXPECT_FALSE(image.pixels) << c.what;
  }
  JpegImage image;
  // A valid pointer with size 0 must fail as well; the empty case above passed null.
  EXPECT_EQ(image.Decode(good.data(), 0), 0);
  // A stream that ends early still decodes (libjpeg pads it with grey).
  EXPECT_EQ(image.Decode(good.data(), good.size() - 20), 1);
}

}  // namespace
