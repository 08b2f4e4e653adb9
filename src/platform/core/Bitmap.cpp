// Pixel buffers: creation, exact copy and the two stretches.
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#if defined(__SSE2__) && !defined(TVN_BITMAP_SCALAR)
#include <emmintrin.h>
#endif

namespace plat {
namespace {

bool Usable(const Bitmap* b) { return b && b->bits && b->width > 0 && b->height > 0; }

// One source index for each destination index of the visible range: the
// source pixel under the destination pixel's centre.
void NearestAxis(i64 visibleFirst, i64 visibleEnd, i64 destStart, i64 destSize, i64 srcStart, i64 srcSize,
                 std::vector<i32>* index) {
  index->resize(static_cast<size_t>(visibleEnd - visibleFirst));
  for (i64 d = visibleFirst; d < visibleEnd; ++d) {
    i64 k = d - destStart;
    (*index)[static_cast<size_t>(d - visibleFirst)] = static_cast<i32>(srcStart + (2 * k + 1) * srcSize / (2 * destSize));
  }
}

void StretchNearest(Bitmap* dst, i64 x0, i64 x1, i64 y0, i64 y1, i64 dx, i64 dy, i64 dw, i64 dh, const Bitmap* src,
                    i64 sx, i64 sy, i64 sw, i64 sh) {
  std::vector<i32> cols;
  std::vector<i32> rows;
  NearestAxis(x0, x1, dx, dw, sx, sw, &cols);
  NearestAxis(y0, y1, dy, dh, sy, sh, &rows);
  for (i64 y = y0; y < y1; ++y) {
    const u32* in = src->bits + static_cast<size_t>(rows[static_cast<size_t>(y - y0)]) * src->width;
    u32* out = dst->bits + static_cast<size_t>(y) * dst->width + x0;
    for (size_t i = 0; i < cols.size(); ++i) out[i] = in[cols[i]];
  }
}

// Area coverage along one axis. Destination pixel k covers the source
// interval [k * S / D, (k + 1) * S / D); each source pixel it touches gets a
// weight proportional to the overlap. Weights are scaled to sum to exactly
// 1 << shift: they are taken as differences of the rounded running total, so
// rounding never drifts. Every destination pixel gets the same number of taps
// (zero weights pad the short ones), on consecutive source pixels, so that
// the inner loops have a fixed length.
//
// The horizontal pass weighs source bytes with weights summing to 1 << 12
// and keeps channel * 128 (at most 32640) per filtered pixel; the vertical
// pass weighs those with weights summing to 1 << 14, so every sum fits in
// an i32 and both passes map onto 16-bit multiply-adds. The SSE2 kernels and
// their scalar twins give the same bits.
constexpr int kColShift = 12;
constexpr int kRowShift = 14;
constexpr int kMidShift = kColShift - 7;
constexpr int kOutShift = kRowShift + 7;

struct AreaAxis {
  i32 taps = 0;
  std::vector<i32> start;   // per visible destination index: the first source index
  std::vector<i16> weight;  // taps weights per visible destination index
  std::vector<u32> pairs;   // the same weights two by two, as (low, high) halves
  i32 pairCount = 0;
};

void PackPairs(AreaAxis* axis) {
  const size_t taps = static_cast<size_t>(axis->taps);
  const size_t pairs = (taps + 1) / 2;
  const size_t n = axis->start.size();
  axis->pairCount = static_cast<i32>(pairs);
  axis->pairs.assign(n * pairs, 0);
  for (size_t j = 0; j < n; ++j) {
    const i16* w = axis->weight.data() + j * taps;
    for (size_t t = 0; t < taps; ++t) {
      axis->pairs[j * pairs + t / 2] |= static_cast<u32>(static_cast<u16>(w[t])) << (t % 2 * 16);
    }
  }
}

void BuildAreaAxis(i64 visibleFirst, i64 visibleEnd, i64 destStart, i64 destSize, i64 srcStart, i64 srcSize,
                   int shift, AreaAxis* axis) {
  const size_t n = static_cast<size_t>(visibleEnd - visibleFirst);
  const i64 s = srcSize;
  const i64 d = destSize;
  const i64 one = i64{1} << shift;
  i64 taps = 0;  // the most source pixels one destination pixel touches
  for (size_t j = 0; j < n; ++j) {
    i64 k = visibleFirst - destStart + static_cast<i64>(j);
    taps = std::max(taps, ((k + 1) * s + d - 1) / d - k * s / d);
  }
  axis->taps = static_cast<i32>(taps);
  axis->start.assign(n, 0);
  axis->weight.assign(n * static_cast<size_t>(taps), 0);
  for (size_t j = 0; j < n; ++j) {
    i64 k = visibleFirst - destStart + static_cast<i64>(j);
    i64 lo = k * s;  // in units of 1/d source pixels
    i64 hi = (k + 1) * s;
    i64 firstSrc = lo / d;
    i64 lastSrc = (hi + d - 1) / d - 1;
    i64 first = std::min(firstSrc, s - taps);  // the padded taps stay inside the source rectangle
    axis->start[j] = static_cast<i32>(srcStart + first);
    i16* w = axis->weight.data() + j * static_cast<size_t>(taps);
    i64 previous = 0;
    i64 covered = 0;
    for (i64 i = firstSrc; i <= lastSrc; ++i) {
      covered += std::min((i + 1) * d, hi) - std::max(i * d, lo);
      i64 total = (covered * one + s / 2) / s;
      w[i - first] = static_cast<i16>(total - previous);
      previous = total;
    }
  }
  PackPairs(axis);
}

[[maybe_unused]] u32 Load32(const u8* p) {
  u32 v;
  std::memcpy(&v, p, 4);
  return v;
}

// One source row filtered horizontally: four channels per visible column.
// kTaps > 0 fixes the tap count at compile time (the loops unroll); 0 reads
// it from the axis. Both give the same bits.
template <int kTaps>
void FilterRowTaps(const u8* in, const AreaAxis& cols, i16* out) {
  const size_t n = cols.start.size();
  const i32 taps = kTaps > 0 ? kTaps : cols.taps;
  for (size_t j = 0; j < n; ++j) {
    const u8* p = in + static_cast<size_t>(cols.start[j]) * 4;
#if defined(__SSE2__) && !defined(TVN_BITMAP_SCALAR)
    const u32* ww = cols.pairs.data() + j * static_cast<size_t>(cols.pairCount);
    const __m128i zero = _mm_setzero_si128();
    __m128i acc = zero;
    i32 t = 0;
    for (; t + 1 < taps; t += 2) {
      __m128i a = _mm_cvtsi32_si128(static_cast<int>(Load32(p + t * 4)));
      __m128i b = _mm_cvtsi32_si128(static_cast<int>(Load32(p + t * 4 + 4)));
      __m128i ab = _mm_unpacklo_epi8(_mm_unpacklo_epi8(a, b), zero);  // a0 b0 a1 b1 a2 b2 a3 b3
      acc = _mm_add_epi32(acc, _mm_madd_epi16(ab, _mm_set1_epi32(static_cast<int>(ww[t / 2]))));
    }
    if (t < taps) {
      __m128i a = _mm_cvtsi32_si128(static_cast<int>(Load32(p + t * 4)));
      __m128i a0 = _mm_unpacklo_epi16(_mm_unpacklo_epi8(a, zero), zero);  // a0 0 a1 0 a2 0 a3 0
      acc = _mm_add_epi32(acc, _mm_madd_epi16(a0, _mm_set1_epi32(static_cast<int>(ww[t / 2]))));
    }
    acc = _mm_srai_epi32(_mm_add_epi32(acc, _mm_set1_epi32(1 << (kMidShift - 1))), kMidShift);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j * 4), _mm_packs_epi32(acc, acc));
#else
    const i16* w = cols.weight.data() + j * static_cast<size_t>(taps);
    for (int c = 0; c < 4; ++c) {
      i32 sum = 0;
      for (i32 t = 0; t < taps; ++t) sum += w[t] * p[t * 4 + c];
      out[j * 4 + c] = static_cast<i16>((sum + (1 << (kMidShift - 1))) >> kMidShift);
    }
#endif
  }
}

