/*
 * Puts a roll of the given size, painted pixel by pixel, at entry 27 of the shared system
 * pictures.
 */
#include "EndRollPictures.h"

#include "PakWriter.h"
#include "PictureFixtures.h"
#include "SystemPictures.h"

std::vector<std::vector<u8>> EndRollSystemPictureEntries(u32 rollWidth, u32 rollHeight) {
  std::vector<u8> bgra(size_t(rollWidth) * rollHeight * 4);
  for (u32 y = 0; y < rollHeight; ++y)
    for (u32 x = 0; x < rollWidth; ++x) {
      // Pixel (3, 258) gets 0x00810203: row 0x0102 spreads over red and green, column 3 is the
      // blue.
      const u32 colour = EndRollPixel(i32(x), i32(y));
      u8* p = &bgra[(size_t(y) * rollWidth + x) * 4];
      p[0] = u8(colour), p[1] = u8(colour >> 8), p[2] = u8(colour >> 16), p[3] = 255;
    }
  std::vector<std::vector<u8>> entries = SystemPictureEntries();
  entries.resize(28);
  entries[27] = PakLzssPictureData(rollWidth, rollHeight, 1, LzssLiteralStream(bgra));
  return entries;
}
