// The music room's pictures for tests: the title's system pictures with the
// room's parts sheet (entry 18) and its six group pages (19..24), each part
// of the sheet one flat colour, so that a frame tells which form of which
// button is drawn where.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

// Group page g, 800 x 600.
inline u32 BgmPageColour(i32 group) { return 0x00102030u + u32(group) * 0x10u; }
// The sheet's forms.
constexpr u32 kBgmPlayingColour = 0x00C0E000u;  // the play button while a track plays
constexpr u32 kBgmBarColour = 0x0000E0C0u;      // the volume bar
inline u32 BgmLitColour(i32 button) { return 0x00A00000u | u32(button + 1) << 8; }  // buttons 0..11
inline u32 BgmLitRowColour(i32 row) { return 0x00B00000u | u32(row + 1) << 8; }
inline u32 BgmMarkedRowColour(i32 row) { return 0x00D00000u | u32(row + 1) << 8; }

// The entries of TitleSystemPictureEntries with 18..24 added; the entries in
// `missing` left empty.
std::vector<std::vector<u8>> BgmRoomSystemPictureEntries(const std::vector<u32>& missing = {});
// Writes them as the kind-2 archive; 1 on success.
int WriteBgmRoomSystemPictures(const std::string& hostPath, const std::vector<u32>& missing = {});
