// JPEG pictures through libjpeg. Output is always three components per pixel,
// packed rows of 3 * width bytes in the decoder's component order (the archive
// pictures store blue, green, red in those places).
#pragma once
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/Types.h"

// Largest picture side the loaders accept (the frame is 800 x 600).
inline constexpr u32 kMaxPictureSide = 8192;

struct JpegImage {
  u32 width = 0;
  u32 height = 0;
  std::unique_ptr<u8[]> pixels;  // height rows of 3 * width bytes

  // Frees what the image held, then decodes. 1 on success; 0 for null or empty
  // data, a libjpeg error, output other than three components, a side of 0 or
  // above kMaxPictureSide, or a failed allocation (the image is left empty).
  int Decode(const u8* data, size_t size);
  void Free();
};

// Encodes packed 3-byte pixels (rows of 3 * width bytes, components written as
// they stand, taken as R, G, B by the encoder) at the given quality. Empty on
// failure. Used by the archive tools and test fixtures.
std::vector<u8> JpegEncode(const u8* pixels, u32 width, u32 height, int quality);
// The same for one-component (greyscale) pixels.
std::vector<u8> JpegEncodeGrey(const u8* pixels, u32 width, u32 height, int quality);
