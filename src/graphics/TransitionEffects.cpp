// The special transition effects: the old scene's changed pixels slide away
// to the left, drip down or burst outward, or its rows swing away on a sine
// wave, uncovering the new scene.
//
// Each effect copies backBuffer into workFrame, draws pieces of
// previousFrame over it and presents workFrame. Changed pixels are those
// whose four bytes differ between previousFrame and backBuffer; a counter k,
// restarted on every step and advanced (mod 256) for each changed pixel
// visited row by row, picks that pixel's distance. The distances are the
// random factors times the step's scale, computed once per step. The scale
// is a float (t times the full scale, rounded to single precision); each
// distance is formed in double precision from the two single-precision
// operands and truncated toward zero.
#include <algorithm>
#include <climits>

#include "graphics/Graphics.h"
#include "graphics/TransitionCommon.h"
#include "graphics/Widgets.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#define TVN_EFFECTS_SSE2 1
#else
#define TVN_EFFECTS_SSE2 0
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define TVN_EFFECTS_AVX512 1
#define TVN_AVX512 __attribute__((target("avx2,avx512f,avx512vl,avx512cd")))
#else
#define TVN_EFFECTS_AVX512 0
#endif

namespace {

using transition::FramesMatch;
using transition::TruncClamped;

// The distance scale of the sliding effects at full progress.
constexpr float kSlideScale = 800.0f;
// The burst radius scale of Explode at full progress.
constexpr float kBurstScale = 50.0f;

int Begin(Graphics& g) {
  if (!FramesMatch(g)) return 0;
  const Rect r{0, 0, g.backBuffer.width, g.backBuffer.height};
  return Surface::Blit(&g.backBuffer, &r, &r, &g.workFrame, 255);
}

int Finish(Graphics& g) {
  const Rect r{0, 0, g.workFrame.width, g.workFrame.height};
  return g.Present(&r, &g.workFrame, &r);
}

bool Timed(const Graphics& g) { return transition::Duration(g.transitionStart, g.transitionEnd) != 0; }

double Progress(const Graphics& g, i32 now) { return transition::Progress(g.transitionStart, g.transitionEnd, now); }

// The slide distance of ScatterLeft and DripDown: t x 800 as a float, the
// full 800 when the effect has no duration.
float SlideScale(const Graphics& g, i32 now) {
  return Timed(g) ? static_cast<float>(Progress(g, now) * kSlideScale) : kSlideScale;
}

void Distances(const Graphics& g, float scale, i32 out[Graphics::kRandomFactorCount]) {
  for (int i = 0; i < Graphics::kRandomFactorCount; ++i)
    out[i] = TruncClamped(static_cast<double>(g.randomFactors[i]) * static_cast<double>(scale));
}

constexpr int kBlock = 8;
// A per-counter table twice over, so that the kBlock entries from any k are
// contiguous.
using Doubled = i32[2 * Graphics::kRandomFactorCount];

// Bit i set when pixel i of the kBlock pixels differs.
inline u32 ChangedMask(const u32* prev, const u32* next) {
#if TVN_EFFECTS_SSE2
  u32 same = 0;
  for (int i = 0; i < kBlock; i += 4) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + i));
    same |= static_cast<u32>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b)))) << i;
  }
  return ~same & ((1u << kBlock) - 1);
#else
  u32 changed = 0;
  for (int i = 0; i < kBlock; ++i) changed |= static_cast<u32>(prev[i] != next[i]) << i;
  return changed;
#endif
}

// The set bits of each block mask (no population-count instruction is assumed).
constexpr struct BitCounts {
  u8 n[1 << kBlock] = {};
  constexpr BitCounts() {
    for (int m = 1; m < (1 << kBlock); ++m) n[m] = static_cast<u8>(n[m >> 1] + (m & 1));
  }
} kBitCounts;

// The changed pixels among n, counted in blocks.
inline u32 CountChanged(const u32* prev, const u32* next, i32 n) {
  u32 count = 0;
  i32 x = 0;
  for (; x + kBlock <= n; x += kBlock) count += kBitCounts.n[ChangedMask(prev + x, next + x)];
  for (; x < n; ++x) count += prev[x] != next[x];
  return count;
}

