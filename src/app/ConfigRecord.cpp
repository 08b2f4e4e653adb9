// Defaults and the byte image of the configuration and the button assignment.
#include "app/ConfigRecord.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/Codepage.h"

const char* DefaultFontFace() {
  // Converted once, on the first call. The static string owns the bytes, so the returned pointer
  // stays valid after the call.
  static const std::string face = plat::Utf8ToCp932("ＭＳ ゴシック");
  return face.c_str();
}

void ConfigRecord::SetDefaults() {
  screenMode = 0;
  screenEffects = 1;
  reserved8 = 0;
  reserved12 = 1;
  confirmTitle = 1;
  confirmExit = 1;
  confirmOverwrite = 0;
  closeAfterSave = 0;
  confirmQuickSave = 0;
  confirmQuickLoad = 0;
  rightClickAction = 0;
  skipMode = 0;
  textSpeed = 1;
  autoSpeed = 1;
  keepSkipAfterChoice = 0;
  keepAutoAfterChoice = 0;
  stopVoiceOnAdvance = 1;
  // Clearing the whole array first and copying at most one byte less than its size keeps the name
  // terminated. It also leaves no stale bytes behind the name to end up in the file.
  std::memset(fontFace, 0, sizeof(fontFace));
  std::strncpy(fontFace, DefaultFontFace(), sizeof(fontFace) - 1);
  windowOpacity = 20;
  quickBarAlwaysShown = 1;
  masterOn = 1;
  masterLevel = 30;
  bgmOn = 1;
  bgmLevel = 12;
  seOn = 1;
  seLevel = 30;
  voiceOn = 1;
  voiceLevel = 30;
  for (int i = 0; i < kCharacterCount; ++i) {
    charVoiceOn[i] = 1;
    charVoiceLevel[i] = 25;
  }
}

namespace {

void PutI32(u8* out, size_t offset, i32 value) {
  // Shifting an unsigned value stores the low byte first on any host: 30 becomes 1E 00 00 00.
  u32 v = static_cast<u32>(value);
  for (int i = 0; i < 4; ++i) out[offset + i] = static_cast<u8>(v >> (8 * i));
}

i32 GetI32(const u8* in, size_t offset) {
  u32 v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<u32>(in[offset + i]) << (8 * i);
  return static_cast<i32>(v);
}

// Every field of the record with its offset, so that the writer and the reader
// walk the same table.
template <typename Record, typename OnI32, typename OnBytes>
void VisitFields(Record& r, OnI32 onI32, OnBytes onBytes) {
  // The offsets are the file format, so changing one makes existing files read wrongly. The font
  // name must fit in the 256 bytes from 64 to 320.
  onI32(0, r.screenMode);
  onI32(4, r.screenEffects);
  onI32(8, r.reserved8);
  onI32(12, r.reserved12);
  onI32(16, r.confirmTitle);
  onI32(20, r.confirmExit);
  onI32(24, r.confirmOverwrite);
  onI32(28, r.closeAfterSave);
  onI32(32, r.confirmQuickSave);
  onI32(36, r.confirmQuickLoad);
  onBytes(40, &r.rightClickAction, 1);
  onBytes(41, r.filler41, 3);
  onI32(44, r.skipMode);
  onBytes(48, &r.textSpeed, 1);
  onBytes(49, &r.autoSpeed, 1);
  onBytes(50, r.filler50, 2);
  onI32(52, r.keepSkipAfterChoice);
  onI32(56, r.keepAutoAfterChoice);
  onI32(60, r.stopVoiceOnAdvance);
  onBytes(64, r.fontFace, ConfigRecord::kFontFaceSize);
  onBytes(320, &r.windowOpacity, 1);
  onBytes(321, r.filler321, 3);
  onI32(324, r.quickBarAlwaysShown);
  onI32(328, r.masterOn);
  onI32(332, r.masterLevel);
  onI32(336, r.bgmOn);
  onI32(340, r.bgmLevel);
  onI32(344, r.seOn);
  onI32(348, r.seLevel);
  onI32(352, r.voiceOn);
  onI32(356, r.voiceLevel);
  for (int i = 0; i < ConfigRecord::kCharacterCount; ++i) onI32(360 + 4 * i, r.charVoiceOn[i]);
  // The levels start 80 bytes after the switches, which leaves room for 20 characters. More would
  // make the two tables overlap.
  for (int i = 0; i < ConfigRecord::kCharacterCount; ++i) onI32(440 + 4 * i, r.charVoiceLevel[i]);
}

}  // namespace

void ConfigRecord::ToBytes(u8* out) const {
  // Bytes that no field covers are written as zero.
  std::memset(out, 0, kFileSize);
  VisitFields(
      *this, [&](size_t offset, i32 value) { PutI32(out, offset, value); },
      [&](size_t offset, const void* bytes, size_t count) { std::memcpy(out + offset, bytes, count); });
}

// A short file leaves the fields beyond its end as they were, so defaults set beforehand survive.
// Bytes past kFileSize are ignored.
void ConfigRecord::FromBytes(const u8* data, size_t size) {
  // Overlay the delivered bytes on the current image, then read every field
  // back: a field cut by the end of the file keeps its remaining bytes.
  u8 image[kFileSize];
  ToBytes(image);
  // Must follow ToBytes, which fills the whole image. With 46 bytes of data, skipMode at offset 44
  // takes its low two bytes from the file and the high two from the current value.
  std::memcpy(image, data, std::min(size, kFileSize));
  VisitFields(
      *this, [&](size_t offset, i32& value) { value = GetI32(image, offset); },
      [&](size_t offset, void* bytes, size_t count) { std::memcpy(bytes, image + offset, count); });
}

void ButtonAssignment::SetDefaults() {
  static constexpr u8 kDefaults[kQuickBarButtonCount] = {1, 5, 6, 9, 10, 2};
  // The copy is sized by function, not by the table, so the two must agree in length.
  std::memcpy(function, kDefaults, sizeof(function));
}
