// The title screen's pictures at their full size, for the title's tests: a
// system picture archive whose entries 9, 15, 16 and 17 have flat colours
// that tell every picture, panel row and lit item apart.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

// A picture of flat opaque rectangles (later ones over earlier ones) on a
// background, as a compressed kind-2 entry.
struct FlatRect {
  i32 left, top, right, bottom;
  u32 colour;
};
std::vector<u8> RectsEntry(i32 width, i32 height, u32 background, const std::vector<FlatRect>& rects);

constexpr u32 kTitleBackdropColour = 0x00203040u;       // entry 15, 800 x 600
constexpr u32 kTitleStartMenuColour = 0x00405060u;      // entry 17, 800 x 600
constexpr u32 kTitleStartBackdropColour = 0x00607080u;  // entry 9, 800 x 600

// The parts sheet (entry 16, 928 x 744): the extras panel's rows of 56
// pixels, and the lit form of item `item` of menu 0 (main), 1 (extras) or 2
// (start; item 3 is its back button).
inline u32 TitlePanelRowColour(i32 row) { return 0x00A00000u | u32(row + 1) * 0x10u; }
inline u32 TitleLitColour(i32 menu, i32 item) { return 0x0000C000u | u32(menu + 1) << 20 | u32(item + 1) * 0x08u; }

// The entries of SystemPictureEntries with the title's pictures at 9 and
// 15..17 (11..14 empty).
std::vector<std::vector<u8>> TitleSystemPictureEntries();
// Writes them as the kind-2 archive; 1 on success.
int WriteTitleSystemPictures(const std::string& hostPath);