void FilterRow(const u8* in, const AreaAxis& cols, i16* out) {
  switch (cols.taps) {
    case 2: return FilterRowTaps<2>(in, cols, out);
    case 3: return FilterRowTaps<3>(in, cols, out);
    case 4: return FilterRowTaps<4>(in, cols, out);
    case 5: return FilterRowTaps<5>(in, cols, out);
    case 6: return FilterRowTaps<6>(in, cols, out);
    default: return FilterRowTaps<0>(in, cols, out);
  }
}

// Filtered rows weighed vertically into bytes of the destination row. An odd
// last row is paired with the zero row.
void FilterColumns(const i16* const* rows, const i16* w, const u32* pairs, i32 taps, const i16* zeroRow, size_t n,
                   u8* out) {
  size_t i = 0;
#if defined(__SSE2__) && !defined(TVN_BITMAP_SCALAR)
  const __m128i bias = _mm_set1_epi32(1 << (kOutShift - 1));
  const i32 pairCount = (taps + 1) / 2;
  if (pairCount == 1) {
    const i16* a = rows[0];
    const i16* b = taps > 1 ? rows[1] : zeroRow;
    const __m128i ww = _mm_set1_epi32(static_cast<int>(pairs[0]));
    for (; i + 8 <= n; i += 8) {
      __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
      __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
      __m128i lo = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(va, vb), ww), bias), kOutShift);
      __m128i hi = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(va, vb), ww), bias), kOutShift);
      __m128i words = _mm_packs_epi32(lo, hi);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
    }
  } else {
    for (; i + 8 <= n; i += 8) {
      __m128i lo = bias;
      __m128i hi = bias;
      for (i32 t = 0; t < taps; t += 2) {
        __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[t] + i));
        __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>((t + 1 < taps ? rows[t + 1] : zeroRow) + i));
        __m128i ww = _mm_set1_epi32(static_cast<int>(pairs[t / 2]));
        lo = _mm_add_epi32(lo, _mm_madd_epi16(_mm_unpacklo_epi16(va, vb), ww));
        hi = _mm_add_epi32(hi, _mm_madd_epi16(_mm_unpackhi_epi16(va, vb), ww));
      }
      __m128i words = _mm_packs_epi32(_mm_srai_epi32(lo, kOutShift), _mm_srai_epi32(hi, kOutShift));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(words, words));
    }
  }
