#include "graphics/PakPicture.h"

#include <bit>
#include <cstring>
#include <new>

#include "graphics/Graphics.h"
#include "graphics/JpegImage.h"
#include "graphics/Lzss.h"

namespace {

bool SideOk(u32 side) { return side > 0 && side <= kMaxPictureSide; }

u8* NewBytes(u64 count) { return new (std::nothrow) u8[static_cast<size_t>(count)]; }

}  // namespace

int MakePictureOrigin(const char* path, u32 index, PictureOrigin* origin) {
  if (!path) return 0;
  const size_t length = strnlen(path, sizeof origin->path);
  if (length >= sizeof origin->path) return 0;
  *origin = PictureOrigin{};
  std::memcpy(origin->path, path, length);
  origin->entryIndex = static_cast<i32>(index);
  return 1;
}

int ReadPakPictureHeader(PakArchive* archive, const PakEntry& entry, PakPictureHeader* header) {
  u8 raw[kPakPictureHeaderSize];
  if (!archive->ReadEntryBytes(entry, 0, raw, sizeof raw)) return 0;
  header->reserved = PakReadU32(raw);
  header->compressedSize = PakReadU32(raw + 4);
  header->width = PakReadU32(raw + 8);
  header->height = PakReadU32(raw + 12);
  header->hasAlpha = PakReadU32(raw + 16);
  return 1;
}

int PakPicture::Load(std::string_view gamePath, u32 index) {
  PakArchive archive;
  if (!archive.Open(gamePath)) {
    *this = PakPicture{};
    return 0;
  }
  return LoadFrom(&archive, index);
}

namespace {

int LoadJpegEntry(PakArchive* archive, const PakEntry& entry, PakPicture* picture) {
  std::vector<u8> data;
  const int read = archive->ReadEntryData(entry, &data);
  archive->Close();
  JpegImage image;
  if (!read || !image.Decode(data.data(), data.size())) return 0;
  picture->width = image.width;
  picture->height = image.height;
  picture->rgb = std::move(image.pixels);
  return 1;
}

// Four-byte pixels (blue, green, red, alpha) into packed three-byte colour in
// the same buffer, and the alpha bytes into `alpha` when it is given. Four
// pixels at a time: their 16 bytes are loaded before the 12 that replace them
// are stored, and those never reach the bytes of the next four.
void SplitBgra(u8* bgra, u64 pixels, u8* alpha) {
  static_assert(std::endian::native == std::endian::little);
  u64 i = 0;
  for (; i + 4 <= pixels; i += 4) {
    u32 p[4];
    std::memcpy(p, bgra + 4 * i, 16);
    if (alpha) {
      const u32 a = (p[0] >> 24) | (p[1] >> 24) << 8 | (p[2] >> 24) << 16 | (p[3] >> 24) << 24;
      std::memcpy(alpha + i, &a, 4);
    }
    const u32 packed[3] = {(p[0] & 0xFFFFFFu) | p[1] << 24, ((p[1] >> 8) & 0xFFFFu) | p[2] << 16,
                           ((p[2] >> 16) & 0xFFu) | p[3] << 8};
    std::memcpy(bgra + 3 * i, packed, 12);
  }
  for (; i < pixels; ++i) {
    if (alpha) alpha[i] = bgra[4 * i + 3];
    const u8 b = bgra[4 * i], g = bgra[4 * i + 1], r = bgra[4 * i + 2];
    bgra[3 * i] = b;
    bgra[3 * i + 1] = g;
    bgra[3 * i + 2] = r;
  }
}

int LoadLzssEntry(PakArchive* archive, const PakEntry& entry, PakPicture* picture) {
  PakPictureHeader header;
  if (!ReadPakPictureHeader(archive, entry, &header)) return 0;
  // The sizes are untrusted: bound the picture and require the stream to lie
  // inside the file before allocating anything.
  if (!SideOk(header.width) || !SideOk(header.height)) return 0;
  if (header.compressedSize > entry.available - kPakPictureHeaderSize) return 0;
  std::unique_ptr<u8[]> packed(NewBytes(header.compressedSize ? header.compressedSize : 1));
  if (!packed) return 0;
  if (!archive->ReadEntryBytes(entry, kPakPictureHeaderSize, packed.get(), header.compressedSize)) return 0;
  archive->Close();

  const u64 pixels = static_cast<u64>(header.width) * header.height;
  std::unique_ptr<u8[]> bgra;
  if (!LzssDecode(static_cast<size_t>(pixels * 4), &bgra, packed.get(), header.compressedSize)) return 0;
  packed.reset();
  std::unique_ptr<u8[]> alpha(header.hasAlpha ? NewBytes(pixels) : nullptr);
  if (header.hasAlpha && !alpha) return 0;
  // The colour plane is the decoded buffer itself, packed in place.
  SplitBgra(bgra.get(), pixels, alpha.get());
  picture->width = header.width;
  picture->height = header.height;
  picture->rgb = std::move(bgra);
  picture->alpha = std::move(alpha);
  return 1;
}

}  // namespace

int PakPicture::LoadFrom(PakArchive* archive, u32 index) {
  *this = PakPicture{};
  const PakHeader header = archive->Header();
  PakEntry entry;
  int result = 0;
  if (header.magic == 0 && archive->Locate(index, &entry)) {
    if (header.Is(PakKind::Jpeg)) {
      result = LoadJpegEntry(archive, entry, this);
    } else if (header.Is(PakKind::Lzss)) {
      result = LoadLzssEntry(archive, entry, this);
    }
  }
  archive->Close();
  if (!result) *this = PakPicture{};
  return result;
}
