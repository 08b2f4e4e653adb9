/*
 * Copies, blends, fills, scales and blurs 32-bit pixel surfaces, and manages the buffers and masks
 * behind them. A blit first clips its rectangles to one common area, then either hands that area
 * to the platform's copy or walks its rows through a row kernel. The blend and fill kernels run an
 * AVX2 loop when the processor has it and let a scalar loop finish from the pixel where that
 * stopped. Zooming tries the platform's stretch first and falls back to sampling in software. The
 * blur keeps running sums over rows, so the order in which it reads and overwrites rows matters.
 * Surfaces own their buffer and mask, while a view borrows its pixels and must drop them before
 * its surface is destroyed.
 */
#include "graphics/Surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif
#if defined(__i386__) || defined(__x86_64__)
#define TVN_X86 1
#include <immintrin.h>
// Lets a single function use AVX2 instructions without building the whole file for them. Functions
// marked this way may run only after HaveAvx2() has returned true; elsewhere they would hit an
// illegal instruction.
#define TVN_AVX2 __attribute__((target("avx2")))
#else
#define TVN_X86 0
#endif

namespace {

i32 DetectMmx() {
#if defined(__i386__) || defined(__x86_64__)
  unsigned a = 0, b = 0, c = 0, d = 0;
  // Leaf 0 reports the highest supported leaf in a; with 0 there is no leaf 1 to ask for the
  // feature bits.
  if (!__get_cpuid(0, &a, &b, &c, &d) || a == 0) return 0;
  __cpuid(1, a, b, c, d);
  // Bit 23 of EDX in leaf 1 is the MMX flag.
  return static_cast<i32>((d >> 23) & 1u);
#else
  return 0;
#endif
}

#if TVN_X86
bool HaveAvx2() {
  // The static local makes the processor test run once; the row kernels call this for every row.
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}
#endif

u32 ClampAlpha(i32 alpha) { return static_cast<u32>(std::clamp(alpha, 0, 255)); }

// Guards the pixel loops: it rejects a null surface, one without a buffer and one with an empty
// dimension, so code after it may dereference bits.
bool HasPixels(const Surface* s) { return s && s->bits && s->width > 0 && s->height > 0; }

// ---------------------------------------------------------------------------
// Row kernels. Each has a scalar form (packed two-channel arithmetic, exact)
// and, on processors with AVX2, an eight-pixel form over 16-bit lanes; the
// scalar form also finishes the row tails. Every intermediate fits in 16 bits
// per channel, so both forms give identical results.

// B, G, R = (s * a + d * (32 - a)) >> 5, X kept; a in 0..32.
u32 Blend5(u32 s, u32 d, u32 a) {
  // Red and blue sit 16 bits apart, so one multiplication handles both: a channel reaches at most
  // 255 * 32 = 8160 and cannot carry into its neighbour. For s = 200, d = 100, a = 16 the result
  // is (3200 + 1600) >> 5 = 150.
  u32 ia = 32 - a;
  u32 rb = (((s & 0xFF00FFu) * a + (d & 0xFF00FFu) * ia) >> 5) & 0xFF00FFu;
  u32 g = (((s & 0xFF00u) * a + (d & 0xFF00u) * ia) >> 5) & 0xFF00u;
  return rb | g | (d & 0xFF000000u);
}

// All four bytes = (s * m + d * (255 - m)) >> 8; m in 0..255.
u32 Blend8(u32 s, u32 d, u32 m) {
  // The weights add up to 255 but the shift divides by 256, so the result can fall one short. With
  // m = 0 a destination byte of 100 becomes 25500 >> 8 = 99, and 255 over 255 gives 254.
  u32 im = 255 - m;
  u32 rb = (((s & 0xFF00FFu) * m + (d & 0xFF00FFu) * im) >> 8) & 0xFF00FFu;
  // Green and X are moved down before multiplying, so the high bytes of their products already lie
  // in their final positions. The mask alone does the work of the >> 8.
  u32 ag = (((s >> 8) & 0xFF00FFu) * m + ((d >> 8) & 0xFF00FFu) * im) & 0xFF00FF00u;
  return rb | ag;
}

// B, G, R = (d * (255 - a) + c * a) >> 8, X kept. cRB = colour & 0xFF00FF.
u32 Fill8(u32 d, u32 cRB, u32 cG, u32 a) {
  u32 ia = 255 - a;
  u32 rb = (((d & 0xFF00FFu) * ia + cRB * a) >> 8) & 0xFF00FFu;
  // As in Blend8, the high byte of the green product already lies at bits 8 to 15, so masking
  // replaces shifting down and up again.
  u32 g = (((d >> 8) & 0xFFu) * ia + cG * a) & 0xFF00u;
  return rb | g | (d & 0xFF000000u);
}

#if TVN_X86
// AVX2 forms, chosen at run time; each handles whole blocks of 8 pixels and
// returns how many pixels it did.

TVN_AVX2 i32 BlendRow5Avx2(u32* d, const u32* s, i32 n, u32 a) {
  // maddubs over interleaved (s, d) byte pairs: colour weights (a, 32 - a), X (0, 32).
  const u64 ca = a | (32 - a) << 8;
  // Three copies of the colour pair, then weight 0 for the source X and 32 for the destination X,
  // which the shift by 5 returns unchanged. The weights are at most 32, so they fit the signed
  // bytes maddubs expects, and the sums of at most 8160 never saturate.
  const __m256i w = _mm256_set1_epi64x(i64(ca | ca << 16 | ca << 32 | u64(32) << 56));
  i32 x = 0;
  for (; x + 8 <= n; x += 8) {
    __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
    // Both unpack and pack work inside each 128-bit half, so the pixel order disturbed here is
    // restored by the pack below.
    __m256i lo = _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpacklo_epi8(sv, dv), w), 5);
    __m256i hi = _mm256_srli_epi16(_mm256_maddubs_epi16(_mm256_unpackhi_epi8(sv, dv), w), 5);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), _mm256_packus_epi16(lo, hi));
  }
  return x;
}

