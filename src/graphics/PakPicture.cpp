#include "graphics/PakPicture.h"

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

// Four-byte pixels (blue, green, red, alpha) into packed three-byte colour
// and, when wanted, the alpha plane.
void SplitBgra(const u8* bgra, u64 pixels, u8* rgb, u8* alpha) {
  const u8* src = bgra;
  u8* dst = rgb;
  for (u64 i = 0; i < pixels; ++i, src += 4, dst += 3) {
    dst[0] = src[0];
    dst[1] = src[1];
    dst[2] = src[2];
  }
  if (alpha) {
    for (u64 i = 0; i < pixels; ++i) alpha[i] = bgra[4 * i + 3];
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
  std::unique_ptr<u8[]> rgb(NewBytes(pixels * 3));
  std::unique_ptr<u8[]> alpha(header.hasAlpha ? NewBytes(pixels) : nullptr);
  if (!rgb || (header.hasAlpha && !alpha)) return 0;
  SplitBgra(bgra.get(), pixels, rgb.get(), alpha.get());
  picture->width = header.width;
  picture->height = header.height;
  picture->rgb = std::move(rgb);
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
