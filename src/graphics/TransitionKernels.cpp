/*
 * Mixes two frames of 32-bit pixels into an output frame in three ways: at one level for the whole
 * frame, at a weight taken from each pixel's mask byte, or by picking one of the two pixels whole.
 * The scalar loops define the results; with SSE2 the vector loops take as many full blocks as fit
 * and hand the remainder to them, otherwise they do all the work. Vector and scalar forms yield
 * identical bytes, so a change to rounding or clamping has to be made in both, or the last few
 * pixels would differ from the rest.
 */
#include "graphics/TransitionKernels.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <immintrin.h>
#define TVN_TRANSITION_SSE2 1
#else
#define TVN_TRANSITION_SSE2 0
#endif

namespace transition {

void CrossfadeBytesScalar(u8* out, const u8* prev, const u8* next, size_t bytes, u32 level) {
  // The level must lie in 0..255, or this subtraction wraps. The weights add up to 255 but the sum
  // is divided by 256, so even an end level darkens slightly: 255 at level 255 gives 65025 >> 8 =
  // 254.
  const u32 keep = 255 - level;
  for (size_t i = 0; i < bytes; ++i) out[i] = static_cast<u8>((prev[i] * keep + next[i] * level) >> 8);
}

void RuleFadePixelsScalar(u32* out, const u32* prev, const u32* next, const u8* mask, size_t pixels, i32 c) {
  for (size_t i = 0; i < pixels; ++i) {
    // The offset shifts the mask before clamping: with c = -100, mask 40 gives weight 0 (old
    // pixel) and mask 200 gives weight 100.
    const u32 m = static_cast<u32>(std::clamp(mask[i] + c, 0, 255));
    const u32 k = 255 - m;
    const u32 p = prev[i], n = next[i];
    // Two channels share one multiplication. Each sum is at most 255 * 255 = 65025, so the lower
    // one cannot carry into the upper.
    const u32 rb = (((n & 0xFF00FFu) * m + (p & 0xFF00FFu) * k) >> 8) & 0xFF00FFu;
    // The upper bytes are shifted down first to make room for the product; the results then
    // already sit in their final places, so masking replaces the shift by 8.
    const u32 ag = (((n >> 8) & 0xFF00FFu) * m + ((p >> 8) & 0xFF00FFu) * k) & 0xFF00FF00u;
    out[i] = rb | ag;
  }
}

void RuleSelectPixelsScalar(u32* out, const u32* prev, const u32* next, const u8* mask, size_t pixels, u8 threshold) {
  // Equality takes the new pixel: at threshold 128, mask 128 shows next and mask 127 shows prev.
  for (size_t i = 0; i < pixels; ++i) out[i] = mask[i] >= threshold ? next[i] : prev[i];
}

#if TVN_TRANSITION_SSE2

namespace {

// The same sums on 32 bytes at a time; unpacking and packing both work
// within each 16-byte half, so every byte comes back to its place.
__attribute__((target("avx2"))) size_t CrossfadeBytesAvx2(u8* out, const u8* prev, const u8* next, size_t bytes,
                                                         u32 level) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i l = _mm256_set1_epi16(static_cast<short>(level));
  const __m256i k = _mm256_set1_epi16(static_cast<short>(255 - level));
  size_t i = 0;
  // Only full 32-byte blocks are handled, and the count done is returned: of 100 bytes, 96 are
  // mixed and 4 are left to the caller.
  for (; i + 32 <= bytes; i += 32) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(prev + i));
    const __m256i n = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(next + i));
    const __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(p, zero), k),
                                        _mm256_mullo_epi16(_mm256_unpacklo_epi8(n, zero), l));
    const __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(p, zero), k),
                                        _mm256_mullo_epi16(_mm256_unpackhi_epi8(n, zero), l));
    // The shift has to be logical, since sums above 32767 would count as negative in an arithmetic
    // one. Shifted words are at most 254, so packing never saturates.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i),
                        _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8)));
  }
  return i;
}

// The AVX2 loop is compiled in whatever the build's target, so this test must come before calling
// it; the answer is kept after the first call.
bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}

}  // namespace

