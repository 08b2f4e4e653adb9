// The system picture archive "image\tvn_sys.pak" for game folders in tests:
// every entry the game's own screens load, small, with colours that tell the
// entries (and the quick bar's sheet cells) apart.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

// A kind-2 entry of one colour (0x00RRGGBB) with a uniform alpha.
std::vector<u8> FlatLzssEntry(u32 width, u32 height, u32 colour, u8 alpha, bool hasAlpha = true);

// The quick-bar sheet (entry 3): 512 x 352, cells of 128 x 32, column c
// (0 normal, 1 hovered, 2 lit, 3 grey) of row r (the button function) is
// opaque SheetCellColour(c, r).
inline u32 SheetCellColour(i32 column, i32 row) { return 0x00100000u * u32(row + 1) | 0x40u * u32(column + 1); }
std::vector<u8> QuickBarSheetEntry();

// The text-choice frame (entry 6).
constexpr u32 kChoiceFrameWidth = 560;
constexpr u32 kChoiceFrameHeight = 48;
constexpr u32 kChoiceFrameColour = 0x00306090u;

// The backlog's return button (entry 7): 136 x 64, the normal cell (top half)
// and the lit cell (bottom half) each opaque in a colour of its own.
constexpr u32 kReturnNormalColour = 0x00404040u;
constexpr u32 kReturnLitColour = 0x00C08020u;
std::vector<u8> BacklogReturnEntry();

// Writes the archive with entries 0..17; the entries listed in `missing` are
// left empty. 1 on success.
int WriteSystemPictures(const std::string& hostPath, const std::vector<u32>& missing = {});
// The entries 0..17 that WriteSystemPictures writes, to be changed before
// writing them with WritePictureArchive (kind 2).
std::vector<std::vector<u8>> SystemPictureEntries();
