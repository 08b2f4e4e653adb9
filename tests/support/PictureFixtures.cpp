/*
 * Computes test pixels from their coordinates and wraps them as archive entries. A coded picture
 * goes through the literal-only stream and then the picture header, so its stored bytes can be
 * predicted without a compressor. Block pictures stop at raw pixels here.
 */
#include "PictureFixtures.h"

#include "PakWriter.h"

void CodedPixel(u32 x, u32 y, u8 out[4]) {
  out[0] = static_cast<u8>(x);
  out[1] = static_cast<u8>(y);
  // Pixel (3, 5) is stored as {3, 5, 92, 18}: 3 ^ 5 is 6, and 6 ^ 0x5A is 0x5C.
  out[2] = static_cast<u8>(x ^ y ^ 0x5A);
  out[3] = static_cast<u8>(x + 3 * y);
}

std::vector<u8> CodedPictureBgra(u32 width, u32 height) {
  std::vector<u8> out(static_cast<size_t>(width) * height * 4);
  for (u32 y = 0; y < height; ++y)
    for (u32 x = 0; x < width; ++x) CodedPixel(x, y, &out[(static_cast<size_t>(y) * width + x) * 4]);
  return out;
}

std::vector<u8> LzssLiteralStream(const std::vector<u8>& bytes) {
  std::vector<u8> out;
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Ten bytes become twelve: a flag, eight literals, a flag, two literals. The last group may be
    // short, and empty input gives an empty stream.
    if (i % 8 == 0) out.push_back(0xFF);
    out.push_back(bytes[i]);
  }
  return out;
}

std::vector<u8> CodedLzssEntry(u32 width, u32 height, bool hasAlpha) {
  return PakLzssPictureData(width, height, hasAlpha ? 1 : 0, LzssLiteralStream(CodedPictureBgra(width, height)));
}

void BlockColour(u32 bx, u32 by, u8 out[3]) {
  out[0] = static_cast<u8>(40 + 70 * (bx % 3));
  out[1] = static_cast<u8>(30 + 90 * (by % 3));
  out[2] = static_cast<u8>(220 - 60 * ((bx + by) % 4));
}

std::vector<u8> BlockPictureRgb(u32 width, u32 height, u32 blockSize) {
  std::vector<u8> out(static_cast<size_t>(width) * height * 3);
  for (u32 y = 0; y < height; ++y)
    for (u32 x = 0; x < width; ++x) BlockColour(x / blockSize, y / blockSize, &out[(static_cast<size_t>(y) * width + x) * 3]);
  return out;
}

int WritePictureArchive(const std::string& hostPath, u32 kind, const std::vector<std::vector<u8>>& entries) {
  PakWriter writer(kind);
  for (const std::vector<u8>& data : entries) {
    if (data.empty()) {
      writer.AddEmpty();
    } else {
      writer.Add(data);
    }
  }
  return writer.WriteFile(hostPath);
}
