// The pictures of the CG and scene galleries for tests: the title's system
// pictures (the galleries open from its extras menu) with the galleries'
// entries 30..34, and an event-picture archive, all in flat colours that
// tell every sheet cell, page and picture apart.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

// The parts sheet (entry 30, 800 x 376).
inline u32 GalleryPlaceholderColour(i32 thumbnail) { return 0x00300000u | u32(thumbnail + 1) * 0x10u; }
inline u32 GalleryLitColour(i32 item) { return 0x00004000u | u32(item + 1) * 0x08u; }
inline u32 GalleryDigitColour(i32 digit) { return 0x00500000u | u32(digit + 1) * 0x0100u; }
inline u32 GalleryStripColour(i32 scene) { return 0x00600000u | u32(scene + 1) * 0x10u; }
// The page pictures: entries 31 and 32 (CG pages 0, 1), 33 and 34 (scene
// pages 0, 1), 800 x 600.
inline u32 GalleryPageColour(u32 entry) { return 0x00101010u * (entry - 28); }
// Event picture n ("image\tvn_ev.pak"), 800 x 600.
inline u32 EventPictureColour(i32 n) { return 0x00000080u | u32(n + 1) << 8; }

// The title's system pictures with the galleries' entries 30..34.
std::vector<std::vector<u8>> GallerySystemPictureEntries();
// Writes them, and the event archive of pictures 0..114 (36 left empty), to
// these host paths. 1 on success.
int WriteGalleryPictures(const std::string& systemPath, const std::string& eventPath);
