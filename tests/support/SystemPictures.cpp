#include "SystemPictures.h"

#include <algorithm>

#include "PakWriter.h"
#include "PictureFixtures.h"
#include "PopupPictures.h"

// The alpha byte goes into the pixels whatever hasAlpha says; that argument only sets the flag
// passed on with the picture data.
std::vector<u8> FlatLzssEntry(u32 width, u32 height, u32 colour, u8 alpha, bool hasAlpha) {
  // The width is widened before multiplying, so the byte count is not computed in 32 bits.
  std::vector<u8> bgra(static_cast<size_t>(width) * height * 4);
  for (size_t i = 0; i < bgra.size(); i += 4) {
    // A colour 0x00RRGGBB is taken apart from its low end: 0x00203040 gives the bytes 0x40, 0x30,
    // 0x20.
    bgra[i] = static_cast<u8>(colour);
    bgra[i + 1] = static_cast<u8>(colour >> 8);
    bgra[i + 2] = static_cast<u8>(colour >> 16);
    bgra[i + 3] = alpha;
  }
  return PakLzssPictureData(width, height, hasAlpha ? 1 : 0, LzssLiteralStream(bgra));
}

std::vector<u8> QuickBarSheetEntry() {
  constexpr u32 kWidth = 512, kHeight = 352;
  std::vector<u8> bgra(static_cast<size_t>(kWidth) * kHeight * 4);
  for (u32 y = 0; y < kHeight; ++y) {
    for (u32 x = 0; x < kWidth; ++x) {
      // Integer division finds the cell: pixel (130, 40) lies in column 1, row 1, which gets
      // colour 0x00200080. The sheet holds 4 columns and 11 rows.
      const u32 colour = SheetCellColour(i32(x / 128), i32(y / 32));
      u8* p = &bgra[(static_cast<size_t>(y) * kWidth + x) * 4];
      p[0] = static_cast<u8>(colour);
      p[1] = static_cast<u8>(colour >> 8);
      p[2] = static_cast<u8>(colour >> 16);
      p[3] = 255;
    }
  }
  return PakLzssPictureData(kWidth, kHeight, 1, LzssLiteralStream(bgra));
}

std::vector<u8> BacklogReturnEntry() {
  constexpr u32 kWidth = 136, kHeight = 64;
  std::vector<u8> bgra(static_cast<size_t>(kWidth) * kHeight * 4);
  for (size_t i = 0; i < bgra.size(); i += 4) {
    // i / 4 is the pixel number, and dividing that by the width gives its row. Byte 17408 is pixel
    // 4352, the first of row 32, where the lit half begins.
    const u32 colour = i / 4 / kWidth < kHeight / 2 ? kReturnNormalColour : kReturnLitColour;
    bgra[i] = static_cast<u8>(colour);
    bgra[i + 1] = static_cast<u8>(colour >> 8);
    bgra[i + 2] = static_cast<u8>(colour >> 16);
    bgra[i + 3] = 255;
  }
  return PakLzssPictureData(kWidth, kHeight, 1, LzssLiteralStream(bgra));
}

// The position in this list is the entry's index in the archive, so an entry can be replaced here
// but not inserted or dropped without shifting those after it.
std::vector<std::vector<u8>> SystemPictureEntries() {
  return {
      CodedLzssEntry(16, 8, true),                                               // 0 frame
      CodedLzssEntry(16, 8, true),                                               // 1 frame, second style
      FlatLzssEntry(64, 16, 0x00C0C0C0u, 255),                                   // 2 click-icon strip
      QuickBarSheetEntry(),                                                      // 3 quick-bar sheet
      FlatLzssEntry(16, 8, 0x00101010u, 255),                                    // 4
      FlatLzssEntry(16, 8, 0x00202020u, 255),                                    // 5
      FlatLzssEntry(kChoiceFrameWidth, kChoiceFrameHeight, kChoiceFrameColour, 255),  // 6 choice frame
      BacklogReturnEntry(),                                                      // 7 backlog return
      PopupSheetEntry(),                                                         // 8 popup-menu sheet
      FlatLzssEntry(16, 8, 0x00606060u, 255),                                    // 9
      FlatLzssEntry(64, 32, 0x00707070u, 255),                                   // 10 picture glyphs
      FlatLzssEntry(16, 8, 0x00808080u, 255),                                    // 11
      FlatLzssEntry(16, 8, 0x00909090u, 255),                                    // 12
      FlatLzssEntry(16, 8, 0x00A0A0A0u, 255),                                    // 13
      FlatLzssEntry(16, 8, 0x00B0B0B0u, 255),                                    // 14
      FlatLzssEntry(32, 16, 0x00203040u, 255),                                   // 15 title backdrop
      FlatLzssEntry(32, 16, 0x00C0C000u, 255),                                   // 16 title parts sheet
      FlatLzssEntry(32, 16, 0x00405060u, 255),                                   // 17 title start menu
  };
}

int WriteSystemPictures(const std::string& hostPath, const std::vector<u32>& missing) {
  std::vector<std::vector<u8>> entries = SystemPictureEntries();
  // Clearing keeps the slot, so later entries stay at their index. An index past the end is
  // ignored, and one listed twice does no harm.
  for (u32 index : missing)
    if (index < entries.size()) entries[index].clear();
  return WritePictureArchive(hostPath, 2, entries);
}
