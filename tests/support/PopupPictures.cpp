/*
 * Paints the popup sheet pixel by pixel and stores it as a literal-only entry with alpha. Whatever
 * lies outside the panel and the three button columns stays fully transparent black: the gap
 * between them and the strip right of x = 408.
 */
#include "PopupPictures.h"

#include "PakWriter.h"
#include "PictureFixtures.h"

std::vector<u8> PopupSheetEntry() {
  constexpr u32 kWidth = 448, kHeight = 640, kPanelHeight = 232, kFormsTop = 256, kCell = 136, kRow = 32;
  std::vector<u8> bgra(static_cast<size_t>(kWidth) * kHeight * 4);
  for (u32 y = 0; y < kHeight; ++y) {
    for (u32 x = 0; x < kWidth; ++x) {
      u32 colour = 0;
      u8 alpha = 0;
      if (y < kPanelHeight) {
        colour = kPopupPanelColour;
        alpha = 255;
      } else if (y >= kFormsTop && x < 3 * kCell) {
        // Pixel (140, 300) falls in column 1, row 1, colour 0x00802080.
        colour = PopupCellColour(i32(x / kCell), i32((y - kFormsTop) / kRow));
        alpha = 255;
      }
      u8* p = &bgra[(static_cast<size_t>(y) * kWidth + x) * 4];
      p[0] = static_cast<u8>(colour);
      p[1] = static_cast<u8>(colour >> 8);
      p[2] = static_cast<u8>(colour >> 16);
      p[3] = alpha;
    }
  }
  return PakLzssPictureData(kWidth, kHeight, 1, LzssLiteralStream(bgra));
}
