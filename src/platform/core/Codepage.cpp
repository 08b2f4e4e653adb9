// Code page 932 <-> UTF-8.
//
// iconv ("CP932") is asked once, at first use, for every single-byte and
// two-byte code and for every BMP code point; the answers are kept in two
// tables. After that a conversion is a table walk: no iconv state is shared
// between threads, and no input can make the converters fail.
#include "platform/Codepage.h"

#include <iconv.h>


namespace plat {
namespace {

constexpr u32 kReplacement = 0xFFFD;

struct Tables {
  u16 toUnicode[0x10000] = {};  // cp932 code (byte, or lead << 8 | trail) -> BMP code point, 0 = none
  u16 fromUnicode[0x10000] = {};  // BMP code point -> cp932 code + 1, 0 = none (so that U+0000 maps)
};

// One conversion of a short byte string through an open iconv handle.
// Returns the number of output bytes, or -1 when iconv refused the input or
// did not consume all of it.
int ConvertOnce(iconv_t cd, const char* in, size_t inLen, char* out, size_t outCap) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* inPtr = const_cast<char*>(in);
  char* outPtr = out;
  size_t inLeft = inLen;
  size_t outLeft = outCap;
  if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0) return -1;
  // Flush any shift state (none for these encodings, but keep iconv's contract).
  if (iconv(cd, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) return -1;
  return static_cast<int>(outPtr - out);
}

// The code point of one UTF-16LE unit produced by iconv, 0 for anything else.
u16 SingleUnit(const char* out, int len) {
  if (len != 2) return 0;
  u16 unit = static_cast<u16>(static_cast<u8>(out[0]) | static_cast<u8>(out[1]) << 8);
  if (unit >= 0xD800 && unit <= 0xDFFF) return 0;
  return unit;
}

void FillToUnicode(Tables* t) {
  iconv_t cd = iconv_open("UTF-16LE", "CP932");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (u32 b = 0; b < 0x80; ++b) t->toUnicode[b] = static_cast<u16>(b);  // ASCII at least
    return;
  }
  char in[2];
  char out[16];
  for (u32 b = 0; b < 0x100; ++b) {
    if (IsCp932Lead(static_cast<u8>(b))) continue;
    in[0] = static_cast<char>(b);
    u16 cp = SingleUnit(out, ConvertOnce(cd, in, 1, out, sizeof out));
    if (cp != 0 || b == 0) t->toUnicode[b] = cp;
  }
  for (u32 lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsCp932Lead(static_cast<u8>(lead))) continue;
    for (u32 trail = 0x40; trail <= 0xFC; ++trail) {
      if (trail == 0x7F) continue;
      in[0] = static_cast<char>(lead);
      in[1] = static_cast<char>(trail);
      t->toUnicode[lead << 8 | trail] = SingleUnit(out, ConvertOnce(cd, in, 2, out, sizeof out));
    }
  }
  iconv_close(cd);
}

void FillFromUnicode(Tables* t) {
  iconv_t cd = iconv_open("CP932", "UTF-16LE");
  if (cd == reinterpret_cast<iconv_t>(-1)) {
    for (u32 b = 0; b < 0x80; ++b) t->fromUnicode[b] = static_cast<u16>(b + 1);
    return;
  }
  char in[2];
  char out[16];
  for (u32 cp = 0; cp < 0x10000; ++cp) {
    if (cp >= 0xD800 && cp <= 0xDFFF) continue;
    in[0] = static_cast<char>(cp & 0xFF);
    in[1] = static_cast<char>(cp >> 8);
    int len = ConvertOnce(cd, in, 2, out, sizeof out);
    u32 code = 0;
    if (len == 1) {
      code = static_cast<u8>(out[0]);
    } else if (len == 2 && IsCp932Lead(static_cast<u8>(out[0]))) {
      code = static_cast<u32>(static_cast<u8>(out[0])) << 8 | static_cast<u8>(out[1]);
    } else {
      continue;
    }
    t->fromUnicode[cp] = static_cast<u16>(code + 1);
  }
  iconv_close(cd);
}

const Tables& GetTables() {
  static Tables* tables = [] {
    auto* t = new Tables;
    FillToUnicode(t);
    FillFromUnicode(t);
    return t;
  }();
  return *tables;
}

bool IsTrail(u8 b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Decodes one UTF-8 sequence at s[*pos]; advances *pos. Returns the code point
// or -1 for a malformed sequence (then exactly one byte is consumed).
i32 DecodeUtf8(std::string_view s, size_t* pos) {
  u8 b0 = static_cast<u8>(s[*pos]);
  if (b0 < 0x80) {
    ++*pos;
    return b0;
  }
  int len;
  u32 cp;
  u32 min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2, cp = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3, cp = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4, cp = b0 & 0x07, min = 0x10000;
  } else {
    ++*pos;
    return -1;
  }
  if (s.size() - *pos < static_cast<size_t>(len)) {
    ++*pos;
    return -1;
  }
  for (int i = 1; i < len; ++i) {
    u8 b = static_cast<u8>(s[*pos + i]);
    if ((b & 0xC0) != 0x80) {
      ++*pos;
      return -1;
    }
    cp = cp << 6 | (b & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
    ++*pos;
    return -1;
  }
  *pos += len;
  return static_cast<i32>(cp);
}

}  // namespace

void AppendUtf8(std::string* out, u32 cp) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | cp >> 6));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | cp >> 12));
    out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | cp >> 18));
    out->push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// A lead byte followed by a byte that cannot be a trail byte is one bad byte:
// the following byte is then read again on its own (so an ASCII character or
// a new lead byte after a broken lead survives). A lead byte with a trail
// byte that has no mapping is two bad bytes.
std::string Cp932ToUtf8(std::string_view cp932) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(cp932.size() + cp932.size() / 2);
  size_t i = 0;
  while (i < cp932.size()) {
    u8 b = static_cast<u8>(cp932[i]);
    if (!IsCp932Lead(b)) {
      u32 cp = t.toUnicode[b];
      AppendUtf8(&out, cp != 0 || b == 0 ? cp : kReplacement);
      ++i;
      continue;
    }
    if (i + 1 >= cp932.size() || !IsTrail(static_cast<u8>(cp932[i + 1]))) {
      AppendUtf8(&out, kReplacement);
      ++i;
      continue;
    }
    u32 cp = t.toUnicode[static_cast<u32>(b) << 8 | static_cast<u8>(cp932[i + 1])];
    if (cp != 0) {
      AppendUtf8(&out, cp);
    } else {
      AppendUtf8(&out, kReplacement);
      AppendUtf8(&out, kReplacement);
    }
    i += 2;
  }
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
  const Tables& t = GetTables();
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    i32 cp = DecodeUtf8(utf8, &i);
    u32 code = cp >= 0 && cp < 0x10000 ? t.fromUnicode[cp] : 0;
    if (code == 0) {
      out.push_back('?');
      continue;
    }
    --code;
    if (code >= 0x100) out.push_back(static_cast<char>(code >> 8));
    out.push_back(static_cast<char>(code & 0xFF));
  }
  return out;
}

u32 Cp932CodeToUnicode(u16 code) {
  const Tables& t = GetTables();
  if (code < 0x100) {
    if (IsCp932Lead(static_cast<u8>(code))) return 0;
    return t.toUnicode[code];
  }
  if (!IsCp932Lead(static_cast<u8>(code >> 8)) || !IsTrail(static_cast<u8>(code & 0xFF))) return 0;
  return t.toUnicode[code];
}

}  // namespace plat