void CrossfadeBytes(u8* out, const u8* prev, const u8* next, size_t bytes, u32 level) {
  if (HaveAvx2()) {
    // Each stage continues where the last stopped: with AVX2, 60 bytes split into 32 here, 16 in
    // the SSE2 loop and 12 in the scalar one.
    const size_t done = CrossfadeBytesAvx2(out, prev, next, bytes, level);
    out += done;
    prev += done;
    next += done;
    bytes -= done;
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i l = _mm_set1_epi16(static_cast<short>(level));
  const __m128i k = _mm_set1_epi16(static_cast<short>(255 - level));
  size_t i = 0;
  for (; i + 16 <= bytes; i += 16) {
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + i));
    // At most 255 * 255 per word: the sum never wraps.
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), k),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(n, zero), l));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), k),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(n, zero), l));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
  }
  CrossfadeBytesScalar(out + i, prev + i, next + i, bytes - i, level);
}

void RuleFadePixels(u32* out, const u32* prev, const u32* next, const u8* mask, size_t pixels, i32 c) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i full = _mm_set1_epi16(255);
  // The offset must fit a signed word together with a mask byte. For c in -255..510 the sums span
  // -255..765, so the signed min and max below clamp correctly.
  const __m128i cv = _mm_set1_epi16(static_cast<short>(c));
  size_t i = 0;
  for (; i + 4 <= pixels; i += 4) {
    u32 m4;
    // Copying exactly four bytes needs no alignment and never reads past the end of the mask.
    __builtin_memcpy(&m4, mask + i, 4);
    // The four weights as words, clamped to 0..255, each spread over its pixel's four words.
    __m128i m = _mm_add_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(m4)), zero), cv);
    m = _mm_min_epi16(_mm_max_epi16(m, zero), full);
    const __m128i pairs = _mm_unpacklo_epi16(m, m);  // m0 m0 m1 m1 m2 m2 m3 m3
    // Doubling the pairs gives m0 four times, then m1 four times, matching the channel words of
    // pixels 0 and 1; the high half serves pixels 2 and 3.
    const __m128i mlo = _mm_unpacklo_epi32(pairs, pairs);
    const __m128i mhi = _mm_unpackhi_epi32(pairs, pairs);
    const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i));
    const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + i));
    const __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(n, zero), mlo),
                                     _mm_mullo_epi16(_mm_unpacklo_epi8(p, zero), _mm_sub_epi16(full, mlo)));
    const __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(n, zero), mhi),
                                     _mm_mullo_epi16(_mm_unpackhi_epi8(p, zero), _mm_sub_epi16(full, mhi)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8)));
  }
  RuleFadePixelsScalar(out + i, prev + i, next + i, mask + i, pixels - i, c);
}

void RuleSelectPixels(u32* out, const u32* prev, const u32* next, const u8* mask, size_t pixels, u8 threshold) {
  const __m128i th = _mm_set1_epi8(static_cast<char>(threshold));
  size_t i = 0;
  for (; i + 16 <= pixels; i += 16) {
    const __m128i k = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mask + i));
    // SSE2 compares bytes only as signed, which would rank 128 and above below 0; the unsigned
    // maximum equals k exactly when k is not below the threshold.
    const __m128i take = _mm_cmpeq_epi8(_mm_max_epu8(k, th), k);  // mask >= threshold
    // Doubling each 0x00 or 0xFF byte twice widens it to a full 32-bit pixel mask, in pixel order,
    // so sel[0] covers pixels 0..3 and sel[3] pixels 12..15.
    const __m128i w0 = _mm_unpacklo_epi8(take, take);
    const __m128i w1 = _mm_unpackhi_epi8(take, take);
    const __m128i sel[4] = {_mm_unpacklo_epi16(w0, w0), _mm_unpackhi_epi16(w0, w0), _mm_unpacklo_epi16(w1, w1),
                            _mm_unpackhi_epi16(w1, w1)};
    for (int j = 0; j < 4; ++j) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(prev + i + 4 * j));
      const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(next + i + 4 * j));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i + 4 * j),
                       _mm_or_si128(_mm_and_si128(sel[j], n), _mm_andnot_si128(sel[j], p)));
    }
  }
  RuleSelectPixelsScalar(out + i, prev + i, next + i, mask + i, pixels - i, threshold);
}

#else

void CrossfadeBytes(u8* out, const u8* prev, const u8* next, size_t bytes, u32 level) {
  CrossfadeBytesScalar(out, prev, next, bytes, level);
}
void RuleFadePixels(u32* out, const u32* prev, const u32* next, const u8* mask, size_t pixels, i32 c) {
  RuleFadePixelsScalar(out, prev, next, mask, pixels, c);
}
void RuleSelectPixels(u32* out, const u32* prev, const u32* next, const u8* mask, size_t pixels, u8 threshold) {
  RuleSelectPixelsScalar(out, prev, next, mask, pixels, threshold);
}

#endif

}  // namespace transition