TVN_AVX2 i32 BlendRowMaskedAvx2(u32* d, const u32* s, const u8* k, i32 n, u32 sub) {
  const __m256i zero = _mm256_setzero_si256();
  const __m128i subv = _mm_set1_epi8(static_cast<char>(sub));
  // Spread mask byte i over the four words of pixel i. Within each 128-bit
  // half, unpacklo holds pixels (0, 1) / (4, 5) and unpackhi (2, 3) / (6, 7).
  const char z = char(0x80);
  // An index with its high bit set writes 0, so each mask byte is widened to a 16-bit word and
  // repeated for the four channels of its pixel.
  const __m256i spreadLo = _mm256_setr_epi8(0, z, 0, z, 0, z, 0, z, 1, z, 1, z, 1, z, 1, z,  //
                                            4, z, 4, z, 4, z, 4, z, 5, z, 5, z, 5, z, 5, z);
  const __m256i spreadHi = _mm256_setr_epi8(2, z, 2, z, 2, z, 2, z, 3, z, 3, z, 3, z, 3, z,  //
                                            6, z, 6, z, 6, z, 6, z, 7, z, 7, z, 7, z, 7, z);
  i32 x = 0;
  for (; x + 8 <= n; x += 8) {
    // Loads exactly 8 mask bytes, so nothing beyond the block is read. The saturating subtraction
    // gives max(0, k - sub) directly.
    __m128i m8 = _mm_subs_epu8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(k + x)), subv);
    // The byte shuffle picks only from its own 128-bit half, so both halves need all 8 mask bytes.
    __m256i mb = _mm256_broadcastq_epi64(m8);
    __m256i mlo = _mm256_shuffle_epi8(mb, spreadLo), mhi = _mm256_shuffle_epi8(mb, spreadHi);
    __m256i sv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + x));
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
    // s * m + d * (255 - m) = 255 d + (s - d) m, at most 65025: exact in
    // wrapping 16-bit arithmetic, with one multiplication.
    const __m256i dlo = _mm256_unpacklo_epi8(dv, zero), dhi = _mm256_unpackhi_epi8(dv, zero);
    // (d << 8) - d is 255 d. For s = 0, d = 200, m = 100 this gives 51000 - 20000 = 31000, the
    // same as 200 * 155.
    __m256i lo = _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(dlo, 8), dlo),
                                  _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_unpacklo_epi8(sv, zero), dlo), mlo));
    __m256i hi = _mm256_add_epi16(_mm256_sub_epi16(_mm256_slli_epi16(dhi, 8), dhi),
                                  _mm256_mullo_epi16(_mm256_sub_epi16(_mm256_unpackhi_epi8(sv, zero), dhi), mhi));
    // The shift must be the logical one, since sums above 32767 would look negative. Afterwards
    // the words are at most 254, so the pack does not clamp them.
    __m256i out = _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x), out);
  }
  return x;
}

