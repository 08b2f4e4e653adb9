// Small helpers for surface tests: surfaces filled from a function of the
// pixel position, pixel access, and a check that a region was left alone.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "graphics/Surface.h"

namespace surfacetest {

inline u32 Px(u32 r, u32 g, u32 b, u32 x = 0) { return x << 24 | r << 16 | g << 8 | b; }
inline u32 B(u32 p) { return p & 0xFF; }
inline u32 G(u32 p) { return (p >> 8) & 0xFF; }
inline u32 R(u32 p) { return (p >> 16) & 0xFF; }
inline u32 X(u32 p) { return p >> 24; }

using PixelFn = std::function<u32(i32 x, i32 y)>;

inline std::unique_ptr<Surface> Make(i32 w, i32 h, const PixelFn& fill = nullptr) {
  auto s = std::make_unique<Surface>();
  EXPECT_EQ(Surface::Create(s.get(), nullptr, w, h), 1);
  if (fill)
    for (i32 y = 0; y < h; ++y)
      for (i32 x = 0; x < w; ++x) s->bits[y * w + x] = fill(x, y);
  return s;
}

inline u32 At(const Surface& s, i32 x, i32 y) { return s.bits[y * s.width + x]; }

// Each pixel names its position: x in blue, y in green, a tag in red and X,
// so that copies of all four bytes and misplaced reads both show.
inline u32 Coded(i32 x, i32 y) { return Px(0x40 + (x >> 8) + 4 * (y >> 8), y & 0xFF, x & 0xFF, 0xA0 | (x & 0xF)); }

constexpr u32 kSentinel = 0x5A123456u;

inline std::string Where(i32 x, i32 y) { return "at (" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

}  // namespace surfacetest
