/*
 * Reads PNG frames into packed colours and compares them. Alpha is dropped, so two pixels that
 * differ only in transparency count as the same. The top byte of a pixel read here is zero, so ~0u
 * cannot be mistaken for a real colour.
 */
#include "Shots.h"

#include "platform/Png.h"

int ReadShot(const std::string& path, Shot* out) {
  *out = Shot{};
  bool alpha = false;
  std::vector<u8> rgba;
  std::string error;
  i32 w = 0, h = 0;
  if (!plat::ReadPngRgba(path, &w, &h, &rgba, &alpha, &error) || rgba.size() < size_t(w) * h * 4) return 0;
  out->width = w;
  out->height = h;
  out->pixels.resize(size_t(w) * h);
  for (size_t i = 0; i < out->pixels.size(); ++i)
    out->pixels[i] = u32(rgba[4 * i]) << 16 | u32(rgba[4 * i + 1]) << 8 | rgba[4 * i + 2];
  return 1;
}

u32 ShotPixel(const std::string& path, i32 x, i32 y) {
  Shot shot;
  return ReadShot(path, &shot) ? shot.At(x, y) : ~0u;
}

double SameShare(const Shot& a, const Shot& b, i32 left, i32 top, i32 right, i32 bottom) {
  // An empty rectangle returns 0 here, which also keeps the final division from dividing by zero.
  if (left < 0 || top < 0 || right <= left || bottom <= top) return 0;
  if (right > a.width || right > b.width || bottom > a.height || bottom > b.height) return 0;
  size_t same = 0;
  for (i32 y = top; y < bottom; ++y)
    for (i32 x = left; x < right; ++x) same += a.At(x, y) == b.At(x, y);
  return double(same) / (double(right - left) * double(bottom - top));
}