TVN_AVX2 i32 FillRowAvx2(u32* d, i32 n, u32 colour, u32 a) {
  const __m256i zero = _mm256_setzero_si256();
  // Per channel word: d * (255 - a) + c * a; X: d * 256 + 0.
  const short ia = short(255 - a);
  // The weight 256 with an addend of 0 makes X survive the shift by 8 unchanged.
  const __m256i wd = _mm256_setr_epi16(ia, ia, ia, 256, ia, ia, ia, 256, ia, ia, ia, 256, ia, ia, ia, 256);
  // A product can reach 65025, beyond a short. The cast keeps its bit pattern, which is all the
  // wrapping 16-bit addition needs, because the full sum is at most 65025 as well.
  const short cb = short((colour & 0xFFu) * a), cg = short(((colour >> 8) & 0xFFu) * a),
              cr = short(((colour >> 16) & 0xFFu) * a);
  const __m256i add = _mm256_setr_epi16(cb, cg, cr, 0, cb, cg, cr, 0, cb, cg, cr, 0, cb, cg, cr, 0);
  i32 x = 0;
  for (; x + 8 <= n; x += 8) {
    __m256i dv = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + x));
    __m256i lo = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(dv, zero), wd), add);
    __m256i hi = _mm256_add_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(dv, zero), wd), add);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + x),
                        _mm256_packus_epi16(_mm256_srli_epi16(lo, 8), _mm256_srli_epi16(hi, 8)));
  }
  return x;
}
#endif

void BlendRow5(u32* d, const u32* s, i32 n, u32 a) {
  i32 x = 0;
#if TVN_X86
  // The wide form returns the number of pixels done and the scalar loop resumes there. A row of 19
  // pixels is done as 16 wide and 3 scalar; without AVX2, x stays 0 and the scalar loop does them
  // all.
  if (HaveAvx2()) x = BlendRow5Avx2(d, s, n, a);
#endif
  for (; x < n; ++x) d[x] = Blend5(s[x], d[x], a);
}

// m = max(0, k - sub) per pixel, from the mask row k.
void BlendRowMasked(u32* d, const u32* s, const u8* k, i32 n, u32 sub) {
  i32 x = 0;
#if TVN_X86
  if (HaveAvx2()) x = BlendRowMaskedAvx2(d, s, k, n, sub);
#endif
  for (; x < n; ++x) {
    // The comparison comes first because the subtraction is unsigned and would wrap. At alpha 155,
    // sub is 100: a mask byte of 200 gives m = 100, one of 80 gives 0.
    u32 m = k[x] > sub ? k[x] - sub : 0;
    d[x] = Blend8(s[x], d[x], m);
  }
}

void FillRow(u32* d, i32 n, u32 colour, u32 a) {
  i32 x = 0;
#if TVN_X86
  if (HaveAvx2()) x = FillRowAvx2(d, n, colour, a);
#endif
  const u32 cRB = colour & 0xFF00FFu, cG = (colour >> 8) & 0xFFu;
  for (; x < n; ++x) d[x] = Fill8(d[x], cRB, cG, a);
}

// ---------------------------------------------------------------------------
// Blit clipping.

struct BlitArea {
  // Top-left corners in destination and source plus the shared size, in pixels. Once ClipBlit has
  // filled it, the area lies inside both surfaces, so the row loops need no bounds checks.
  i32 dx, dy, sx, sy, w, h;
};

// Half-open range on one axis, in 64 bits so that shifting extreme i32 edges cannot overflow.
struct Span {
  i64 lo, hi;
};

// Clips one axis: d against [0, dstSize), s moved with it; then s against
// [0, srcSize), d moved with it. Returns the common length (<= 0 = nothing).
i64 ClipAxis(Span& d, Span& s, i64 dstSize, i64 srcSize) {
  // In each step the other span is moved before the edge is reset, because the reset destroys the
  // distance. With d = [-10, 90), s = [0, 100), dstSize = 80 and srcSize = 100, the spans become d
  // = [0, 80) and s = [10, 90), and 80 pixels are drawn.
  if (d.lo < 0) s.lo -= d.lo, d.lo = 0;
  if (d.hi > dstSize) s.hi -= d.hi - dstSize, d.hi = dstSize;
  // The source steps can only shrink d, so they cannot push it back outside the destination.
  if (s.lo < 0) d.lo -= s.lo, s.lo = 0;
  if (s.hi > srcSize) d.hi -= s.hi - srcSize, s.hi = srcSize;
  // Spans of different length are not scaled; the shorter one decides.
  return std::min(d.hi - d.lo, s.hi - s.lo);
}

