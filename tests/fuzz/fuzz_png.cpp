// The PNG reader on any bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Png.h"

// Decodes the input once and traps when the results disagree: success needs positive sides and
// exactly width * height * 4 bytes (24 for 3 by 2), failure a non-empty error text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  i32 width = -1;
  i32 height = -1;
  std::vector<u8> rgba;
  bool hasAlpha = false;
  std::string error;
  if (plat::DecodePngRgba(data, size, &width, &height, &rgba, &hasAlpha, &error)) {
    if (width <= 0 || height <= 0) __builtin_trap();
    if (rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) __builtin_trap();
  } else if (error.empty()) {
    __builtin_trap();
  }
  return 0;
}
