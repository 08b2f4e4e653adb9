/*
 * Paints the title screen's pictures from lists of flat rectangles and swaps them into the
 * ordinary system entries. RectsEntry does the painting for both the plain screens and the parts
 * sheet.
 */
#include "TitlePictures.h"

#include "PakWriter.h"
#include "PictureFixtures.h"
#include "SystemPictures.h"
#include "graphics/Lzss.h"

std::vector<u8> RectsEntry(i32 width, i32 height, u32 background, const std::vector<FlatRect>& rects) {
  std::vector<u32> pixels(size_t(width) * height, background);
  // Right and bottom are exclusive. Nothing is clipped, so each rectangle must lie within the
  // picture.
  for (const FlatRect& r : rects)
    for (i32 y = r.top; y < r.bottom; ++y)
      for (i32 x = r.left; x < r.right; ++x) pixels[size_t(y) * width + x] = r.colour;
  std::vector<u8> bgra(pixels.size() * 4);
  for (size_t i = 0; i < pixels.size(); ++i) {
    bgra[4 * i] = u8(pixels[i]);
    bgra[4 * i + 1] = u8(pixels[i] >> 8);
    bgra[4 * i + 2] = u8(pixels[i] >> 16);
    bgra[4 * i + 3] = 255;
  }
  return PakLzssPictureData(u32(width), u32(height), 1, LzssEncode(bgra.data(), bgra.size()));
}

namespace {

// The areas meet without overlapping. The widest main item ends at 360 + 208 = 568, where the
// extras begin, and the widest extras item ends at 568 + 360 = 928, the sheet's width. Five rows
// of 56 end at 280, where the start items begin.
std::vector<u8> PartsSheet() {
  std::vector<FlatRect> rects;
  for (i32 row = 0; row < 5; ++row) rects.push_back({0, 56 * row, 360, 56 * row + 56, TitlePanelRowColour(row)});
  // The lit items: main menu at x 360, extras at x 568, rows of 56.
  const i32 mainWidths[] = {208, 208, 136, 184, 104};
  const i32 extrasWidths[] = {184, 200, 280, 360, 96};
  for (i32 i = 0; i < 5; ++i) {
    rects.push_back({360, 56 * i, 360 + mainWidths[i], 56 * i + 56, TitleLitColour(0, i)});
    rects.push_back({568, 56 * i, 568 + extrasWidths[i], 56 * i + 56, TitleLitColour(1, i)});
  }
  for (i32 i = 0; i < 3; ++i) rects.push_back({240 * i, 280, 240 * i + 240, 744, TitleLitColour(2, i)});
  // The back button fits beside the last extras item, which ends at 568 + 96 = 664.
  rects.push_back({664, 224, 760, 280, TitleLitColour(2, 3)});
  return RectsEntry(928, 744, 0, rects);
}

}  // namespace

std::vector<std::vector<u8>> TitleSystemPictureEntries() {
  std::vector<std::vector<u8>> entries = SystemPictureEntries();
  entries.resize(18);
  entries[9] = RectsEntry(800, 600, kTitleStartBackdropColour, {});
  // Emptied, not erased, so that 15 to 17 keep their places.
  for (u32 i = 11; i <= 14; ++i) entries[i].clear();
  entries[15] = RectsEntry(800, 600, kTitleBackdropColour, {});
  entries[16] = PartsSheet();
  entries[17] = RectsEntry(800, 600, kTitleStartMenuColour, {});
  return entries;
}

int WriteTitleSystemPictures(const std::string& hostPath) {
  return WritePictureArchive(hostPath, 2, TitleSystemPictureEntries());
}