// false when nothing is to be drawn.
bool ClipBlit(const Surface* src, const Rect* srcRect, const Rect* dstRect, const Surface* dst, BlitArea* area) {
  Rect s = srcRect ? *srcRect : Rect{0, 0, src->width, src->height};
  Rect d = dstRect ? *dstRect : s;
  Span dx{d.left, d.right}, sx{s.left, s.right}, dy{d.top, d.bottom}, sy{s.top, s.bottom};
  // A source without pixels counts as size 0, so everything is clipped away. Blit and BlitMasked
  // rely on this, as they test src only for null.
  i64 w = ClipAxis(dx, sx, dst->width, src->bits ? src->width : 0);
  i64 h = ClipAxis(dy, sy, dst->height, src->bits ? src->height : 0);
  if (w <= 0 || h <= 0) return false;
  *area = BlitArea{i32(dx.lo), i32(dy.lo), i32(sx.lo), i32(sy.lo), i32(w), i32(h)};
  return true;
}

int CopyArea(Surface* dst, const Surface* src, const BlitArea& a) {
  return plat::BitmapCopy(dst->dc, a.dx, a.dy, a.w, a.h, src->dc, a.sx, a.sy);
}

void BlendArea5(Surface* dst, const Surface* src, const BlitArea& a, u32 weight) {
  for (i32 y = 0; y < a.h; ++y) {
    // The row offset is computed in 64 bits; rows follow each other without padding, so the pitch
    // in pixels is the width.
    u32* d = dst->bits + i64(a.dy + y) * dst->width + a.dx;
    const u32* s = src->bits + i64(a.sy + y) * src->width + a.sx;
    BlendRow5(d, s, a.w, weight);
  }
}

// Zero must be refused because ZoomBilinear divides by the scale; isfinite also rejects NaN.
bool ValidScale(double scale) { return std::isfinite(scale) && scale > 0.0; }

}  // namespace

// ---------------------------------------------------------------------------

int Surface::Create(Surface* surface, plat::Window* /*window*/, i32 width, i32 height) {
  if (!surface) return 0;
  // Drops the old buffer and mask first, so when the allocation below fails the surface is left
  // empty rather than holding its previous picture.
  Release(surface);
  surface->hasMmx = DetectMmx();
  plat::Bitmap* bitmap = plat::BitmapCreate(width, height);
  if (!bitmap) return 0;
  surface->dc = bitmap;
  surface->bits = bitmap->bits;
  surface->width = bitmap->width;
  surface->height = bitmap->height;
  return 1;
}

void Surface::Release(Surface* surface) {
  if (!surface) return;
  // The bitmap owns the pixels, so bits is only set to null and not freed separately. Clearing the
  // pointers lets Create or the destructor call this again without freeing anything twice.
  if (surface->dc) plat::BitmapRelease(surface->dc);
  delete[] surface->mask;
  surface->dc = nullptr;
  surface->bits = nullptr;
  surface->mask = nullptr;
  surface->width = 0;
  surface->height = 0;
}

// The surface's dc points at this object's own bitmap_, so the returned surface is usable only
// while the view lives. Attaching again replaces the previous pixels without freeing them.
Surface* SurfaceView::Attach(const plat::Bitmap& pixels) {
  bitmap_ = pixels;
  surface_.bits = bitmap_.bits;
  surface_.dc = &bitmap_;
  surface_.width = bitmap_.width;
  surface_.height = bitmap_.height;
  return &surface_;
}

// The destructor calls this before surface_ is destroyed, so the Release that follows finds dc
// null and leaves the borrowed pixels alone.
void SurfaceView::Detach() {
  // Emptied by hand: releasing the surface would free pixels it does not own.
  surface_.bits = nullptr;
  surface_.dc = nullptr;
  surface_.width = 0;
  surface_.height = 0;
  bitmap_ = plat::Bitmap{};
}

int Surface::LoadRgb24(const u8* rgb, i32 width, i32 height, Surface* surface) {
  if (!HasPixels(surface) || width != surface->width || height != surface->height) return 0;
  // The size check comes first, so even a null source fails when the dimensions do not match.
  if (!rgb) {
    Clear(surface);
    return 1;
  }
  const i64 count = i64(width) * height;
  u32* out = surface->bits;
  // The bytes 0x10, 0x20, 0x30 become 0x00302010. The source has no row padding, so a single
  // running pointer covers all rows.
  for (i64 i = 0; i < count; ++i, rgb += 3) out[i] = u32(rgb[0]) | u32(rgb[1]) << 8 | u32(rgb[2]) << 16;
  return 1;
}