#else
  (void)zeroRow;
  (void)pairs;
#endif
  for (; i < n; ++i) {
    i32 sum = 0;
    for (i32 t = 0; t < taps; ++t) sum += w[t] * rows[t][i];
    out[i] = static_cast<u8>((sum + (1 << (kOutShift - 1))) >> kOutShift);
  }
}

void StretchArea(Bitmap* dst, i64 x0, i64 x1, i64 y0, i64 y1, i64 dx, i64 dy, i64 dw, i64 dh, const Bitmap* src,
                 i64 sx, i64 sy, i64 sw, i64 sh) {
  AreaAxis cols;
  AreaAxis rows;
  BuildAreaAxis(x0, x1, dx, dw, sx, sw, kColShift, &cols);
  BuildAreaAxis(y0, y1, dy, dh, sy, sh, kRowShift, &rows);
  // Horizontally filtered source rows, kept in a ring: destination rows use
  // consecutive source rows in increasing order, so each is filtered once.
  const size_t width = cols.start.size() * 4;
  const size_t ring = static_cast<size_t>(rows.taps);
  std::vector<i16> filtered(width * (ring + 1));  // the last row stays zero
  const i16* zeroRow = filtered.data() + width * ring;
  std::vector<i64> filteredRow(ring, -1);
  std::vector<const i16*> tapRows(ring);
  for (i64 y = y0; y < y1; ++y) {
    const size_t j = static_cast<size_t>(y - y0);
    for (size_t t = 0; t < ring; ++t) {
      const i64 r = rows.start[j] + static_cast<i64>(t);
      const size_t slot = static_cast<size_t>(r) % ring;
      i16* line = filtered.data() + slot * width;
      if (filteredRow[slot] != r) {
        FilterRow(reinterpret_cast<const u8*>(src->bits + static_cast<size_t>(r) * src->width), cols, line);
        filteredRow[slot] = r;
      }
      tapRows[t] = line;
    }
    u8* out = reinterpret_cast<u8*>(dst->bits + static_cast<size_t>(y) * dst->width + x0);
    FilterColumns(tapRows.data(), rows.weight.data() + j * ring, rows.pairs.data() + j * static_cast<size_t>(rows.pairCount),
                  rows.taps, zeroRow, width, out);
  }
}

}  // namespace

