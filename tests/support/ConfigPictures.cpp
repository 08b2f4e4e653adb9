/*
 * Replaces entries 25, 26 and 28 of the shared system pictures and writes the result as a kind-2
 * archive.
 */
#include "ConfigPictures.h"

#include "PakWriter.h"
#include "PictureFixtures.h"
#include "SystemPictures.h"
#include "graphics/Lzss.h"

namespace {

std::vector<u8> SheetEntry() {
  std::vector<u8> bgra(size_t(kConfigSheetWidth) * kConfigSheetHeight * 4);
  for (i32 y = 0; y < kConfigSheetHeight; ++y)
    for (i32 x = 0; x < kConfigSheetWidth; ++x) {
      // Pixel (5, 2) gets 0x00005003, stored as the bytes 03 50 00 FF.
      const u32 colour = ConfigSheetColour(x, y);
      u8* p = &bgra[(size_t(y) * kConfigSheetWidth + x) * 4];
      p[0] = u8(colour), p[1] = u8(colour >> 8), p[2] = u8(colour >> 16), p[3] = 255;
    }
  return PakLzssPictureData(u32(kConfigSheetWidth), u32(kConfigSheetHeight), 1, LzssEncode(bgra.data(), bgra.size()));
}

}  // namespace

std::vector<std::vector<u8>> ConfigSystemPictureEntries(const std::vector<u32>& missing) {
  std::vector<std::vector<u8>> entries = SystemPictureEntries();
  // Index 28 must exist before it is assigned; entries added here start empty.
  entries.resize(29);
  entries[25] = FlatLzssEntry(800, 600, kConfigPage0Colour, 255);
  entries[26] = FlatLzssEntry(800, 600, kConfigPage1Colour, 255);
  entries[28] = SheetEntry();
  // Clearing comes last, so `missing` can also empty the entries set above; an index past 28 is
  // ignored.
  for (u32 index : missing)
    if (index < entries.size()) entries[index].clear();
  return entries;
}

int WriteConfigSystemPictures(const std::string& hostPath, const std::vector<u32>& missing) {
  return WritePictureArchive(hostPath, 2, ConfigSystemPictureEntries(missing));
}
