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

namespace {

// Output room a whole flag group may need: eight longest matches, plus what a
// wide copy may write past the end of the last one.
constexpr size_t kGroupOutput = 8 * kLzssMaxMatch + 24;
// Input a whole flag group may need after its flag byte.
constexpr size_t kGroupInput = 8 * 2;

size_t MatchDistance(size_t o, const u8* item) {
  const size_t p = item[0] | (static_cast<size_t>(item[1] & 0xF0) << 4);
  const size_t r = (kLzssRingStart + o) & (kLzssRingSize - 1);
  const size_t d = (r - p) & (kLzssRingSize - 1);
  return d == 0 ? kLzssRingSize : d;
}

void Copy8(u8* dst, const u8* src) {
  u64 v;
  std::memcpy(&v, src, 8);
  std::memcpy(dst, &v, 8);
}

u32 Load4(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

// The last four output bytes before index o, out[o - 4] lowest; the zeroed
// ring stands before the output.
u32 TailAt(const u8* out, size_t o) {
  if (o >= 4) return Load4(out + o - 4);
  u32 tail = 0;
  for (size_t k = 0; k < o; ++k) tail = (tail >> 8) | static_cast<u32>(out[k]) << 24;
  return tail;
}

void Store24(u8* dst, u64 pattern) {
  std::memcpy(dst, &pattern, 8);
  std::memcpy(dst + 8, &pattern, 8);
  std::memcpy(dst + 16, &pattern, 8);
}

// A match that (partly) reads the ring before anything was written there.
void CopyMatchFromStart(u8* out, size_t o, size_t d, size_t n) {
  for (size_t k = 0; k < n; ++k, ++o) out[o] = (o >= d) ? out[o - d] : 0;
}

// One flag group with room for its longest outcome (kGroupInput bytes of input
// after the flag, kGroupOutput bytes of output): nothing is tested item by
// item, and copies may write up to 24 bytes, the excess being overwritten by
// what follows. `tail` holds the last four output bytes (out[o - 4] lowest),
// so that runs of matches one, two or four bytes back (flat areas of a
// picture) build their pattern in a register instead of waiting on their own
// stores.
void ExpandGroup(u8* out, size_t* oRef, const u8* in, size_t* iRef, unsigned flags, u32* tailRef) {
  size_t o = *oRef;
  size_t i = *iRef;
  u32 tail = *tailRef;
  for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
    if (flags & 1) {
      const u8 c = in[i++];
      out[o++] = c;
      tail = (tail >> 8) | static_cast<u32>(c) << 24;
      continue;
    }
    const size_t d = MatchDistance(o, in + i);
    const size_t n = (in[i + 1] & 0x0F) + kLzssMinMatch;
    i += 2;
    u8* dst = out + o;
    if (d > o) {
      CopyMatchFromStart(out, o, d, n);
      o += n;
      tail = TailAt(out, o);
      continue;
    }
    if (d == 4 || d == 2 || d == 1) {
      u64 pattern;
      if (d == 4) {
        pattern = tail | static_cast<u64>(tail) << 32;
      } else if (d == 2) {
        pattern = (tail >> 16) * 0x0001000100010001ull;
      } else {
        pattern = (tail >> 24) * 0x0101010101010101ull;
      }
      Store24(dst, pattern);
      o += n;
      tail = static_cast<u32>(pattern >> (8 * ((n + 4) & (d - 1))));
      continue;
    }
    const u8* src = dst - d;
    if (d >= 8) {
      Copy8(dst, src);
      Copy8(dst + 8, src + 8);
      Copy8(dst + 16, src + 16);
    } else {
      for (size_t k = 0; k < n; ++k) dst[k] = src[k];
    }
    o += n;
    // The same bytes as the copy's last four, read where they came from; a
    // three-byte copy has only three of them there, so its tail is read from
    // the output (which may start at src: nothing lies before it).
    tail = n >= 4 ? Load4(src + n - 4) : TailAt(out, o);
  }
  *oRef = o;
  *iRef = i;
  *tailRef = tail;
}

}  // namespace

size_t LzssExpand(u8* out, size_t outSize, const u8* in, size_t inSize) {
  size_t o = 0;
  size_t i = 0;
  u32 tail = 0;
  bool tailKnown = true;  // the zeroed ring stands before the output
  while (o < outSize && i < inSize) {
    unsigned flags = in[i++];
    if (inSize - i >= kGroupInput && outSize - o >= kGroupOutput) {
      if (!tailKnown) tail = TailAt(out, o);
      tailKnown = true;
      ExpandGroup(out, &o, in, &i, flags, &tail);
      continue;
    }
    tailKnown = false;
    for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
      if (o >= outSize) return o;
      if (flags & 1) {
        if (i >= inSize) return o;
        out[o++] = in[i++];
        continue;
      }
      if (inSize - i < 2) return o;
      const size_t d = MatchDistance(o, in + i);
      const size_t n = std::min<size_t>((in[i + 1] & 0x0F) + kLzssMinMatch, outSize - o);
      i += 2;
      CopyMatchFromStart(out, o, d, n);
      o += n;
    }
  }
  return o;
}

int LzssDecode(size_t outSize, std::unique_ptr<u8[]>* out, const u8* in, size_t inSize) {
  if (outSize == 0) return 1;
  out->reset();
  u8* buffer = new (std::nothrow) u8[outSize];
  if (!buffer) return 0;
  out->reset(buffer);
  const size_t written = LzssExpand(buffer, outSize, in, inSize);
  std::memset(buffer + written, 0, outSize - written);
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