int Surface::LoadThumbnail(const u32* pixels, Surface* surface) {
  if (!pixels || !HasPixels(surface) || surface->width != 160 || surface->height != 120) return 0;
  std::memcpy(surface->bits, pixels, 160u * 120u * 4u);
  return 1;
}

int Surface::SetAlphaMask(Surface* surface, const u8* mask, i32 width, i32 height) {
  if (!HasPixels(surface) || !mask || width != surface->width || height != surface->height) return 0;
  // The old mask is freed before the copy is made, so the source must be separate memory, and a
  // failed allocation leaves the surface without a mask.
  delete[] surface->mask;
  surface->mask = nullptr;
  const size_t size = size_t(width) * size_t(height);
  u8* copy = new (std::nothrow) u8[size];
  if (!copy) return 0;
  std::memcpy(copy, mask, size);
  surface->mask = copy;
  return 1;
}

SurfaceInfo* Surface::GetInfo(SurfaceInfo* info, const Surface* surface) {
  // With a null surface, info comes back unchanged. The pointers filled in below are borrowed and
  // go stale once the surface is released or created anew.
  if (!info || !surface) return info;
  info->dc = surface->dc;
  info->bits = surface->bits;
  info->width = surface->width;
  info->height = surface->height;
  info->mask = surface->mask;
  return info;
}

void Surface::Clear(Surface* surface) {
  if (!HasPixels(surface)) return;
  // Zeroes the X bytes as well; the mask stays as it is.
  std::memset(surface->bits, 0, size_t(surface->width) * size_t(surface->height) * 4u);
}

int Surface::Blit(const Surface* src, const Rect* srcRect, const Rect* dstRect, Surface* dst, i32 alpha) {
  if (!HasPixels(dst) || !src) return 0;
  BlitArea area;
  if (!ClipBlit(src, srcRect, dstRect, dst, &area)) return 1;
  const u32 a = ClampAlpha(alpha);
  // Only full alpha takes the copy. 254 >> 3 is 31, so even alpha 254 keeps 1/32 of the
  // destination, while alpha below 8 gives weight 0 and leaves the colours unchanged.
  if (a == 255) return CopyArea(dst, src, area);
  BlendArea5(dst, src, area, a >> 3);
  return 1;
}

int Surface::BlitMasked(Surface* dst, const Surface* src, const Rect* dstRect, const Rect* srcRect, i32 alpha) {
  if (!HasPixels(dst) || !src) return 0;
  BlitArea area;
  if (!ClipBlit(src, srcRect, dstRect, dst, &area)) return 1;
  const u32 a = ClampAlpha(alpha);
  if (!src->mask) {
    const u32 weight = a >> 3;
    if (weight == 0) return 1;
    // Weight 31 covers alpha 248 to 255, so this path copies in cases where Blit would still
    // blend.
    if (weight == 31) return CopyArea(dst, src, area);
    BlendArea5(dst, src, area, weight);
    return 1;
  }
  const u32 sub = 255 - a;
  for (i32 y = 0; y < area.h; ++y) {
    // The mask has the same dimensions as the source, so one offset serves pixels and mask. With
    // width 100, sy + y = 5 and sx = 10 it is 510.
    const i64 srcRow = i64(area.sy + y) * src->width + area.sx;
    u32* d = dst->bits + i64(area.dy + y) * dst->width + area.dx;
    BlendRowMasked(d, src->bits + srcRow, src->mask + srcRow, area.w, sub);
  }
  return 1;
}

int Surface::FillBlend(const Rect* rect, u32 colour, Surface* surface, i32 alpha) {
  if (!HasPixels(surface)) return 0;
  Rect r = rect ? *rect : Rect{0, 0, surface->width, surface->height};
  // Clips to the surface; a rectangle that ends up empty or inverted draws nothing and counts as
  // success.
  const i32 left = std::max(r.left, 0), top = std::max(r.top, 0);
  const i32 right = std::min(r.right, surface->width), bottom = std::min(r.bottom, surface->height);
  if (left >= right || top >= bottom) return 1;
  const u32 a = ClampAlpha(alpha);
  for (i32 y = top; y < bottom; ++y) FillRow(surface->bits + i64(y) * surface->width + left, right - left, colour, a);
  return 1;
}

// ---------------------------------------------------------------------------
// Zoom.

