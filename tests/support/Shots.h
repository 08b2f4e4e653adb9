// Frames written by `tvn play --shot FRAME:FILE.png`, read back for tests.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

struct Shot {
  i32 width = 0;
  i32 height = 0;
  std::vector<u32> pixels;  // 0x00RRGGBB, rows top-down
  // ~0u outside the picture.
  u32 At(i32 x, i32 y) const {
    return x >= 0 && y >= 0 && x < width && y < height ? pixels[size_t(y) * width + x] : ~0u;
  }
};

// Any PNG file (also the pictures a game was built from); 0 when unreadable.
int ReadShot(const std::string& path, Shot* out);
// One pixel of a PNG file; ~0u when unreadable or outside it.
u32 ShotPixel(const std::string& path, i32 x, i32 y);
// The share (0..1) of the pixels of `rect` {left, top, right, bottom} that are
// the same in both pictures; 0 when either lacks the rectangle.
double SameShare(const Shot& a, const Shot& b, i32 left, i32 top, i32 right, i32 bottom);
