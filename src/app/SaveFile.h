// The save-game file: a header the save screen shows (captions, date, frame
// style, thumbnail), the play state, the sprites and the call frames. Little-
// endian throughout.
//
//   header   77,380 bytes  "savx", u32 kSaveMagic, caption 1 and 2 (256 each),
//                          the date (eight u16), i32 frame style, 40 zero
//                          bytes, the 160x120 thumbnail (B, G, R, X)
//   body      1,888 bytes  script header (76), i32 position, i32 conditional
//                          depth, u32 call-frame count F, 256 i32 local flags,
//                          music name, voice archive, background path (256
//                          each), i32 background entry (-1 none), u32 sprite
//                          count S
//   S sprites   276 bytes  archive path (256), i32 entry, key, x, y, blur
//   F frames    340 bytes  script header (76), i32 position of the Call,
//                          i32 conditional depth, voice archive (256); oldest
//                          first
//
// Encoding and decoding here touch no files: decoding checks the form of the
// bytes alone, the game checks what they name before it loads them.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "app/GameTypes.h"
#include "platform/Time.h"
#include "platform/Types.h"

inline constexpr size_t kSaveHeaderSize = 77380;
inline constexpr size_t kSaveBodySize = 1888;
inline constexpr size_t kSaveFixedSize = kSaveHeaderSize + kSaveBodySize;  // 79,268
inline constexpr size_t kSaveSpriteRecordSize = 276;
inline constexpr size_t kSaveCallFrameSize = 340;
inline constexpr u32 kSaveMagic = 0xD1BB92A3u;
inline constexpr i32 kThumbnailWidth = 160;
inline constexpr i32 kThumbnailHeight = 120;
inline constexpr size_t kThumbnailBytes = size_t{kThumbnailWidth} * kThumbnailHeight * 4;  // 76,800
// Offsets in the header that the save screen reads.
inline constexpr size_t kSaveCaption1At = 8;
inline constexpr size_t kSaveCaption2At = 264;
inline constexpr size_t kSaveDateAt = 520;
inline constexpr size_t kSaveThumbnailAt = 580;
// Files larger than this are not read. It bounds F (some 197,000 call frames,
// each held in memory as the 340 bytes it takes in the file), and no story
// comes near it.
inline constexpr u64 kSaveMaxFileSize = 64ull << 20;
// The most sprites a save may hold. Every record is a picture decoded and
// held until the scene changes, up to 8192 x 8192 each, so the file's size
// says nothing of what its sprites cost; a scene shows a few dozen at most.
// 256 full-frame pictures with masks hold some 600 MB.
inline constexpr u32 kSaveMaxSprites = 256;

inline constexpr const char* kQuickSavePath = "save\\tvn_qsave.dat";
inline constexpr int kSaveSlotCount = 80;
// "save\tvn_save001.dat" .. "save\tvn_save080.dat".
std::string SaveSlotPath(int slot);

struct SavedSprite {
  char path[kTextFieldSize] = {};
  i32 entryIndex = 0;
  i32 key = 0;
  i32 x = 0;
  i32 y = 0;
  i32 blur = 0;
};

struct SaveGameData {
  char caption1[kTextFieldSize] = {};
  char caption2[kTextFieldSize] = {};
  plat::LocalDateTime savedAt;
  i32 frameStyle = 0;
  std::vector<u8> thumbnail;  // kThumbnailBytes, or empty for all zero
  u8 script[kScriptHeaderCopy] = {};
  i32 position = 0;
  i32 ifDepth = 0;
  LocalFlags localFlags = {};
  char bgmName[kTextFieldSize] = {};
  char voiceArchive[kTextFieldSize] = {};
  char backgroundPath[kTextFieldSize] = {};
  i32 backgroundIndex = -1;
  std::vector<SavedSprite> sprites;
  std::vector<CallFrame> callFrames;  // oldest first
};

// The file's bytes. Every name and path goes in cut to 255 bytes and
// terminated, so that what is written can be read back.
std::vector<u8> EncodeSaveGame(const SaveGameData& data);
// 1 when the bytes have the form of a save: S at most kSaveMaxSprites,
// exactly kSaveFixedSize + 276 S + 340 F bytes (checked before anything is
// allocated from S or F), both
// magics, and a NUL inside every caption, name and path field (script names
// within their 64 bytes). Fills *out only then.
int DecodeSaveGame(const u8* bytes, size_t size, SaveGameData* out);
