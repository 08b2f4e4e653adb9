// A game folder for the character composer: the title's system pictures with
// the caption frame (entry 1) and the panel sheet (entry 29), the 103 slots of
// "image\tvn_bg.pak" and the 39 character archives, each picture in flat
// colours that tell them apart. Pictures that repeat are stored once (their
// slots point at one entry), so the folder stays small.
#pragma once
#include <string>
#include <vector>

#include "GameFolder.h"
#include "platform/Types.h"

// Backgrounds: seven different pictures (entry n shows picture n % 7), 800 x
// 600, the upper half in one colour and the lower half in another.
u32 CharaBackgroundTop(u32 entry);
u32 CharaBackgroundBottom(u32 entry);
// Every picture of character archive a: a 400 x 300 opaque figure.
constexpr i32 kCharaFigureWidth = 400;
constexpr i32 kCharaFigureHeight = 300;
u32 CharaFigureColour(u32 archive);
constexpr u32 kCharaSheetColour = 0x00506070u;         // the whole panel sheet
constexpr u32 kCharaCaptionFrameColour = 0x00203040u;  // opaque caption frame

// Writes the pictures into the folder; the caption frame is 800 wide and
// `captionHeight` tall. 1/0.
int WriteCharaPictures(const GameFolder& folder, u32 captionHeight = 162);

// The bytes of a set file ("save\tvn_cset.dat"): each value as a
// little-endian 32-bit word.
inline std::vector<u8> SetFile(const std::vector<i32>& values) {
  std::vector<u8> out;
  for (i32 v : values)
    for (int i = 0; i < 4; ++i) out.push_back(u8(u32(v) >> (8 * i)));
  return out;
}