// Calls f(x, y, old pixel, k) for each changed pixel of every rowStep-th
// row from the top, each row from the left; k counts the changed pixels
// visited, modulo 256. Runs of kBlock changed pixels go to block(x, y, k)
// instead, which does for pixels x .. x + kBlock - 1 (counters k ..
// k + kBlock - 1, unwrapped) what f does, in the same order. Pixels from
// column `from` of row y on, where from = firstColumn(y), are the only ones
// that can move (w or more: none of that row); the others are only counted.
template <class Start, class F, class B>
void ForEachChanged(const Graphics& g, i32 rowStep, Start&& firstColumn, F&& f, B&& block) {
  const i32 w = g.backBuffer.width;
  const i32 h = g.backBuffer.height;
  u32 k = 0;
  for (i32 y = 0; y < h; y += rowStep) {
    const u32* prev = g.previousFrame.bits + static_cast<size_t>(y) * w;
    const u32* next = g.backBuffer.bits + static_cast<size_t>(y) * w;
    const i32 from = std::clamp(firstColumn(y), 0, w);
    i32 x = from / kBlock * kBlock;
    k = (k + CountChanged(prev, next, x)) & 255;
    for (; x + kBlock <= w; x += kBlock) {
      const u32 changed = ChangedMask(prev + x, next + x);
      if (changed == 0) continue;
      if (changed == (1u << kBlock) - 1) {
        block(x, y, k);
        k = (k + kBlock) & 255;
        continue;
      }
      for (u32 m = changed; m; m &= m - 1) {
        const i32 i = __builtin_ctz(m);
        f(x + i, y, prev[x + i], k);
        k = (k + 1) & 255;
      }
    }
    for (; x < w; ++x) {
      if (prev[x] == next[x]) continue;
      f(x, y, prev[x], k);
      k = (k + 1) & 255;
    }
  }
}

void Double(const i32 in[Graphics::kRandomFactorCount], Doubled out) {
  for (int i = 0; i < 2 * Graphics::kRandomFactorCount; ++i) out[i] = in[i & 255];
}

// The burst's blend of a moved pixel p over what lies at its target.
inline u32 BurstBlend(u32 p, u32 o, u32 keep, u32 level) {
  // B and R together, then G; the X byte stays.
  const u32 rb = (((p & 0xFF00FFu) * keep + (o & 0xFF00FFu) * level) >> 8) & 0xFF00FFu;
  const u32 gg = (((p & 0xFF00u) * keep + (o & 0xFF00u) * level) >> 8) & 0xFF00u;
  return rb | gg | (o & 0xFF000000u);
}

// A block of the burst: the kBlock pixels `from` (row y, columns x ..) moved
// by the offsets dx, dy and blended over work in their order. Returns false
// when it did nothing and the block must go pixel by pixel.
using BurstBlock = bool (*)(u32* work, i32 w, i32 h, const u32* from, i32 x, i32 y, const i32* dx, const i32* dy,
                            u32 keep, u32 level);

#if TVN_EFFECTS_AVX512
// Eight lanes at once: gather the targets, blend, scatter. Lanes that land on
// the same target would have to blend one after the other; such a block is
// handed back. Blocks run in order, so every target still sees its pixels in
// the order of the rows.
TVN_AVX512 bool BurstBlockAvx512(u32* work, i32 w, i32 h, const u32* from, i32 x, i32 y, const i32* dx,
                                 const i32* dy, u32 keep, u32 level) {
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i tx = _mm256_add_epi32(_mm256_add_epi32(_mm256_set1_epi32(x), lane),
                                      _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dx)));
  const __m256i ty = _mm256_add_epi32(_mm256_set1_epi32(y), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dy)));
  const __mmask8 inside = _mm256_cmplt_epu32_mask(tx, _mm256_set1_epi32(w)) &
                          _mm256_cmplt_epu32_mask(ty, _mm256_set1_epi32(h));
  if (!inside) return true;
  const __m256i at = _mm256_add_epi32(_mm256_mullo_epi32(ty, _mm256_set1_epi32(w)), tx);
  // Lanes left out get targets of their own (negative), so only real
  // collisions count.
  const __m256i keyed = _mm256_mask_blend_epi32(inside, _mm256_sub_epi32(_mm256_set1_epi32(-1), lane), at);
  const __m256i earlier = _mm256_conflict_epi32(keyed);
  if (_mm256_test_epi32_mask(earlier, earlier)) return false;
  const __m256i o = _mm256_mmask_i32gather_epi32(_mm256_setzero_si256(), inside, at, work, 4);
  const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from));
  const __m256i k = _mm256_set1_epi32(static_cast<int>(keep));
  const __m256i l = _mm256_set1_epi32(static_cast<int>(level));
  const __m256i rbMask = _mm256_set1_epi32(0xFF00FF);
  const __m256i gMask = _mm256_set1_epi32(0xFF00);
  const __m256i rb = _mm256_and_si256(
      _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(p, rbMask), k),
                                         _mm256_mullo_epi32(_mm256_and_si256(o, rbMask), l)),
                        8),
      rbMask);
  const __m256i gg = _mm256_and_si256(
      _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(p, gMask), k),
                                         _mm256_mullo_epi32(_mm256_and_si256(o, gMask), l)),
                        8),
      gMask);
  const __m256i x8 = _mm256_and_si256(o, _mm256_set1_epi32(static_cast<int>(0xFF000000u)));
  _mm256_mask_i32scatter_epi32(work, inside, at, _mm256_or_si256(_mm256_or_si256(rb, gg), x8), 4);
  return true;
}
#endif

