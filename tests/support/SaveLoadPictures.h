// The save and load screen's pictures for tests, and the slot files it reads.
//
// The system pictures with the screen's background (entry 13, 800 x 600, one
// colour) and parts sheet (entry 14, 400 x 256) whose cells each have a
// colour of their own, opaque with an alpha mask; and save-file headers with
// a caption, a time and a thumbnail of one colour.
#pragma once
#include <string>
#include <vector>

#include "ChannelWeights.h"
#include "platform/Types.h"

constexpr u32 kSaveBackgroundColour = 0x00102030u;
inline u32 SaveTabHoverColour(i32 k) { return 0x00A00000u | u32(k + 1) * 0x10u; }
inline u32 SaveTabCurrentColour(i32 k) { return 0x00B00000u | u32(k + 1) * 0x10u; }
constexpr u32 kSaveLoadHeadingColour = 0x00C01010u;
constexpr u32 kSaveQuickLoadColour = 0x00C02020u;
constexpr u32 kSaveQuickLoadLitColour = 0x00C03030u;
constexpr u32 kSaveBackLitColour = 0x00C04040u;
inline u32 SaveSlotDigitColour(i32 d) { return 0x0000D000u | u32(d + 1) * 0x10u; }
inline u32 SaveDateDigitColour(i32 d) { return 0x0000E000u | u32(d + 1) * 0x10u; }
constexpr u32 kSaveEmptyLabelColour = 0x00506070u;
constexpr u32 kSaveLastMarkColour = 0x00708090u;

// A cell of the parts sheet as the screen draws it: masked at alpha 255
// through a mask of 255, each byte s becomes (s * 255) >> 8.
inline u32 SaveMaskedColour(u32 colour) { return MaskedFull(colour); }

// SystemPictureEntries with the save screen's two pictures.
std::vector<std::vector<u8>> SaveLoadSystemPictureEntries();
int WriteSaveLoadSystemPictures(const std::string& hostPath);

// What a slot file's header says.
struct SlotSave {
  std::string caption;  // code page 932; the whole 256-byte field when longer
  u16 year = 2024, month = 3, day = 7, hour = 9, minute = 5;
  u32 thumbnailColour = 0x00336699u;
};
// The 77,380-byte header: both magic words, caption 1, the time and the
// thumbnail.
std::vector<u8> SlotHeaderBytes(const SlotSave& save);