Bitmap* BitmapCreate(i32 width, i32 height) {
  if (width <= 0 || height <= 0) return nullptr;
  u64 pixels = static_cast<u64>(width) * static_cast<u64>(height);
  if (pixels > (static_cast<u64>(1) << 28)) return nullptr;  // byte counts stay within i32
  auto* bitmap = new (std::nothrow) Bitmap;
  if (!bitmap) return nullptr;
  bitmap->bits = new (std::nothrow) u32[static_cast<size_t>(pixels)]();
  if (!bitmap->bits) {
    delete bitmap;
    return nullptr;
  }
  bitmap->width = width;
  bitmap->height = height;
  return bitmap;
}

void BitmapRelease(Bitmap* bitmap) {
  if (!bitmap) return;
  delete[] bitmap->bits;
  delete bitmap;
}

int BitmapCopy(Bitmap* dst, i32 dx, i32 dy, i32 w, i32 h, const Bitmap* src, i32 sx, i32 sy) {
  if (!Usable(dst) || !Usable(src)) return 0;
  i64 x = dx, y = dy, srcX = sx, srcY = sy, cw = w, ch = h;
  // Clip against the source, then the destination, moving both corners together.
  if (srcX < 0) x -= srcX, cw += srcX, srcX = 0;
  if (srcY < 0) y -= srcY, ch += srcY, srcY = 0;
  if (x < 0) srcX -= x, cw += x, x = 0;
  if (y < 0) srcY -= y, ch += y, y = 0;
  cw = std::min({cw, static_cast<i64>(src->width) - srcX, static_cast<i64>(dst->width) - x});
  ch = std::min({ch, static_cast<i64>(src->height) - srcY, static_cast<i64>(dst->height) - y});
  if (cw <= 0 || ch <= 0) return 1;
  const size_t bytes = static_cast<size_t>(cw) * 4;
  auto row = [&](i64 r) {
    std::memmove(dst->bits + static_cast<size_t>(y + r) * dst->width + x,
                 src->bits + static_cast<size_t>(srcY + r) * src->width + srcX, bytes);
  };
  // Within one bitmap, copy bottom-up when moving down so rows are read before they are overwritten.
  if (dst->bits == src->bits && y > srcY) {
    for (i64 r = ch - 1; r >= 0; --r) row(r);
  } else {
    for (i64 r = 0; r < ch; ++r) row(r);
  }
  return 1;
}

// The source rectangle must lie inside the source bitmap.
int BitmapStretch(Bitmap* dst, i32 dx, i32 dy, i32 dw, i32 dh, const Bitmap* src, i32 sx, i32 sy, i32 sw, i32 sh,
                  StretchMode mode) {
  if (!Usable(dst) || !Usable(src)) return 0;
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return 0;
  if (sx < 0 || sy < 0 || static_cast<i64>(sx) + sw > src->width || static_cast<i64>(sy) + sh > src->height) return 0;
  i64 x0 = std::max<i64>(dx, 0);
  i64 y0 = std::max<i64>(dy, 0);
  i64 x1 = std::min<i64>(static_cast<i64>(dx) + dw, dst->width);
  i64 y1 = std::min<i64>(static_cast<i64>(dy) + dh, dst->height);
  if (x0 >= x1 || y0 >= y1) return 1;
  if (mode == StretchMode::Halftone) {
    StretchArea(dst, x0, x1, y0, y1, dx, dy, dw, dh, src, sx, sy, sw, sh);
  } else {
    StretchNearest(dst, x0, x1, y0, y1, dx, dy, dw, dh, src, sx, sy, sw, sh);
  }
  return 1;
}

}  // namespace plat
