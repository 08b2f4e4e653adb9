// Draws the icon with 4x4 supersampling of a few shapes given by distance tests.
#include "resources/AppIcon.h"

#include <algorithm>
#include <cmath>

namespace {

struct Rgba {
  double r, g, b, a;
};

// Source-over of one colour with coverage c onto the accumulated pixel.
void Over(Rgba* p, double r, double g, double b, double c) {
  p->r = r * c + p->r * (1 - c);
  p->g = g * c + p->g * (1 - c);
  p->b = b * c + p->b * (1 - c);
  p->a = c + p->a * (1 - c);
}

// Inside a rectangle with rounded corners (unit coordinates 0..1).
bool InRoundRect(double x, double y, double x0, double y0, double x1, double y1, double radius) {
  double cx = std::clamp(x, x0 + radius, x1 - radius);
  double cy = std::clamp(y, y0 + radius, y1 - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// One sample of the picture at unit coordinates.
Rgba Sample(double x, double y) {
  Rgba p{0, 0, 0, 0};
  // The tile: deep blue at the top to violet at the bottom.
  if (InRoundRect(x, y, 0.03, 0.03, 0.97, 0.97, 0.18)) Over(&p, 0.16 + 0.30 * y, 0.18, 0.55 - 0.10 * y, 1);
  // The page, slightly tilted.
  double u = (x - 0.5) * 0.995 + (y - 0.5) * 0.10 + 0.5;
  double v = -(x - 0.5) * 0.10 + (y - 0.5) * 0.995 + 0.5;
  if (InRoundRect(u, v, 0.22, 0.16, 0.72, 0.80, 0.04)) Over(&p, 0.97, 0.95, 0.90, 1);
  // Lines of text on it.
  for (int i = 0; i < 5; ++i) {
    double top = 0.27 + i * 0.10;
    double right = i == 4 ? 0.50 : 0.64;
    if (u >= 0.30 && u <= right && v >= top && v <= top + 0.035) Over(&p, 0.30, 0.30, 0.42, 1);
  }
  // The speech mark: a round balloon with a tail, lower right.
  double dx = x - 0.73;
  double dy = y - 0.70;
  bool balloon = dx * dx / (0.19 * 0.19) + dy * dy / (0.15 * 0.15) <= 1;
  bool tail = y >= 0.78 && y <= 0.93 && x >= 0.60 && x <= 0.70 && (x - 0.60) >= (y - 0.78) * 0.65;
  if (balloon || tail) Over(&p, 0.98, 0.55, 0.66, 1);
  for (int i = 0; i < 3; ++i) {
    double ex = x - (0.64 + i * 0.09);
    double ey = y - 0.70;
    if (ex * ex + ey * ey <= 0.026 * 0.026) Over(&p, 1, 1, 1, 1);
  }
  return p;
}

u32 Channel(double v) { return u32(std::lround(std::clamp(v, 0.0, 1.0) * 255)); }

}  // namespace

std::vector<u32> DrawAppIcon(i32 size) {
  if (size < 16 || size > 256) return {};
  std::vector<u32> pixels(size_t(size) * size_t(size));
  constexpr int kSub = 4;
  for (i32 py = 0; py < size; ++py) {
    for (i32 px = 0; px < size; ++px) {
      double r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < kSub; ++sy) {
        for (int sx = 0; sx < kSub; ++sx) {
          Rgba s = Sample((px + (sx + 0.5) / kSub) / size, (py + (sy + 0.5) / kSub) / size);
          // Average premultiplied colour so that edges blend with what lies behind.
          r += s.r * s.a;
          g += s.g * s.a;
          b += s.b * s.a;
          a += s.a;
        }
      }
      double n = kSub * kSub;
      double alpha = a / n;
      u32 out = Channel(alpha) << 24;
      if (alpha > 0) out |= Channel(r / a) << 16 | Channel(g / a) << 8 | Channel(b / a);
      pixels[size_t(py) * size + px] = out;
    }
  }
  return pixels;
}
