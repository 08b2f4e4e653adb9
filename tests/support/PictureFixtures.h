// Pictures for tests: coordinate-coded pixels (so that a misplaced pixel shows),
// LZSS streams and kind-2 entries built without the engine's encoder, JPEG
// entries, and one-call archive files of either picture kind.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

// The stored bytes {blue, green, red, alpha} of pixel (x, y) of a coded picture:
// blue = x, green = y, red = x ^ y ^ 0x5A, alpha = (x + 3 * y) (all mod 256).
void CodedPixel(u32 x, u32 y, u8 out[4]);
// width * height * 4 bytes of coded pixels, rows top-down.
std::vector<u8> CodedPictureBgra(u32 width, u32 height);

// An LZSS stream of literals only (a 0xFF flag byte before every 8 bytes),
// decoding to `bytes`.
std::vector<u8> LzssLiteralStream(const std::vector<u8>& bytes);

// Data of a kind-2 entry holding a coded picture (literal-only stream).
std::vector<u8> CodedLzssEntry(u32 width, u32 height, bool hasAlpha);

// A picture of flat-colour blocks, blockSize pixels square, as packed 3-byte
// pixels in the order the JPEG encoder reads them; block (bx, by) has the colour
// BlockColour(bx, by). Far enough from block edges the decoded colour is close.
void BlockColour(u32 bx, u32 by, u8 out[3]);
std::vector<u8> BlockPictureRgb(u32 width, u32 height, u32 blockSize);

// Writes an archive of the given kind (1 or 2) holding `entries` (the data of
// each entry; an empty vector leaves the slot empty). 1 on success.
int WritePictureArchive(const std::string& hostPath, u32 kind, const std::vector<std::vector<u8>>& entries);
