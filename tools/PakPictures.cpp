// `tvn pak` picture kinds: 1 (JPEG, red and blue exchanged) and 2 (LZSS with
// optional alpha). Extraction goes through the engine's own loader, so the PNG
// shows exactly what the game would show.
#include <cstdio>
#include <vector>

#include "FileSignature.h"
#include "PakKinds.h"
#include "graphics/JpegImage.h"
#include "graphics/Lzss.h"
#include "graphics/PakPicture.h"
#include "platform/Files.h"
#include "platform/Png.h"

namespace {

constexpr int kJpegQuality = 92;

// A picture in ordinary channel order: red, green, blue, alpha.
struct InputPicture {
  u32 width = 0;
  u32 height = 0;
  std::vector<u8> rgba;
  // Stays false for a JPEG, whose alpha bytes ReadInputPicture fills with 255.
  bool hasAlpha = false;
};

bool IsJpeg(const std::vector<u8>& bytes) { return FormatOfContent(bytes) == FileFormat::Jpeg; }

// Zero and negative sides are refused as well, so the casts to u32 in ReadInputPicture keep the
// value.
bool SideOk(i64 side) { return side > 0 && side <= kMaxPictureSide; }

// Chooses by content, not by file name. Bytes with a JPEG signature are decoded from memory;
// anything else goes to the PNG reader, which takes the path instead of the bytes. On failure
// *picture may be partly filled.
int ReadInputPicture(const std::string& path, const std::vector<u8>& bytes, InputPicture* picture,
                     std::string* error) {
  if (IsJpeg(bytes)) {
    JpegImage image;
    if (!image.Decode(bytes.data(), bytes.size())) {
      *error = path + ": not a JPEG picture this program can decode";
      return 0;
    }
    picture->width = image.width;
    picture->height = image.height;
    const size_t pixels = static_cast<size_t>(image.width) * image.height;
    picture->rgba.resize(pixels * 4);
    for (size_t i = 0; i < pixels; ++i) {
      // Spreads three bytes per pixel over four: pixel 2 moves from bytes 6..8 to bytes 8..10, and
      // byte 11 becomes 255, opaque.
      for (int c = 0; c < 3; ++c) picture->rgba[4 * i + c] = image.pixels[3 * i + c];
      picture->rgba[4 * i + 3] = 255;
    }
    return 1;
  }
  i32 w = 0;
  i32 h = 0;
  std::string pngError;
  if (!plat::ReadPngRgba(path, &w, &h, &picture->rgba, &picture->hasAlpha, &pngError)) {
    *error = path + ": neither JPEG nor a readable PNG (" + pngError + ")";
    return 0;
  }
  if (!SideOk(w) || !SideOk(h)) {
    *error = path + ": pictures are limited to 8192 x 8192";
    return 0;
  }
  picture->width = static_cast<u32>(w);
  picture->height = static_cast<u32>(h);
  return 1;
}

int ReadInput(const std::string& path, std::vector<u8>* bytes, std::string* error) {
  if (!plat::ReadHostFile(path, bytes)) {
    *error = path + ": cannot read";
    return 0;
  }
  return 1;
}

// Without --as-is the picture is decoded, its red and blue are exchanged and it is encoded again,
// so a JPEG input goes through a second lossy pass. With --as-is the bytes are stored untouched,
// which means no exchange takes place either.
int MakeJpegEntry(const std::string& path, const PakCreateOptions& options, std::vector<u8>* data,
                  std::string* error) {
  std::vector<u8> bytes;
  if (!ReadInput(path, &bytes, error)) return 0;
  if (options.asIs) {
    // Decoded only as a test; the pixels are thrown away and the original bytes are stored.
    JpegImage check;
    if (!IsJpeg(bytes) || !check.Decode(bytes.data(), bytes.size())) {
      *error = path + ": --as-is needs a JPEG file the engine can decode";
      return 0;
    }
    *data = std::move(bytes);
    return 1;
  }
  InputPicture picture;
  if (!ReadInputPicture(path, bytes, &picture, error)) return 0;
  if (picture.hasAlpha) std::fprintf(stderr, "tvn pak: %s: alpha dropped (JPEG entries have none)\n", path.c_str());
  // The engine takes the decoder's components as blue, green, red.
  const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
  std::vector<u8> exchanged(pixels * 3);
  for (size_t i = 0; i < pixels; ++i) {
    // A pixel 10,20,30 is handed to the encoder as 30,20,10. ExtractPicture turns the loaded
    // pixels round again.
    exchanged[3 * i] = picture.rgba[4 * i + 2];
    exchanged[3 * i + 1] = picture.rgba[4 * i + 1];
    exchanged[3 * i + 2] = picture.rgba[4 * i];
  }
  *data = JpegEncode(exchanged.data(), picture.width, picture.height, kJpegQuality);
  if (data->empty()) {
    *error = path + ": JPEG encoding failed";
    return 0;
  }
  return 1;
}

// Lowest byte first: a width of 800 (0x320) goes out as 20 03 00 00.
void AppendU32(std::vector<u8>* out, u32 value) {
  for (int i = 0; i < 4; ++i) out->push_back(static_cast<u8>(value >> (8 * i)));
}

// The data is five words (zero, stream size, width, height, alpha flag), 20 bytes in all, followed
// by the packed pixels. Packing has to come before the words are written because the second one
// holds its size. *data is not touched until nothing can be refused any more.
int MakeLzssEntry(const std::string& path, const PakCreateOptions& options, std::vector<u8>* data,
                  std::string* error) {
  if (options.asIs) {
    *error = "--as-is applies to --kind jpeg only";
    return 0;
  }
  std::vector<u8> bytes;
  InputPicture picture;
  if (!ReadInput(path, &bytes, error) || !ReadInputPicture(path, bytes, &picture, error)) return 0;
  const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
  std::vector<u8> bgra(pixels * 4);
  for (size_t i = 0; i < pixels; ++i) {
    bgra[4 * i] = picture.rgba[4 * i + 2];
    bgra[4 * i + 1] = picture.rgba[4 * i + 1];
    bgra[4 * i + 2] = picture.rgba[4 * i];
    // Pixels take four bytes with or without alpha; the flag word written below tells the two
    // cases apart.
    bgra[4 * i + 3] = picture.hasAlpha ? picture.rgba[4 * i + 3] : 255;
  }
  const std::vector<u8> stream = LzssEncode(bgra.data(), bgra.size());
  data->clear();
  AppendU32(data, 0);
  AppendU32(data, static_cast<u32>(stream.size()));
  AppendU32(data, picture.width);
  AppendU32(data, picture.height);
  AppendU32(data, picture.hasAlpha ? 1 : 0);
  data->insert(data->end(), stream.begin(), stream.end());
  return 1;
}

// Opens the archive afresh on each call, so the callers need only a path and an index. If opening
// fails, the load is not tried.
int LoadPicture(const std::string& archivePath, u32 index, PakPicture* picture) {
  PakArchive archive;
  return archive.OpenHost(archivePath) && picture->LoadFrom(&archive, index);
}

// Loads the whole picture to learn its size. The describe function has no error output, so a
// failure becomes the text of the list line instead.
std::string DescribePicture(const std::string& archivePath, const PakEntry& entry) {
  PakPicture picture;
  if (!LoadPicture(archivePath, entry.index, &picture)) return "unreadable picture";
  return std::to_string(picture.width) + "x" + std::to_string(picture.height) +
         (picture.alpha ? " alpha" : " no alpha");
}

int ExtractPicture(const std::string& archivePath, u32 index, const std::string& outputPath, std::string* error) {
  PakPicture picture;
  if (!LoadPicture(archivePath, index, &picture)) {
    *error = archivePath + ": entry " + std::to_string(index) + " is not a picture the engine can load";
    return 0;
  }
  const size_t pixels = static_cast<size_t>(picture.width) * picture.height;
  // A null picture.alpha means there is no alpha plane. The count chosen here is the step between
  // pixels in out, so it must agree with the last argument of WritePngRgba, which tells the writer
  // which layout it gets.
  const int channels = picture.alpha ? 4 : 3;
  std::vector<u8> out(pixels * channels);
  for (size_t i = 0; i < pixels; ++i) {
    u8* p = &out[i * channels];
    // The loaded pixels lie as blue, green, red: 30,20,10 is written to the PNG as 10,20,30.
    p[0] = picture.rgb[3 * i + 2];
    p[1] = picture.rgb[3 * i + 1];
    p[2] = picture.rgb[3 * i];
    if (picture.alpha) p[3] = picture.alpha[i];
  }
  if (!plat::WritePngRgba(outputPath, static_cast<i32>(picture.width), static_cast<i32>(picture.height), out.data(),
                          picture.alpha != nullptr)) {
    *error = outputPath + ": cannot write";
    return 0;
  }
  return 1;
}

}  // namespace

// The values are positional and must follow the member order of PakKindHandler. A const at
// namespace scope is private to its source file unless declared extern first, so the declaration
// in PakKinds.h is what lets kPakKinds refer to it.
const PakKindHandler kPakJpegKind = {
    "jpeg", 1, 0, "PNG or JPEG pictures (--as-is: JPEG files stored unchanged)", "PNG", MakeJpegEntry,
    DescribePicture, ExtractPicture,
};

// Shares the describe and extract functions with the JPEG kind, since both go through PakPicture,
// which does the decoding; only the making of an entry differs.
const PakKindHandler kPakLzssKind = {
    "lzss", 2, 0, "PNG (with or without alpha) or JPEG pictures", "PNG", MakeLzssEntry, DescribePicture,
    ExtractPicture,
};
