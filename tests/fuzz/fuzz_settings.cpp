// The configuration, button-assignment and global-flag files of any bytes
// (three parts of the input, see fuzz::SplitParts), read by the game and
// written back. A file that was read is written back as it was read (the
// configuration up to its fields, the flags byte for byte); a file that was
// refused leaves the game's values alone.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "FuzzSupport.h"
#include "app/Game.h"

namespace {

struct Folder {
  std::string config;
  std::string buttons;
  std::string flags;
};

const Folder& Setup() {
  static const Folder folder = [] {
    const std::string root = fuzz::GameFolder("settings", {"save"});
    return Folder{root + "/tvn_cnf.dat", root + "/tvn_btn.dat", root + "/save/tvn_glb.dat"};
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Folder& f = Setup();
  std::vector<std::vector<u8>> parts = fuzz::SplitParts(data, size, 3);
  fuzz::Put(f.config, parts[0]);
  fuzz::Put(f.buttons, parts[1]);
  fuzz::Put(f.flags, parts[2]);

  static Game* game = new Game;
  game->config = ConfigRecord{};
  game->buttons.SetDefaults();
  for (int i = 0; i < kFlagCount; ++i) game->globalFlags[i] = i * 3 - 100;

  // Configuration: every field comes from the file or the record as it was.
  if (!game->LoadConfig()) __builtin_trap();  // the file exists
  if (strnlen(game->config.fontFace, ConfigRecord::kFontFaceSize) >= ConfigRecord::kFontFaceSize) __builtin_trap();
  if (game->config.fontFace[0] == 0) __builtin_trap();
  const ConfigRecord loaded = game->config;
  if (!game->SaveConfig()) __builtin_trap();
  if (fuzz::Get(f.config).size() != ConfigRecord::kFileSize) __builtin_trap();
  game->config = ConfigRecord{};
  game->LoadConfig();
  u8 a[ConfigRecord::kFileSize];
  u8 b[ConfigRecord::kFileSize];
  loaded.ToBytes(a);
  game->config.ToBytes(b);
  if (std::memcmp(a, b, sizeof a) != 0) __builtin_trap();

  // Buttons: only known functions.
  game->LoadButtonAssignment();
  for (int i = 0; i < kQuickBarButtonCount; ++i) {
    if (game->buttons[i] > kLastButtonFunction) __builtin_trap();
  }
  if (!game->SaveButtonAssignment()) __builtin_trap();
  if (fuzz::Get(f.buttons).size() != static_cast<size_t>(kQuickBarButtonCount)) __builtin_trap();

  // Global flags: all or nothing.
  GlobalFlags before;
  std::memcpy(before, game->globalFlags, sizeof before);
  const std::vector<u8> file = parts[2];
  if (game->LoadGlobalFlags()) {
    if (!game->SaveGlobalFlags()) __builtin_trap();
    std::vector<u8> written = fuzz::Get(f.flags);
    if (file.size() < kGlobalFlagsFileSize) __builtin_trap();
    if (written.size() != kGlobalFlagsFileSize || std::memcmp(written.data(), file.data(), kGlobalFlagsFileSize) != 0) {
      __builtin_trap();
    }
  } else if (std::memcmp(before, game->globalFlags, sizeof before) != 0) {
    __builtin_trap();
  }
  return 0;
}
