// What the player sees at a frame position in the headless window, 0x00RRGGBB.
#pragma once
#include <cstddef>

#include "platform/Bitmap.h"
#include "platform/headless/HeadlessWindow.h"

inline u32 ShownPixel(i32 x, i32 y) {
  const plat::Bitmap& b = plat::headless::ClientPixels();
  return b.bits[size_t(y) * b.width + x] & 0xFFFFFFu;
}
