// One 32-bit picture in memory: frames, work buffers, screen pictures, sprites
// and thumbnails are all surfaces. Opaque copies and the halftone scale go to
// the platform's pixel buffers; blends, fills, the blur and the software scale
// work on the pixels directly.
//
// Pixels are B, G, R, X bytes (0x00RRGGBB read little-endian), rows top-down,
// pitch exactly width * 4 bytes. The X byte is never alpha: loading writes 0,
// copies carry it, the 5-bit blends and fills leave it, the masked blend
// blends it like a colour byte. Colour arguments are 0x00RRGGBB.
//
// Every operation is a static member taking the surfaces as arguments, in the
// order listed below; 1 success, 0 failure. Alpha arguments are clamped to
// 0..255. Main thread only.
#pragma once
#include "platform/Bitmap.h"
#include "platform/Types.h"

namespace plat {
struct Window;
}

// Descriptor for code that draws into a surface's pixels directly; owns nothing.
struct SurfaceInfo {
  plat::Bitmap* dc = nullptr;
  u32* bits = nullptr;
  i32 width = 0;
  i32 height = 0;
  u8* mask = nullptr;
};

// All fields zero means empty; an embedded Surface starts empty. Not copyable;
// destruction releases it.
struct Surface {
  u32* bits = nullptr;         // width * height pixels, null when empty
  plat::Bitmap* dc = nullptr;  // the pixel buffer that owns bits
  i32 width = 0;
  i32 height = 0;
  u8* mask = nullptr;  // owned; width * height bytes, 0 transparent .. 255 opaque; null = none
  i32 hasMmx = 0;      // processor offers MMX; set by Create (the wide paths are always taken)

  Surface() = default;
  ~Surface() { Release(this); }
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // Releases first, then makes a zero-filled width x height buffer. The
  // window is accepted for the callers' convenience and not used.
  static int Create(Surface* surface, plat::Window* window, i32 width, i32 height);
  // Frees pixels and mask; every field but hasMmx becomes 0.
  static void Release(Surface* surface);

  // Packed 3-byte pixels (B, G, R), rows back to back, into a surface of
  // exactly width x height; a null source clears the surface.
  static int LoadRgb24(const u8* rgb, i32 width, i32 height, Surface* surface);
  // 160 x 120 pixels, rows 640 bytes apart, into a 160 x 120 surface.
  static int LoadThumbnail(const u32* pixels, Surface* surface);
  // Copies a mask of exactly the surface's width and height (anything else
  // fails and leaves the current mask in place).
  static int SetAlphaMask(Surface* surface, const u8* mask, i32 width, i32 height);
  // Fills info (when not null) from the surface and returns it.
  static SurfaceInfo* GetInfo(SurfaceInfo* info, const Surface* surface);
  static void Clear(Surface* surface);

  // Rectangles: null srcRect = the whole source; null dstRect = srcRect at
  // its own coordinates. D is clipped to the destination and S moved with it,
  // S is clipped to the source and D moved with it, and the common extent of
  // the two is drawn at D's top-left from S's top-left. Everything clipped
  // away draws nothing and succeeds.
  //
  // Alpha 255 copies; otherwise a = alpha >> 3 and each of B, G, R becomes
  // (s * a + d * (32 - a)) >> 5, X untouched.
  static int Blit(const Surface* src, const Rect* srcRect, const Rect* dstRect, Surface* dst, i32 alpha);
  // With a source mask k: m = max(0, k - (255 - alpha)) and every byte
  // becomes (s * m + d * (255 - m)) >> 8. Without a mask: a = alpha >> 3,
  // a = 0 draws nothing, a = 31 copies, otherwise Blit's 5-bit blend.
  static int BlitMasked(Surface* dst, const Surface* src, const Rect* dstRect, const Rect* srcRect, i32 alpha);
  // Each of B, G, R becomes (d * (255 - a) + c * a) >> 8 over the rectangle
  // (null = whole surface) clipped to the surface; X untouched.
  static int FillBlend(const Rect* rect, u32 colour, Surface* surface, i32 alpha);

  // Scaled copy of the whole source centred on centre (destination
  // coordinates). Scales must be finite and positive. Zoom = ZoomStretch
  // (area averaging), falling back to ZoomBilinear when that fails.
  static int Zoom(Surface* dst, const Surface* src, const Point* centre, double scaleX, double scaleY);
  static int ZoomStretch(Surface* dst, const Surface* src, const Point* centre, double scaleX, double scaleY);
  static int ZoomBilinear(Surface* dst, const Surface* src, const Point* centre, double scaleX, double scaleY);
  // The bilinear scaler's neighbourhood of (x, y): out = {P00, P01 (row
  // below), P10 (column right), P11}; pixels outside the source are black.
  static void Sample2x2(const Surface* src, i32 x, i32 y, u32 out[4]);

  // Every pixel's B, G, R become the mean (truncated) over the 5x5 window
  // clipped to the surface; X untouched. 0 when working memory runs out.
  static int Blur5x5(Surface* surface);
};

// A surface over pixels that something else owns (the window's own picture):
// drawn into and read like any surface, never freed through it. Attach again
// whenever the pixels may have moved.
class SurfaceView {
 public:
  SurfaceView() = default;
  ~SurfaceView() { Detach(); }
  SurfaceView(const SurfaceView&) = delete;
  SurfaceView& operator=(const SurfaceView&) = delete;

  // The surface over these pixels (rows width * 4 bytes apart, no mask).
  Surface* Attach(const plat::Bitmap& pixels);
  // Forgets the pixels; the surface becomes empty.
  void Detach();

 private:
  plat::Bitmap bitmap_;
  Surface surface_;
};
