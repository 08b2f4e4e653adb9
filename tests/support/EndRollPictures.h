// The end roll's picture for tests: a system picture archive whose entry 27
// is a roll of any size in which every pixel tells its row and column, so
// that a frame shows which rows of the roll it holds and where they stand.
#pragma once
#include <vector>

#include "platform/Types.h"

// The colour of the roll's pixel (x, y), rows below 0x7F00: red 0x80 + the
// row's high byte, green its low byte, blue the column's low byte. Never
// black.
inline u32 EndRollPixel(i32 x, i32 y) { return 0x00800000u + (u32(y) << 8) + (u32(x) & 0xFFu); }

// What the frame shows at (x, y) with the roll's row `offset` at its top:
// the roll's whole width centred on black, at full strength.
inline u32 EndRollShown(i32 rollWidth, i32 offset, i32 x, i32 y) {
  const i32 left = 400 - rollWidth / 2;
  return x >= left && x < left + rollWidth ? EndRollPixel(x - left, offset + y) : 0;
}

// The entries of SystemPictureEntries with the roll at 27 (18..26 empty).
std::vector<std::vector<u8>> EndRollSystemPictureEntries(u32 rollWidth, u32 rollHeight);
