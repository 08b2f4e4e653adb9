// Code page 932 (Shift-JIS with the NEC and IBM extensions) <-> UTF-8.
// Text inside the game stays in code page 932; it is converted only here.
#pragma once
#include <string>
#include <string_view>

#include "platform/Types.h"

namespace plat {

// Bytes that do not form a valid code page 932 character become U+FFFD, one
// per offending byte; conversion never fails.
std::string Cp932ToUtf8(std::string_view cp932);

// Characters without a code page 932 form become '?'; invalid UTF-8 bytes too.
std::string Utf8ToCp932(std::string_view utf8);

// One character: a single byte (code < 0x100) or lead << 8 | trail.
// Returns the Unicode code point, or 0 when the code does not convert.
u32 Cp932CodeToUnicode(u16 code);

// Appends the UTF-8 form of a Unicode code point.
void AppendUtf8(std::string* out, u32 cp);

// True for a byte that starts a two-byte character (0x81-0x9F, 0xE0-0xFC).
inline bool IsCp932Lead(u8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace plat
