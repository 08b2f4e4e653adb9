// The configuration screen's pictures for its tests: a system picture
// archive whose page pictures (entries 25 and 26) are flat and whose parts
// sheet (entry 28) tells every pixel's place by its colour.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

constexpr u32 kConfigPage0Colour = 0x00304050u;
constexpr u32 kConfigPage1Colour = 0x00503040u;
constexpr i32 kConfigSheetWidth = 648;
constexpr i32 kConfigSheetHeight = 384;

// The colour of the parts sheet's pixel (x, y): x in the upper 12 bits, y in
// the lower 12 (never 0, so that a copied pixel is never black).
inline u32 ConfigSheetColour(i32 x, i32 y) { return u32(x) << 12 | u32(y + 1); }

// The entries of SystemPictureEntries with the configuration's at 25, 26
// and 28 (18..24 and 27 empty); `missing` entries left empty.
std::vector<std::vector<u8>> ConfigSystemPictureEntries(const std::vector<u32>& missing = {});
int WriteConfigSystemPictures(const std::string& hostPath, const std::vector<u32>& missing = {});
