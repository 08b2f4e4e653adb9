#include "graphics/Lzss.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

// The ring always holds the last 4096 bytes written to the output at position
// (0xFEE + output index) & 0xFFF, and zeros where nothing was written yet. So a
// match at ring position p, seen from output index o, reads the output back
// from index o - d with d = (r - p) & 0xFFF (d = 0 meaning a full 4096), and
// reads a zero wherever that index is still negative. Decoding therefore works
// on the output alone, without keeping a second copy of the ring.

namespace {

// Bytes a copy may write past the end of a match (a 32-byte copy of a
// three-byte match).
constexpr size_t kSlack = 32 - kLzssMinMatch;
// Output room a whole flag group may need: eight longest matches, plus what a
// copy may write past the end of the last one.
constexpr size_t kGroupOutput = 8 * kLzssMaxMatch + kSlack;
// Input a whole flag group may need, its flag byte included, and what an
// eight-byte copy of literals may read past them.
constexpr size_t kGroupInput = 1 + 8 * 2 + 8;

// The two bytes of a match.
u32 MatchItem(const u8* item) { return item[0] | static_cast<u32>(item[1]) << 8; }

size_t MatchLength(u32 item) { return ((item >> 8) & 0x0F) + kLzssMinMatch; }

// How far back from output index o the match reads: 1 ... 4096.
size_t MatchDistance(size_t o, u32 item) {
  const size_t p = (item & 0xFF) | ((item >> 4) & 0xF00);
  return ((kLzssRingStart - 1 + o - p) & (kLzssRingSize - 1)) + 1;
}

struct Bytes16 {
  u64 lo, hi;
};

Bytes16 Load16(const u8* p) {
  Bytes16 v;
  std::memcpy(&v, p, 16);
  return v;
}

void Store16(u8* p, Bytes16 v) { std::memcpy(p, &v, 16); }

u64 Load8(const u8* p) {
  u64 v;
  std::memcpy(&v, p, 8);
  return v;
}

void Store8(u8* p, u64 v) { std::memcpy(p, &v, 8); }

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

// The last four output bytes after `run` (0 ... 8) literals from `lit`, with
// `tail` the four before them. Chosen by mask, not by a branch.
u32 AfterLiterals(u32 tail, const u8* lit, unsigned run) {
  const u64 low = (static_cast<u64>(Load4(lit)) << 32 | tail) >> (8 * std::min(run, 4u));
  const u64 high = Load8(lit) >> (8 * ((run - 4) & 7));
  const u64 useHigh = 0 - static_cast<u64>(run > 4);
  return static_cast<u32>(low ^ ((low ^ high) & useHigh));
}

// A match that (partly) reads the ring before anything was written there.
void CopyMatchFromStart(u8* out, size_t o, size_t d, size_t n) {
  for (size_t k = 0; k < n; ++k, ++o) out[o] = (o >= d) ? out[o - d] : 0;
}

// One match of length n from d back, at output index o, with kSlack bytes of
// room behind it. `tail` holds the last four output bytes (out[o - 4] lowest)
// and the match returns the new ones: runs of matches one, two or four bytes
// back (flat areas of a picture) build their pattern in a register instead of
// waiting on their own stores. kNearStart: the match may reach back before the
// output's first byte.
template <bool kNearStart>
[[gnu::always_inline]] inline u32 ExpandMatch(u8* out, size_t o, size_t d, size_t n, u32 tail) {
  u8* dst = out + o;
  if (kNearStart && d > o) {
    CopyMatchFromStart(out, o, d, n);
    return TailAt(out, o + n);
  }
  const u8* src = dst - d;
  if (d >= n) {
    // The source lies wholly before the match: load it all, then store it
    // (what the loads took from beyond the source lands beyond the match).
    const Bytes16 a = Load16(src);
    const Bytes16 b = Load16(src + 16);
    Store16(dst, a);
    Store16(dst + 16, b);
    // A three-byte match keeps the last byte before it in its tail. Chosen
    // by mask: the branch would be mispredicted.
    const u32 last = Load4(src + n - 4 + (n < 4));
    const u32 short3 = last << 8 | tail >> 24;
    const u32 isShort = 0 - static_cast<u32>(n < 4);
    return last ^ ((last ^ short3) & isShort);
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
    Store8(dst, pattern);
    Store8(dst + 8, pattern);
    Store8(dst + 16, pattern);
    return static_cast<u32>(pattern >> (8 * (n & (d - 1))));
  }
  if (d >= 8) {
    // Each eight bytes read lie before the eight stored.
    Copy8(dst, src);
    Copy8(dst + 8, src + 8);
    Copy8(dst + 16, src + 16);
  } else {
    for (size_t k = 0; k < n; ++k) dst[k] = src[k];
  }
  return TailAt(out, o + n);
}

// Whole flag groups while the input and output have room for the longest
// outcome of one (kGroupInput, kGroupOutput): nothing is tested item by item,
// and copies may write up to kSlack bytes past the last match, the excess
// being overwritten by what follows. With kNearStart, only while matches may
// reach before the output's first byte.
template <bool kNearStart>
void ExpandGroups(u8* out, size_t outSize, size_t* oRef, const u8* in, size_t inSize, size_t* iRef, u32* tailRef) {
  size_t o = *oRef;
  size_t i = *iRef;
  u32 tail = *tailRef;
  while (inSize - i >= kGroupInput && outSize - o >= kGroupOutput && (!kNearStart || o < kLzssRingSize)) {
    unsigned flags = in[i++];
    if (flags == 0) {
#pragma GCC unroll 8
      for (int k = 0; k < 8; ++k) {
        const u32 item = MatchItem(in + i);
        const size_t n = MatchLength(item);
        tail = ExpandMatch<kNearStart>(out, o, MatchDistance(o, item), n, tail);
        i += 2;
        o += n;
      }
      continue;
    }
    if (flags == 0xFF) {
      Copy8(out + o, in + i);
      tail = Load4(in + i + 4);
      i += 8;
      o += 8;
      continue;
    }
    // Mixed: each step is a run of literals (perhaps none), copied at once,
    // then a match.
    for (unsigned left = 8;;) {
      const unsigned run = static_cast<unsigned>(std::countr_one(flags));
      tail = AfterLiterals(tail, in + i, run);
      Copy8(out + o, in + i);
      i += run;
      o += run;
      left -= run;
      if (left == 0) break;
      const u32 item = MatchItem(in + i);
      const size_t n = MatchLength(item);
      tail = ExpandMatch<kNearStart>(out, o, MatchDistance(o, item), n, tail);
      i += 2;
      o += n;
      if (--left == 0) break;
      flags >>= run + 1;
    }
  }
  *oRef = o;
  *iRef = i;
  *tailRef = tail;
}

}  // namespace

size_t LzssExpand(u8* out, size_t outSize, const u8* in, size_t inSize) {
  size_t o = 0;
  size_t i = 0;
  u32 tail = 0;  // the zeroed ring stands before the output
  ExpandGroups<true>(out, outSize, &o, in, inSize, &i, &tail);
  ExpandGroups<false>(out, outSize, &o, in, inSize, &i, &tail);
  // The last groups, item by item.
  while (o < outSize && i < inSize) {
    unsigned flags = in[i++];
    for (int bit = 0; bit < 8; ++bit, flags >>= 1) {
      if (o >= outSize) return o;
      if (flags & 1) {
        if (i >= inSize) return o;
        out[o++] = in[i++];
        continue;
      }
      if (inSize - i < 2) return o;
      const u32 item = MatchItem(in + i);
      const size_t n = std::min(MatchLength(item), outSize - o);
      i += 2;
      CopyMatchFromStart(out, o, MatchDistance(o, item), n);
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