bool BurstBlockNone(u32*, i32, i32, const u32*, i32, i32, const i32*, const i32*, u32, u32) { return false; }

BurstBlock ChooseBurstBlock() {
#if TVN_EFFECTS_AVX512
  if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512cd") &&
      __builtin_cpu_supports("avx2"))
    return BurstBlockAvx512;
#endif
  return BurstBlockNone;
}

}  // namespace

int Graphics::TransitionScatterLeft(i32 now) {
  if (!Begin(*this)) return 0;
  i32 s[kRandomFactorCount];
  Distances(*this, SlideScale(*this, now), s);
  // A pixel moves when 0 <= d < x; a negative distance never lets it.
  for (int i = 0; i < kRandomFactorCount; ++i) s[i] = s[i] < 0 ? INT_MAX : s[i];
  Doubled reach;
  Double(s, reach);
  const i32 nearest = *std::min_element(s, s + kRandomFactorCount);
  u32* work = workFrame.bits;
  const u32* old = previousFrame.bits;
  const i32 w = backBuffer.width;
  u32 sink = 0;
  ForEachChanged(
      *this, 1, [&](i32) { return nearest == INT_MAX ? w : nearest + 1; },
      [&](i32 x, i32 y, u32 pixel, u32 k) {
        const i32 d = reach[k];
        if (d < x) work[static_cast<size_t>(y) * w + (x - d)] = pixel;
      },
      [&](i32 x, i32 y, u32 k) {
        const i32* d = reach + k;
        u32* row = work + static_cast<size_t>(y) * w;
        const u32* from = old + static_cast<size_t>(y) * w;
        // Branch-free: a pixel that leaves the frame is written to a sink.
#pragma GCC unroll 8
        for (int i = 0; i < kBlock; ++i) *(d[i] < x + i ? row + (x + i - d[i]) : &sink) = from[x + i];
      });
  return Finish(*this);
}

int Graphics::TransitionDripDown(i32 now) {
  if (!Begin(*this)) return 0;
  i32 d[kRandomFactorCount];
  Distances(*this, SlideScale(*this, now), d);
  // A negative distance drips by nothing.
  for (int i = 0; i < kRandomFactorCount; ++i) d[i] = std::max(d[i], 0);
  Doubled fall;
  Double(d, fall);
  const i32 shortest = *std::min_element(d, d + kRandomFactorCount);
  u32* work = workFrame.bits;
  const u32* old = previousFrame.bits;
  const i32 w = backBuffer.width;
  const i32 h = backBuffer.height;
  u32 sink = 0;
  // Distances are never negative and held far below the i32 limit, so the
  // row stays inside 0 <= Y < h. Rows that even the shortest drop takes out
  // of the frame move nothing.
  ForEachChanged(
      *this, 1, [&](i32 y) { return shortest < h - y ? 0 : w; },
      [&](i32 x, i32 y, u32 pixel, u32 k) {
        if (fall[k] < h - y) work[static_cast<size_t>(y + fall[k]) * w + x] = pixel;
      },
      [&](i32 x, i32 y, u32 k) {
        const i32* f = fall + k;
        const u32* from = old + static_cast<size_t>(y) * w;
#pragma GCC unroll 8
        for (int i = 0; i < kBlock; ++i)
          *(f[i] < h - y ? work + static_cast<size_t>(y + f[i]) * w + x + i : &sink) = from[x + i];
      });
  return Finish(*this);
}

int Graphics::TransitionWave(i32 now) {
  if (!Begin(*this)) return 0;
  const float u = Timed(*this) ? static_cast<float>(1.0 - Progress(*this, now)) : 0.0f;
  // The divisor is the single-precision 0.4.
  const i32 phase = TruncClamped(static_cast<double>(u) / static_cast<double>(0.4f) * 360.0);
  const i32 alpha = std::max(TruncClamped(static_cast<double>(u) * 255.0), 0);
  const double amplitude = static_cast<double>(u) * 100.0;
  const i32 w = backBuffer.width;
  const i32 h = backBuffer.height;
  const float* sines = DegreeSines();
  for (i32 y = 0; y < h; ++y) {
    const u32 angle = (static_cast<u32>(phase) + static_cast<u32>(y)) % 360u;
    const i32 dx = TruncClamped(static_cast<double>(sines[angle]) * amplitude);
    const Rect src{0, y, w, y + 1};
    const Rect dst{dx, y, dx + w, y + 1};
    if (!Surface::Blit(&previousFrame, &src, &dst, &workFrame, alpha)) return 0;
  }
  return Finish(*this);
}

