// Pixel buffers: what device contexts and bitmaps reduce to. Pixels are 32-bit
// B, G, R, X in memory (0x00RRGGBB read little-endian), rows top-down, pitch
// exactly width * 4 bytes.
#pragma once
#include "platform/Types.h"

namespace plat {

struct Bitmap {
  u32* bits = nullptr;
  i32 width = 0;
  i32 height = 0;
};

// A zero-filled bitmap; null when the size is not positive or memory runs out.
Bitmap* BitmapCreate(i32 width, i32 height);
void BitmapRelease(Bitmap* bitmap);

// Exact copy of a w x h rectangle (all four bytes) from (sx, sy) in src to
// (dx, dy) in dst, clipped against both bitmaps. 0 only for a null bitmap.
int BitmapCopy(Bitmap* dst, i32 dx, i32 dy, i32 w, i32 h, const Bitmap* src, i32 sx, i32 sy);

enum class StretchMode : i32 {
  BlackOnWhite = 1,  // treated like ColorOnColor on 32-bit colour
  ColorOnColor = 3,  // nearest neighbour
  Halftone = 4,      // area averaging
};

// Scales the source rectangle (sx, sy, sw, sh) onto the destination rectangle
// (dx, dy, dw, dh), clipped to the destination. 0 for null bitmaps or a
// non-positive size.
int BitmapStretch(Bitmap* dst, i32 dx, i32 dy, i32 dw, i32 dh, const Bitmap* src, i32 sx, i32 sy, i32 sw, i32 sh,
                  StretchMode mode);

}  // namespace plat
