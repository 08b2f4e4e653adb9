#include "graphics/Lzss.h"

#include <algorithm>
#include <cstring>
#include <new>

// The ring always holds the last 4096 bytes written to the output at position
// (0xFEE + output index) & 0xFFF, and zeros where nothing was written yet. So a
// match at ring position p, seen from output index o, reads the output back
// from index o - d with d = (r - p) & 0xFFF (d = 0 meaning a full 4096), and
// reads a zero wherever that index is still negative. Decoding therefore works
// on the output alone, without keeping a second copy of the ring.
size_t LzssExpand(u8* out, size_t outSize, const u8* in, size_t inSize) {
  size_t o = 0;
  size_t i = 0;
  unsigned flags = 0;
  while (o < outSize) {
    flags >>= 1;
    if ((flags & 0x100) == 0) {
      if (i >= inSize) break;
      flags = in[i++] | 0xFF00u;
    }
    if (flags & 1) {
      if (i >= inSize) break;
      out[o++] = in[i++];
      continue;
    }
    if (inSize - i < 2) break;
    const size_t p = in[i] | (static_cast<size_t>(in[i + 1] & 0xF0) << 4);
    size_t n = (in[i + 1] & 0x0F) + kLzssMinMatch;
    i += 2;
    if (n > outSize - o) n = outSize - o;
    const size_t r = (kLzssRingStart + o) & (kLzssRingSize - 1);
    size_t d = (r - p) & (kLzssRingSize - 1);
    if (d == 0) d = kLzssRingSize;
    if (d <= o) {
      const u8* src = out + (o - d);
      u8* dst = out + o;
      if (d >= n) {
        std::memcpy(dst, src, n);
      } else {
        for (size_t k = 0; k < n; ++k) dst[k] = src[k];
      }
      o += n;
    } else {
      // The match starts in the part of the ring that is still zero.
      for (size_t k = 0; k < n; ++k, ++o) out[o] = (o >= d) ? out[o - d] : 0;
    }
  }
  return o;
}

int LzssDecode(size_t outSize, std::unique_ptr<u8[]>* out, const u8* in, size_t inSize) {
  if (outSize == 0) return 1;
  out->reset();
  u8* buffer = new (std::nothrow) u8[outSize]();
  if (!buffer) return 0;
  out->reset(buffer);
  LzssExpand(buffer, outSize, in, inSize);
  return 1;
}

namespace {

constexpr size_t kHashBits = 15;
constexpr size_t kMaxChain = 48;
constexpr size_t kMaxDistance = kLzssRingSize - 1;

size_t Hash3(const u8* p) {
  const u32 v = static_cast<u32>(p[0]) << 16 | static_cast<u32>(p[1]) << 8 | p[2];
  return (v * 2654435761u) >> (32 - kHashBits);
}

}  // namespace

std::vector<u8> LzssEncode(const u8* data, size_t size) {
  std::vector<u8> out;
  out.reserve(size + size / 8 + 16);
  std::vector<i64> head(size_t{1} << kHashBits, -1);
  std::vector<i64> prev(kLzssRingSize, -1);
  auto insert = [&](size_t q) {
    if (q + kLzssMinMatch > size) return;
    const size_t h = Hash3(data + q);
    prev[q & (kLzssRingSize - 1)] = head[h];
    head[h] = static_cast<i64>(q);
  };

  size_t pos = 0;
  while (pos < size) {
    const size_t flagAt = out.size();
    out.push_back(0);
    u8 flags = 0;
    for (int bit = 0; bit < 8 && pos < size; ++bit) {
      size_t bestLength = 0;
      size_t bestSource = 0;
      const size_t limit = std::min(kLzssMaxMatch, size - pos);
      if (limit >= kLzssMinMatch) {
        i64 candidate = head[Hash3(data + pos)];
        for (size_t steps = 0; candidate >= 0 && steps < kMaxChain; ++steps) {
          const size_t c = static_cast<size_t>(candidate);
          if (pos - c > kMaxDistance) break;
          size_t length = 0;
          while (length < limit && data[c + length] == data[pos + length]) ++length;
          if (length > bestLength) {
            bestLength = length;
            bestSource = c;
            if (length == limit) break;
          }
          const i64 next = prev[c & (kLzssRingSize - 1)];
          if (next >= candidate) break;  // the chain slot was reused by a newer position
          candidate = next;
        }
      }
      if (bestLength >= kLzssMinMatch) {
        const size_t p = (kLzssRingStart + bestSource) & (kLzssRingSize - 1);
        out.push_back(static_cast<u8>(p & 0xFF));
        out.push_back(static_cast<u8>(((p >> 4) & 0xF0) | (bestLength - kLzssMinMatch)));
        for (size_t k = 0; k < bestLength; ++k) insert(pos + k);
        pos += bestLength;
      } else {
        flags |= static_cast<u8>(1u << bit);
        out.push_back(data[pos]);
        insert(pos);
        ++pos;
      }
    }
    out[flagAt] = flags;
  }
  return out;
}