int Graphics::TransitionExplode(i32 now) {
  if (!FramesMatch(*this)) return 0;
  // The burst radius is rounded to a float: at t = 0.32, say, it is 16
  // exactly rather than 15.9999996, and a factor of 4 reaches 64, not 63.
  float dist = kBurstScale;
  u32 level = 0;
  if (Timed(*this)) {
    const float t = static_cast<float>(Progress(*this, now));
    dist = t * kBurstScale;
    level = static_cast<u32>(std::clamp(TruncClamped(static_cast<double>(t) * 255.0), 0, 255));
  }
  i32 d[kRandomFactorCount];
  Distances(*this, dist, d);
  // Distance and angle depend only on the counter, so each of the 256
  // displacements is computed once per step.
  i32 offsetX[kRandomFactorCount];
  i32 offsetY[kRandomFactorCount];
  const float* sines = DegreeSines();
  for (int k = 0; k < kRandomFactorCount; ++k) {
    const i32 angle = static_cast<i32>((k & 31) * 11.25);
    const double r = d[k];
    offsetX[k] = TruncClamped(r * static_cast<double>(sines[angle + 90]));
    offsetY[k] = TruncClamped(r * static_cast<double>(sines[angle]));
  }
  const u32 keep = 255 - level;
  u32* work = workFrame.bits;
  const u32* old = previousFrame.bits;
  const i32 w = backBuffer.width;
  const i32 h = backBuffer.height;
  Doubled dx, dy;
  Double(offsetX, dx);
  Double(offsetY, dy);
  static const BurstBlock wide = ChooseBurstBlock();
  // Pixel by pixel, the new scene is copied into the frame a few rows at a
  // time, just before the first pixels can land on them: the rows being
  // landed on are then still in the cache, where a copy of the whole frame
  // first would have pushed them out. (The eight-lane path waits less on
  // each pixel and gains nothing from it: it takes the whole frame first.)
  const i32 lowest = std::max(*std::max_element(offsetY, offsetY + kRandomFactorCount), 0);
  i32 copied = 0;
  if (wide != BurstBlockNone) {
    const Rect r{0, 0, w, h};
    if (!Surface::Blit(&backBuffer, &r, &r, &workFrame, 255)) return 0;
    copied = h;
  }
  auto copyTo = [&](i32 end) {
    end = std::min(end, h);
    if (end <= copied) return;
    std::copy_n(backBuffer.bits + static_cast<size_t>(copied) * w, static_cast<size_t>(end - copied) * w,
                work + static_cast<size_t>(copied) * w);
    copied = end;
  };
  // Offsets are held far inside the i32 range, so x + offset never wraps.
  auto one = [&](i32 x, i32 y, u32 p, u32 k) {
    const i32 tx = x + dx[k];
    const i32 ty = y + dy[k];
    if (static_cast<u32>(tx) < static_cast<u32>(w) && static_cast<u32>(ty) < static_cast<u32>(h)) {
      u32* to = work + static_cast<size_t>(ty) * w + tx;
      *to = BurstBlend(p, *to, keep, level);
    }
  };
  auto rowStart = [&](i32 y) {
    copyTo(y + lowest + 1);
    return 0;
  };
  ForEachChanged(*this, 2, rowStart, one, [&](i32 x, i32 y, u32 k) {
    const u32* from = old + static_cast<size_t>(y) * w + x;
    if (wide(work, w, h, from, x, y, dx + k, dy + k, keep, level)) return;
    for (int i = 0; i < kBlock; ++i) one(x + i, y, from[i], k + i);
  });
  copyTo(h);
  return Finish(*this);
}

int Graphics::TransitionSpecial() {
  const i32 now = transition::Now();
  int drawn = 0;
  switch (specialSubtype) {
    case SpecialTransition::ScatterLeft:
      drawn = TransitionScatterLeft(now);
      break;
    case SpecialTransition::Wave:
      drawn = TransitionWave(now);
      break;
    case SpecialTransition::Explode:
      drawn = TransitionExplode(now);
      break;
    case SpecialTransition::DripDown:
      drawn = TransitionDripDown(now);
      break;
    default:
      return 2;
  }
  if (!drawn) return 2;
  if (transition::Ended(transitionStart, transitionEnd, now)) return transition::FinishEffect(*this);
  return 1;
}
