// PNG files (frames captured by the headless backend, tool input and output).
#pragma once
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Types.h"

namespace plat {

// Writes a bitmap as an 8-bit RGB PNG (the X byte dropped). 1 on success.
int WritePngBitmap(const std::string& hostPath, const Bitmap& bitmap);

// Writes 8-bit RGBA (hasAlpha) or RGB pixels, rows top-down, channels in the
// ordinary order (red first). 1 on success.
int WritePngRgba(const std::string& hostPath, i32 width, i32 height, const u8* pixels, bool hasAlpha);

// Reads any PNG as 8-bit RGBA (red first); hasAlpha tells whether the file
// carried transparency. 0 with a message in *error on failure.
int ReadPngRgba(const std::string& hostPath, i32* width, i32* height, std::vector<u8>* rgba, bool* hasAlpha,
                std::string* error);

// The same for a PNG file held in memory.
int DecodePngRgba(const u8* data, size_t size, i32* width, i32* height, std::vector<u8>* rgba, bool* hasAlpha,
                  std::string* error);

}  // namespace plat