int Surface::Zoom(Surface* dst, const Surface* src, const Point* centre, double scaleX, double scaleY) {
  // The two scalers cover different areas: the stretch draws the full scaled size, while the
  // bilinear fallback stays within a window of the source's own size around the centre. Invalid
  // scales fail in both.
  if (ZoomStretch(dst, src, centre, scaleX, scaleY)) return 1;
  return ZoomBilinear(dst, src, centre, scaleX, scaleY);
}

int Surface::ZoomStretch(Surface* dst, const Surface* src, const Point* centre, double scaleX, double scaleY) {
  if (!dst || !HasPixels(src) || !centre || !ValidScale(scaleX) || !ValidScale(scaleY)) return 0;
  const double fw = src->width * scaleX, fh = src->height * scaleY;
  constexpr double kLimit = 1 << 30;
  // Tested while still in floating point, so the conversions to integers below stay in range.
  if (fw >= kLimit || fh >= kLimit) return 0;
  const i64 dw = i64(fw), dh = i64(fh);
  // An 800-pixel source at scale 1.5 is 1200 wide; centred on x = 400 it starts at -200.
  const i64 x = i64(centre->x) - dw / 2, y = i64(centre->y) - dh / 2;
  // Only the lower bound needs a test: a non-negative half size is subtracted from an i32, so the
  // result cannot exceed the i32 maximum.
  if (x < INT32_MIN || y < INT32_MIN) return 0;
  return plat::BitmapStretch(dst->dc, i32(x), i32(y), i32(dw), i32(dh), src->dc, 0, 0, src->width, src->height,
                             plat::StretchMode::Halftone);
}

void Surface::Sample2x2(const Surface* src, i32 x, i32 y, u32 out[4]) {
  // Coordinates are 64-bit so that the + 1 neighbours cannot overflow. Returning 0 outside the
  // source makes the interpolation fade to black at the edges.
  auto at = [src](i64 px, i64 py) -> u32 {
    if (px < 0 || py < 0 || px >= src->width || py >= src->height) return 0;
    return src->bits[py * src->width + px];
  };
  out[0] = at(x, y);
  out[1] = at(x, i64(y) + 1);
  out[2] = at(i64(x) + 1, y);
  out[3] = at(i64(x) + 1, i64(y) + 1);
}

int Surface::ZoomBilinear(Surface* dst, const Surface* src, const Point* centre, double scaleX, double scaleY) {
  if (!dst || !HasPixels(src) || !centre || !ValidScale(scaleX) || !ValidScale(scaleY)) return 0;
  if (!HasPixels(dst)) return 1;
  // The halves are truncated, so an odd size loses its last column or row: a source 5 wide gives i
  // from -2 to 1.
  const i32 hw = src->width / 2, hh = src->height / 2;
  for (i32 i = -hw; i < hw; ++i) {
    // Maps each destination offset back to the source. With width 160, scale 2 and i = -41, u is
    // -20.5, so ix = -21, fx = 0.5, and source columns 59 and 60 are mixed equally.
    const double u = i / scaleX;
    // Also keeps the cast to i32 below in range when a tiny scale makes u huge. Destination pixels
    // skipped here keep their old contents.
    if (!(u >= -hw && u < hw)) continue;  // floor(u) outside the source window
    const i64 dx = i64(centre->x) + i;
    if (dx < 0 || dx >= dst->width) continue;
    const i32 ix = i32(std::floor(u));
    const double fx = u - ix;
    for (i32 j = -hh; j < hh; ++j) {
      const double v = j / scaleY;
      if (!(v >= -hh && v < hh)) continue;
      const i64 dy = i64(centre->y) + j;
      if (dy < 0 || dy >= dst->height) continue;
      const i32 iy = i32(std::floor(v));
      const double fy = v - iy;
      u32 p[4];
      Sample2x2(src, ix + hw, iy + hh, p);
      u32* out = dst->bits + dy * dst->width + dx;
      u32 pixel = *out & 0xFF000000u;
      for (int shift = 0; shift <= 16; shift += 8) {
        const double p00 = (p[0] >> shift) & 0xFF, p01 = (p[1] >> shift) & 0xFF;
        const double p10 = (p[2] >> shift) & 0xFF, p11 = (p[3] >> shift) & 0xFF;
        // p01 and p11 belong to the row below, hence the weight fy. The four weights add up to 1;
        // the clamp below only catches rounding.
        const double value = fy * ((1 - fx) * p01 + fx * p11) + (1 - fy) * ((1 - fx) * p00 + fx * p10);
        const i32 c = std::clamp(i32(value), 0, 255);
        pixel |= u32(c) << shift;
      }
      *out = pixel;
    }
  }
  return 1;
}

