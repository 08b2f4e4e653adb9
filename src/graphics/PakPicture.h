// One picture entry of a picture archive, decoded the way the engine stores it:
// packed 3-byte pixels (bytes blue, green, red) and, when the entry has one, an
// alpha mask of one byte per pixel.
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "graphics/PakArchive.h"
#include "platform/Types.h"

struct PictureOrigin;

// Fields of the 20-byte header in front of a kind-2 entry's LZSS stream.
struct PakPictureHeader {
  u32 reserved = 0;
  u32 compressedSize = 0;
  u32 width = 0;
  u32 height = 0;
  u32 hasAlpha = 0;
};
inline constexpr u64 kPakPictureHeaderSize = 20;

struct PakPicture {
  u32 width = 0;
  u32 height = 0;
  std::unique_ptr<u8[]> rgb;    // height rows of 3 * width bytes
  std::unique_ptr<u8[]> alpha;  // width * height bytes, null without a mask

  // Opens the archive at a game path, finds entry `index` and decodes it; the
  // file is closed again before decoding. 0 on any failure: a path that is
  // empty or 256 bytes long or more, a missing or truncated file, magic other
  // than 0, a missing entry, an archive of a kind other than 1 or 2, an entry
  // whose sizes do not fit in the file, bad dimensions, a decoding failure.
  int Load(std::string_view gamePath, u32 index);
  // The same on an archive already open (tools); closes it.
  int LoadFrom(PakArchive* archive, u32 index);
};

// Reads the picture header of a kind-2 entry. 0 when it does not fit in the file.
int ReadPakPictureHeader(PakArchive* archive, const PakEntry& entry, PakPictureHeader* header);

// Fills an origin record {path zero-filled to 256 bytes, index}; 0 for a null
// path or one of 256 bytes or more (it would not fit and is never truncated).
int MakePictureOrigin(const char* path, u32 index, PictureOrigin* origin);
