// The configuration, button-assignment and global-flag files.
#include <cstring>

#include "app/Game.h"
#include "platform/Files.h"

namespace {

// Replaces a settings file; 0 when it cannot be written completely.
int WriteSettingsFile(const char* path, const void* data, size_t size) {
  plat::ResetFileAttributes(path);
  return plat::WriteGameFileAtomic(path, data, size);
}

u32 LowByteSum(const i32* flags) {
  u32 sum = 0;
  for (int i = 0; i < kFlagCount; ++i) sum += static_cast<u32>(flags[i]) & 0xFFu;
  return sum;
}

void PutU32(u8* out, u32 v) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<u8>(v >> (8 * i));
}

u32 GetU32(const u8* in) {
  return static_cast<u32>(in[0]) | static_cast<u32>(in[1]) << 8 | static_cast<u32>(in[2]) << 16 |
         static_cast<u32>(in[3]) << 24;
}

}  // namespace

int Game::LoadConfig() {
  plat::ReadFile file;
  if (!file.Open(kConfigFilePath)) {
    config.SetDefaults();
    SaveConfig();
    return 0;
  }
  u8 image[ConfigRecord::kFileSize] = {};
  size_t got = file.Read(image, sizeof(image));
  file.Close();
  config.FromBytes(image, got);
  // The face comes from the file: keep it terminated. An empty face (a short
  // file, or one written by a font dialog that had nothing selected) would
  // draw the messages with the same fallback face as the default name, but
  // would leave the configuration's name box blank: it reads as the default.
  config.fontFace[ConfigRecord::kFontFaceSize - 1] = 0;
  if (config.fontFace[0] == 0) std::strncpy(config.fontFace, DefaultFontFace(), ConfigRecord::kFontFaceSize - 1);
  return 1;
}

int Game::LoadButtonAssignment() {
  plat::ReadFile file;
  if (!file.Open(kButtonFilePath)) {
    buttons.SetDefaults();
    SaveButtonAssignment();
    return 0;
  }
  u8 bytes[kQuickBarButtonCount];
  std::memcpy(bytes, buttons.function, sizeof(bytes));
  file.Read(bytes, sizeof(bytes));
  file.Close();
  // The functions index the quick bar's button sheet: an unknown one is none.
  for (int i = 0; i < kQuickBarButtonCount; ++i) buttons[i] = bytes[i] > kLastButtonFunction ? 0 : bytes[i];
  return 1;
}

int Game::SaveConfig() {
  u8 image[ConfigRecord::kFileSize];
  config.ToBytes(image);
  return WriteSettingsFile(kConfigFilePath, image, sizeof(image));
}

int Game::SaveButtonAssignment() {
  return WriteSettingsFile(kButtonFilePath, buttons.function, kQuickBarButtonCount);
}

int Game::LoadGlobalFlags() {
  plat::ReadFile file;
  if (!file.Open(kGlobalFlagsPath)) return 0;
  u8 image[kGlobalFlagsFileSize];
  int complete = file.ReadExact(image, sizeof(image));
  file.Close();
  if (!complete) return 0;
  u32 key = GetU32(image);
  u32 checksum = GetU32(image + 4);
  i32 flags[kFlagCount];
  for (int i = 0; i < kFlagCount; ++i) flags[i] = static_cast<i32>(GetU32(image + 8 + 4 * i) ^ key);
  if (key != kGlobalFlagsKey || LowByteSum(flags) != checksum) return 0;
  std::memcpy(globalFlags, flags, sizeof(globalFlags));
  return 1;
}

int Game::SaveGlobalFlags() {
  u8 image[kGlobalFlagsFileSize];
  PutU32(image, kGlobalFlagsKey);
  PutU32(image + 4, LowByteSum(globalFlags));
  for (int i = 0; i < kFlagCount; ++i) PutU32(image + 8 + 4 * i, static_cast<u32>(globalFlags[i]) ^ kGlobalFlagsKey);
  return WriteSettingsFile(kGlobalFlagsPath, image, sizeof(image));
}
