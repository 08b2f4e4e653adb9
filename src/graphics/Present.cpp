// Presentation of frame rectangles to the window and the display modes.
#include "graphics/DisplayScaling.h"
#include "graphics/Graphics.h"
#include "platform/Display.h"

namespace {

// Frame coordinates scaled onto the screen, truncated toward zero. Kept well
// inside the i32 range whatever the caller passes.
i32 ScaleEdge(i32 v, double scale) {
  constexpr double kLimit = 1 << 30;
  double scaled = v * scale;
  if (!(scaled > -kLimit)) return -(1 << 30);
  if (scaled > kLimit) return 1 << 30;
  return static_cast<i32>(scaled);
}

plat::StretchMode ToStretchMode(i32 value) {
  switch (value) {
    case static_cast<i32>(plat::StretchMode::BlackOnWhite):
      return plat::StretchMode::BlackOnWhite;
    case static_cast<i32>(plat::StretchMode::ColorOnColor):
      return plat::StretchMode::ColorOnColor;
    default:
      return plat::StretchMode::Halftone;
  }
}

// Each edge on its own, so rectangles that meet on the frame meet on the
// screen too, without gaps or overlaps. No vertical offset: the frame fills
// the screen height.
Rect ScaleToScreen(const Rect& frameRect, double scale, i32 xOffset) {
  return Rect{ScaleEdge(frameRect.left, scale) + xOffset, ScaleEdge(frameRect.top, scale),
              ScaleEdge(frameRect.right, scale) + xOffset, ScaleEdge(frameRect.bottom, scale)};
}

}  // namespace

int Graphics::Present(const Rect* dst, Surface* src, const Rect* srcRect) {
  if (!dst || !src || !srcRect || !hwnd || !src->dc) return 0;
  if (DisplayScaling.enabled == 1 && displayMode == 1) {
    const Rect screen = ScaleToScreen(*dst, DisplayScaling.scale, DisplayScaling.xOffset);
    // A rectangle that shrinks to nothing on a small screen shows nothing.
    if (screen.right <= screen.left || screen.bottom <= screen.top) return 1;
    return plat::PresentStretched(hwnd, screen, *src->dc, *srcRect, ToStretchMode(DisplayScaling.stretchMode));
  }
  if (dst->right <= dst->left || dst->bottom <= dst->top) return 1;
  return plat::PresentBitmap(hwnd, *dst, *src->dc, *srcRect);
}

u32* Graphics::DirectFrame(i32 width, i32 height) {
  if (!hwnd || width != kFrameWidth || height != kFrameHeight) return nullptr;
  if (DisplayScaling.enabled == 1 && displayMode == 1) return nullptr;
  const plat::Bitmap* picture = plat::WindowPicture(hwnd);
  if (!picture || picture->width != width || picture->height != height) return nullptr;
  return picture->bits;
}

int Graphics::PresentDrawnFrame() { return PresentDrawn(Rect{0, 0, kFrameWidth, kFrameHeight}); }

Surface* Graphics::DirectSurface() {
  u32* bits = DirectFrame(kFrameWidth, kFrameHeight);
  if (!bits) return nullptr;
  return windowView.Attach(plat::Bitmap{bits, kFrameWidth, kFrameHeight});
}

int Graphics::PresentDrawn(const Rect& rect) {
  const plat::Bitmap* picture = plat::WindowPicture(hwnd);
  if (!picture) return 0;
  if (rect.right <= rect.left || rect.bottom <= rect.top) return 1;
  return plat::PresentBitmap(hwnd, rect, *picture, rect);
}

int Graphics::PresentBackBuffer() {
  const Rect frame{0, 0, kFrameWidth, kFrameHeight};
  return Present(&frame, &backBuffer, &frame);
}

int Graphics::SetDisplayMode(i32 mode) {
  const i32 wanted = mode == 0 ? 0 : 1;
  if (wanted == displayMode) return 1;
  plat::DisplayMode platformMode = plat::DisplayMode::Windowed;
  if (wanted == 1)
    platformMode = DisplayScaling.enabled == 1 ? plat::DisplayMode::ScaledFull : plat::DisplayMode::Fixed800x600;
  if (!plat::SetDisplayMode(hwnd, platformMode)) return 0;
  displayMode = wanted;
  return 1;
}
