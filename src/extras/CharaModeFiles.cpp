// The character composer's pictures from the tables, its set file, the BMP
// snapshot and the caption dialog.
#include <cstring>
#include <vector>

#include "extras/CharaMode.h"
#include "platform/Codepage.h"
#include "platform/FileDialog.h"
#include "platform/Files.h"
#include "platform/TextDialog.h"
#include "platform/Window.h"

namespace {

void PutU16(u8* p, u32 v) {
  p[0] = u8(v);
  p[1] = u8(v >> 8);
}

void PutU32(u8* p, u32 v) {
  PutU16(p, v);
  PutU16(p + 2, v >> 16);
}

// The set file's 40 bytes: the background number, then each slot's
// character, pose and variant, little-endian.
void PackSet(i32 backgroundNumber, const CharaSlot (&slots)[3], u8* record) {
  PutU32(record, u32(backgroundNumber));
  for (int s = 0; s < 3; ++s) {
    PutU32(record + 4 + 12 * s, u32(slots[s].character));
    PutU32(record + 8 + 12 * s, u32(slots[s].pose));
    PutU32(record + 12 + 12 * s, u32(slots[s].variant));
  }
}

u32 GetU32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

}  // namespace

int CharaMode::LoadCharacter(i32 slot, i32 character, i32 pose, i32 variant) {
  if (u32(slot) >= 3 || !graphics) return 0;
  if (u32(character) >= u32(CharaTable::CharacterCount()) || u32(pose) >= u32(CharaTable::PoseCount(character)) ||
      u32(variant) >= u32(CharaTable::VariantCount(character, pose)))
    return 0;
  const CharaEntry& entry = *kCharaTable[character];
  const u32 key = kCharaSlotKey + u32(slot);
  if (!graphics->LoadPakImage(kCharaArchiveTable[entry.archive], u32(entry.poses[pose][variant]), ImageKind::Image,
                              key))
    return 0;
  slotPictures[slot] = graphics->FindImage(key);
  if (!slotPictures[slot]) return 0;
  slots[slot] = {character, pose, variant};
  return 1;
}

int CharaMode::LoadBackground(i32 number) {
  if (!graphics || u32(number) >= u32(CharaTable::BackgroundCount())) return 0;
  if (!graphics->LoadPakImage(kCharaBackgroundArchive, u32(kCharaBackgroundTable[number]), ImageKind::Image,
                              kCharaBackgroundKey))
    return 0;
  background = graphics->FindImage(kCharaBackgroundKey);
  return background ? 1 : 0;
}

// --- the set file ------------------------------------------------------------------------------

int CharaMode::LoadSet() {
  if (!graphics) return 0;
  plat::ReadFile file;
  if (!file.Open(kCharaSetPath)) return 0;
  // What the file does not supply keeps its value: the record as it stands,
  // overlaid with the bytes the file has.
  u8 record[kCharaSetFileSize];
  PackSet(backgroundNumber, slots, record);
  u8 read[kCharaSetFileSize];
  const size_t got = file.Read(read, sizeof read);
  file.Close();
  std::memcpy(record, read, got);
  backgroundNumber = i32(GetU32(record));
  for (int s = 0; s < 3; ++s)
    slots[s] = {i32(GetU32(record + 4 + 12 * s)), i32(GetU32(record + 8 + 12 * s)), i32(GetU32(record + 12 + 12 * s))};

  if (!LoadBackground(backgroundNumber)) return 0;
  for (i32 s = 0; s < 3; ++s) {
    if (LoadCharacter(s, slots[s].character, slots[s].pose, slots[s].variant)) continue;
    graphics->RemoveImage(kCharaSlotKey + u32(s));
    slotPictures[s] = nullptr;
    slots[s] = {-1, 0, 0};
  }
  return 1;
}

int CharaMode::SaveSet() {
  u8 record[kCharaSetFileSize];
  PackSet(backgroundNumber, slots, record);
  return plat::WriteGameFileAtomic(kCharaSetPath, record, sizeof record);
}

// --- the snapshot --------------------------------------------------------------------------------

int CharaMode::SaveSnapshot() {
  // The picture without the panel: background, characters and caption.
  ComposeScene();
  plat::SaveFileSpec spec;
  const std::string title = plat::Utf8ToCp932("スナップ");
  const std::string filter = plat::Utf8ToCp932("BMPﾌｧｲﾙ(*.bmp)");
  spec.title = title.c_str();
  spec.filterName = filter.c_str();
  spec.pattern = "*.bmp";
  spec.defaultExtension = "bmp";
  std::string path;
  const int chosen = plat::ChooseSaveFile(window, spec, &path);
  // The window is painted whole again once the chooser is gone.
  plat::InvalidateWindow(window);
  int result = chosen == 0 ? 1 : 0;
  const Surface* picture = scene ? &scene->slot.surface : nullptr;
  if (chosen == 1 && picture && picture->bits && picture->width == Graphics::kFrameWidth &&
      picture->height == Graphics::kFrameHeight) {
    std::vector<u8> file(kSnapshotFileSize, 0);
    u8* p = file.data();
    p[0] = 'B';
    p[1] = 'M';
    PutU32(p + 2, u32(kSnapshotFileSize));
    PutU32(p + 10, 54);
    PutU32(p + 14, 40);
    PutU32(p + 18, u32(Graphics::kFrameWidth));
    PutU32(p + 22, u32(Graphics::kFrameHeight));
    PutU16(p + 26, 1);
    PutU16(p + 28, 32);
    PutU32(p + 34, u32(kSnapshotPixelBytes));
    // Bottom-up: the file's first row is the picture's last.
    const size_t rowBytes = size_t(Graphics::kFrameWidth) * 4;
    for (i32 k = 0; k < Graphics::kFrameHeight; ++k)
      std::memcpy(p + 54 + size_t(k) * rowBytes, picture->bits + size_t(Graphics::kFrameHeight - 1 - k) * 800,
                  rowBytes);
    result = plat::WriteHostFileAtomic(path, file.data(), file.size());
  }
  ComposeWithPanel();
  return result;
}

// --- the caption dialog -------------------------------------------------------------------------

int CharaMode::EditCaption() {
  // The caption leaves the composer as the dialog opens and comes back as the
  // box holds it when it closes, however it was closed.
  std::string shown;
  shown.swap(caption);
  const std::string title = plat::Utf8ToCp932("文章");
  plat::TextDialogSpec spec;
  spec.title = title.c_str();
  spec.text = shown.c_str();
  spec.maxBytes = kCaptionMaxBytes;
  std::string typed;
  const int shownOk = plat::RunTextDialog(window, spec, &typed);
  plat::InvalidateWindow(window);
  if (!shownOk) {
    caption.swap(shown);  // never shown: nothing was taken out
    return 0;
  }
  if (typed.size() > kCaptionMaxBytes) typed.resize(kCaptionMaxBytes);
  caption = typed.empty() ? std::string() : WrapCaption(typed);
  return 1;
}