// ---------------------------------------------------------------------------
// Blur: horizontal window sums of each row (16-bit per byte lane, the X lane
// summed too and ignored) kept in a ring of six rows, a running vertical sum
// of them, and a division by the window's pixel count. The rows are blurred in
// place: a row's horizontal sums are taken before the row is overwritten.

namespace {

#if TVN_X86
TVN_AVX2 inline __m256i Widen16(const u8* b) {
  return _mm256_cvtepu8_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b)));
}

TVN_AVX2 i32 InnerSumsAvx2(const u8* b, i32 from, i32 to, u16* out) {
  i32 k = from;
  for (; k + 16 <= to; k += 16) {
    // Bytes 4 apart are the same channel of adjacent pixels, so offsets -8 to +8 span the
    // five-pixel window. The caller ends the range 8 lanes before the row does, which keeps the
    // furthest load, b + k + 8, inside the row.
    __m256i sum = _mm256_add_epi16(_mm256_add_epi16(Widen16(b + k - 8), Widen16(b + k - 4)),
                                   _mm256_add_epi16(Widen16(b + k), Widen16(b + k + 4)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), _mm256_add_epi16(sum, Widen16(b + k + 8)));
  }
  return k;
}

TVN_AVX2 i32 UpdateWindowAvx2(u16* acc, const u16* add, const u16* sub, i32 lanes) {
  i32 k = 0;
  for (; k + 16 <= lanes; k += 16) {
    __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(acc + k));
    a = _mm256_add_epi16(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(add + k)));
    a = _mm256_sub_epi16(a, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sub + k)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(acc + k), a);
  }
  return k;
}

// Pixels [from, to) in blocks of 8: B, G, R = sum / 25, X kept. For sums up
// to 25 * 255, sum / 25 = ((sum * 41944) >> 16) >> 4 exactly (the excess of
// 41944 / 2^20 over 1 / 25 stays below 0.006 of a unit there).
TVN_AVX2 i32 StoreQuarterHundredthsAvx2(u32* row, const u16* sums, i32 from, i32 to) {
  // The constant exceeds the signed range, but the multiplication treats it as unsigned. The
  // largest sum, 6375, gives 4080 after the high multiply and 255 after the shift; 6374 gives 4079
  // and then 254.
  const __m256i magic = _mm256_set1_epi16(i16(41944));
  const __m256i keepX = _mm256_set1_epi32(i32(0xFF000000u));
  i32 x = from;
  for (; x + 8 <= to; x += 8) {
    __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + x * 4));
    __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(sums + x * 4 + 16));
    lo = _mm256_srli_epi16(_mm256_mulhi_epu16(lo, magic), 4);
    hi = _mm256_srli_epi16(_mm256_mulhi_epu16(hi, magic), 4);
    // The pack interleaves the 128-bit halves of lo and hi. These were loaded straight from
    // memory, not unpacked, so the middle quadwords must be swapped to restore pixel order.
    __m256i q = _mm256_permute4x64_epi64(_mm256_packus_epi16(lo, hi), 0xD8);
    __m256i old = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + x));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(row + x),
                        _mm256_or_si256(_mm256_andnot_si256(keepX, q), _mm256_and_si256(keepX, old)));
  }
  return x;
}
#endif

// Lanes [from, to) of the inner pixels (whole 5-pixel windows):
// out[k] = b[k - 8] + b[k - 4] + b[k] + b[k + 4] + b[k + 8].
i32 InnerSumsFast(const u8* b, i32 from, i32 to, u16* out) {
#if TVN_X86
  if (HaveAvx2()) return InnerSumsAvx2(b, from, to, out);
#endif
  (void)b, (void)to, (void)out;
  // Returning the start tells RowSums that no lane is done, so its scalar loop covers the whole
  // range.
  return from;
}

// Horizontal sums of the 5-pixel window clipped to the row, per byte lane.
void RowSums(const u32* row, i32 width, u16* out) {
  const u8* b = reinterpret_cast<const u8*>(row);
  const i32 lanes = width * 4;
  // Starts at lane 8, the third pixel, the first with two neighbours on its left. Rows narrower
  // than 5 pixels have no such inner range and are left to the loop below.
  for (i32 k = InnerSumsFast(b, 8, lanes - 8, out); k < lanes - 8; ++k)
    out[k] = u16(b[k - 8] + b[k - 4] + b[k] + b[k + 4] + b[k + 8]);
  for (i32 x = 0; x < width; ++x) {
    // For width 10 the loop visits x = 0, 1, 8 and 9. At width 4 or less nothing is skipped, since
    // no pixel has a whole window.
    if (x == 2 && width - 2 > 2) x = width - 2;  // the middle was done above
    const i32 lo = std::max(x - 2, 0), hi = std::min(x + 2, width - 1);
    for (i32 c = 0; c < 4; ++c) {
      u32 sum = 0;
      for (i32 xx = lo; xx <= hi; ++xx) sum += b[xx * 4 + c];
      out[x * 4 + c] = u16(sum);
    }
  }
}

