// Code page 932 <-> UTF-8 on any bytes. Besides not crashing, the decoder's
// output must be valid UTF-8, and encoding it again must give bytes that
// decode to the same text (with each replacement character turned into '?').
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Codepage.h"

namespace {

bool ValidUtf8(const std::string& s) {
  size_t i = 0;
  while (i < s.size()) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    size_t len = b < 0x80 ? 1 : b >= 0xC2 && b <= 0xDF ? 2 : b >= 0xE0 && b <= 0xEF ? 3 : b >= 0xF0 && b <= 0xF4 ? 4 : 0;
    if (len == 0 || i + len > s.size()) return false;
    for (size_t k = 1; k < len; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += len;
  }
  return true;
}

std::string ReplacementsAsQuestionMarks(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s.compare(i, 3, "\xEF\xBF\xBD") == 0) {
      out.push_back('?');
      i += 2;
    } else {
      out.push_back(s[i]);
    }
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);

  std::string utf8 = plat::Cp932ToUtf8(bytes);
  if (!ValidUtf8(utf8)) __builtin_trap();
  std::string again = plat::Cp932ToUtf8(plat::Utf8ToCp932(utf8));
  if (again != ReplacementsAsQuestionMarks(utf8)) __builtin_trap();

  // The same bytes read as UTF-8: whatever comes out must decode cleanly.
  std::string cp932 = plat::Utf8ToCp932(bytes);
  if (plat::Cp932ToUtf8(cp932).find("\xEF\xBF\xBD") != std::string::npos) __builtin_trap();

  if (size >= 2) {
    u32 cp = plat::Cp932CodeToUnicode(static_cast<u16>(data[0] << 8 | data[1]));
    if (cp > 0xFFFF || (cp >= 0xD800 && cp <= 0xDFFF)) __builtin_trap();
  }
  return 0;
}
