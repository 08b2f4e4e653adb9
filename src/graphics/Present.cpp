// Presentation of frame rectangles to the window and the display modes.
#include "graphics/DisplayScaling.h"
#include "graphics/Graphics.h"

int Graphics::Present(const Rect* dst, Surface* src, const Rect* srcRect) {
  if (!dst || !src || !srcRect || !hwnd) return 0;
  return 0;
}

int Graphics::PresentBackBuffer() {
  Rect frame{0, 0, kFrameWidth, kFrameHeight};
  return Present(&frame, &backBuffer, &frame);
}

int Graphics::SetDisplayMode(i32 mode) {
  if (mode == displayMode) return 1;
  displayMode = mode == 0 ? 0 : 1;
  return 1;
}