// acc += add - sub, lane by lane.
void UpdateWindow(u16* acc, const u16* add, const u16* sub, i32 lanes) {
  i32 k = 0;
#if TVN_X86
  if (HaveAvx2()) k = UpdateWindowAvx2(acc, add, sub, lanes);
#endif
  // A window sum is at most 25 * 255 = 6375, and adding a row before removing one adds at most
  // 1275, so 16 bits suffice.
  for (; k < lanes; ++k) acc[k] = u16(acc[k] + add[k] - sub[k]);
}

// Number of positions within 2 of pos that exist: for size 10 it is 3 at pos 0, 4 at pos 1 and 5
// at pos 5.
i32 WindowCount(i32 pos, i32 size) { return std::min(pos + 2, size - 1) - std::max(pos - 2, 0) + 1; }

void StoreAveraged(u32* row, const u16* sums, i32 width, i32 rowsInWindow) {
  // Only with five rows in the window and a width of at least 5 does a pixel have all 25
  // neighbours; otherwise the general loop below handles the entire row.
  const bool full = rowsInWindow == 5 && width > 4;
  if (full) {
    // Pixels 2 .. width - 3 have all 25 pixels in their window.
    i32 x = 2;
#if TVN_X86
    if (HaveAvx2()) x = StoreQuarterHundredthsAvx2(row, sums, 2, width - 2);
#endif
    for (; x < width - 2; ++x) {
      const u16* s = sums + x * 4;
      row[x] = u32(s[0] / 25) | u32(s[1] / 25) << 8 | u32(s[2] / 25) << 16 | (row[x] & 0xFF000000u);
    }
  }
  for (i32 x = 0; x < width; ++x) {
    if (x == 2 && full) x = width - 2;
    // The divisor is the number of pixels really summed, so borders do not darken: a corner of a
    // large surface divides by 3 * 3 = 9.
    const u32 count = u32(WindowCount(x, width) * rowsInWindow);
    const u16* s = sums + x * 4;
    row[x] = (s[0] / count) | (s[1] / count) << 8 | (s[2] / count) << 16 | (row[x] & 0xFF000000u);
  }
}

}  // namespace

int Surface::Blur5x5(Surface* surface) {
  if (!HasPixels(surface)) return 1;
  const i32 w = surface->width, h = surface->height;
  const i32 lanes = w * 4;
  // Six rows are needed because y + 2 enters in the same step in which y - 3 leaves; with five
  // they would share a slot and the leaving sums would be overwritten before being subtracted.
  constexpr i32 kRing = 6;
  // The ring, the running window sum and a row of zeros.
  u16* work = new (std::nothrow) u16[size_t(lanes) * (kRing + 2)]();
  if (!work) return 0;
  u16* acc = work + size_t(lanes) * kRing;
  const u16* zeros = acc + lanes;
  auto ringRow = [&](i32 y) { return work + size_t(lanes) * size_t(y % kRing); };
  // Rows 0 and 1 are summed in advance, so the main loop's first step adds row 2 and completes the
  // window of row 0.
  for (i32 y = 0; y < std::min(2, h); ++y) {
    RowSums(surface->bits + i64(y) * w, w, ringRow(y));
    UpdateWindow(acc, ringRow(y), zeros, lanes);
  }
  for (i32 y = 0; y < h; ++y) {
    // Row y + 2 enters the window (read before any row at or below it is
    // written) and row y - 3 leaves it.
    const u16* enter = zeros;
    if (y + 2 < h) {
      RowSums(surface->bits + i64(y + 2) * w, w, ringRow(y + 2));
      enter = ringRow(y + 2);
    }
    const u16* leave = y - 3 >= 0 ? ringRow(y - 3) : zeros;
    UpdateWindow(acc, enter, leave, lanes);
    // Overwriting row y is harmless to later rows, because its original sums are already in the
    // ring.
    StoreAveraged(surface->bits + i64(y) * w, acc, w, WindowCount(y, h));
  }
  delete[] work;
  return 1;
}
