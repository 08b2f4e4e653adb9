/*
 * Builds the save screen's two pictures as flat rectangles and swaps them into the usual system
 * pictures, leaving the other entries as they were. Slot headers are made separately, as a
 * zero-filled buffer with fields written at fixed offsets in little-endian order.
 */
#include "SaveLoadPictures.h"

#include <algorithm>
#include <cstring>

#include "PictureFixtures.h"
#include "SystemPictures.h"
#include "TitlePictures.h"

namespace {

std::vector<u8> PartsSheet() {
  std::vector<FlatRect> rects;
  for (i32 k = 0; k < 10; ++k) {
    // For k = 3 the two tab cells span x 120 to 160, the slot digit 172 to 184 and the date digit
    // 160 to 168.
    rects.push_back({40 * k, 0, 40 * k + 40, 40, SaveTabHoverColour(k)});
    rects.push_back({40 * k, 40, 40 * k + 40, 80, SaveTabCurrentColour(k)});
    rects.push_back({136 + 12 * k, 80, 148 + 12 * k, 96, SaveSlotDigitColour(k)});
    rects.push_back({136 + 8 * k, 96, 144 + 8 * k, 112, SaveDateDigitColour(k)});
  }
  rects.push_back({0, 80, 136, 144, kSaveLoadHeadingColour});
  rects.push_back({0, 144, 176, 184, kSaveQuickLoadColour});
  rects.push_back({0, 184, 176, 224, kSaveQuickLoadLitColour});
  rects.push_back({0, 224, 136, 256, kSaveBackLitColour});
  rects.push_back({136, 112, 288, 128, kSaveEmptyLabelColour});
  rects.push_back({256, 80, 304, 104, kSaveLastMarkColour});
  return RectsEntry(400, 256, 0, rects);
}

void PutU16(u8* p, u16 v) {
  p[0] = u8(v);
  p[1] = u8(v >> 8);
}
void PutU32(u8* p, u32 v) {
  for (int i = 0; i < 4; ++i) p[i] = u8(v >> (8 * i));
}

}  // namespace

std::vector<std::vector<u8>> SaveLoadSystemPictureEntries() {
  std::vector<std::vector<u8>> entries = SystemPictureEntries();
  entries[13] = RectsEntry(800, 600, kSaveBackgroundColour, {});
  entries[14] = PartsSheet();
  return entries;
}

int WriteSaveLoadSystemPictures(const std::string& hostPath) {
  return WritePictureArchive(hostPath, 2, SaveLoadSystemPictureEntries());
}

std::vector<u8> SlotHeaderBytes(const SlotSave& save) {
  std::vector<u8> bytes(77380);
  std::memcpy(bytes.data(), "savx", 4);
  PutU32(&bytes[4], 0xD1BB92A3u);
  // A caption of 256 bytes or more fills the field with no terminating zero; a shorter one is
  // followed by the buffer's zeros.
  std::memcpy(&bytes[8], save.caption.data(), std::min<size_t>(save.caption.size(), 256));
  // The third, seventh and eighth words are constants and do not follow the save's date.
  const u16 time[] = {save.year, save.month, 4, save.day, save.hour, save.minute, 30, 0};
  for (int i = 0; i < 8; ++i) PutU16(&bytes[520 + 2 * i], time[i]);
  // From byte 580 to the end are 76,800 bytes, so the colour is stored 19,200 times.
  for (size_t at = 580; at < bytes.size(); at += 4) PutU32(&bytes[at], save.thumbnailColour);
  return bytes;
}
