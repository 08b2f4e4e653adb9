// Pixel buffers: creation, exact copy and the two stretches.
#include "platform/Bitmap.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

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

// Area coverage along one axis. Destination pixel k covers the source
// interval [k * S / D, (k + 1) * S / D); each source pixel it touches gets a
// weight proportional to the overlap. Weights are scaled to sum to exactly
// kWeightOne: they are taken as differences of the rounded running total, so
// rounding never drifts.
constexpr u32 kWeightShift = 12;
constexpr u32 kWeightOne = 1u << kWeightShift;

struct AreaAxis {
  std::vector<u32> first;  // per visible destination index: offset into index/weight
  std::vector<u32> count;
  std::vector<i32> index;  // source index relative to the lowest used one
  std::vector<u32> weight;
  i32 lowest = 0;          // lowest source index used
  i32 highest = 0;         // highest source index used
};

void BuildAreaAxis(i64 visibleFirst, i64 visibleEnd, i64 destStart, i64 destSize, i64 srcStart, i64 srcSize,
                   AreaAxis* axis) {
  size_t n = static_cast<size_t>(visibleEnd - visibleFirst);
  axis->first.resize(n);
  axis->count.resize(n);
  axis->index.clear();
  axis->weight.clear();
  const i64 s = srcSize;
  const i64 d = destSize;
  axis->lowest = static_cast<i32>(srcStart + (visibleFirst - destStart) * s / d);
  for (size_t j = 0; j < n; ++j) {
    i64 k = visibleFirst - destStart + static_cast<i64>(j);
    i64 lo = k * s;  // in units of 1/d source pixels
    i64 hi = (k + 1) * s;
    i64 firstSrc = lo / d;
    i64 lastSrc = (hi + d - 1) / d - 1;
    axis->first[j] = static_cast<u32>(axis->index.size());
    u32 previous = 0;
    i64 covered = 0;
    for (i64 i = firstSrc; i <= lastSrc; ++i) {
      covered += std::min((i + 1) * d, hi) - std::max(i * d, lo);
      u32 total = static_cast<u32>((covered * kWeightOne + s / 2) / s);
      u32 w = total - previous;
      previous = total;
      if (w == 0) continue;
      axis->index.push_back(static_cast<i32>(srcStart + i) - axis->lowest);
      axis->weight.push_back(w);
      axis->highest = static_cast<i32>(srcStart + i);
    }
    axis->count[j] = static_cast<u32>(axis->index.size()) - axis->first[j];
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

void StretchArea(Bitmap* dst, i64 x0, i64 x1, i64 y0, i64 y1, i64 dx, i64 dy, i64 dw, i64 dh, const Bitmap* src,
                 i64 sx, i64 sy, i64 sw, i64 sh) {
  AreaAxis cols;
  AreaAxis rows;
  BuildAreaAxis(x0, x1, dx, dw, sx, sw, &cols);
  BuildAreaAxis(y0, y1, dy, dh, sy, sh, &rows);
  // One row of vertically weighted sums over the source columns in use,
  // four channels each: at most 255 * kWeightOne.
  const size_t span = static_cast<size_t>(cols.highest - cols.lowest + 1) * 4;
  std::vector<u32> acc(span);
  for (i64 y = y0; y < y1; ++y) {
    size_t j = static_cast<size_t>(y - y0);
    u32 firstTap = rows.first[j];
    for (u32 t = 0; t < rows.count[j]; ++t) {
      const u8* in = reinterpret_cast<const u8*>(src->bits + static_cast<size_t>(rows.lowest + rows.index[firstTap + t]) *
                                                                 src->width + cols.lowest);
      const u32 w = rows.weight[firstTap + t];
      u32* a = acc.data();
      if (t == 0) {
        for (size_t i = 0; i < span; ++i) a[i] = w * in[i];
      } else {
        for (size_t i = 0; i < span; ++i) a[i] += w * in[i];
      }
    }
    u8* out = reinterpret_cast<u8*>(dst->bits + static_cast<size_t>(y) * dst->width + x0);
    for (size_t c = 0; c < cols.first.size(); ++c) {
      // Weights sum to kWeightOne on both axes: the total stays below 2^32.
      u32 sum[4] = {1u << (2 * kWeightShift - 1), 1u << (2 * kWeightShift - 1), 1u << (2 * kWeightShift - 1),
                    1u << (2 * kWeightShift - 1)};
      u32 first = cols.first[c];
      for (u32 t = 0; t < cols.count[c]; ++t) {
        const u32* a = acc.data() + static_cast<size_t>(cols.index[first + t]) * 4;
        const u32 w = cols.weight[first + t];
        for (int ch = 0; ch < 4; ++ch) sum[ch] += w * a[ch];
      }
      for (int ch = 0; ch < 4; ++ch) out[c * 4 + ch] = static_cast<u8>(sum[ch] >> (2 * kWeightShift));
    }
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
