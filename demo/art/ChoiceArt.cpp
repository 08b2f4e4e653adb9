// The demo's picture choice: three cards (a star, the moon, the sun), 180 x
// 180 each side by side, the plain cards in the top row and the lit ones in
// the bottom row. demo/layout/stars.txt cuts them out.
#include "ChoiceArt.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "Canvas.h"

namespace demo {
namespace {

constexpr int kCard = 180;

void Star(Canvas& c, double cx, double cy, double r, Rgba colour) {
  std::vector<double> xy;
  for (int i = 0; i < 10; ++i) {
    const double radius = i % 2 ? r * 0.42 : r, a = -M_PI / 2 + i * M_PI / 5;
    xy.push_back(cx + radius * std::cos(a)), xy.push_back(cy + radius * std::sin(a));
  }
  c.Polygon(xy, colour);
}

// A disc of radius r with a smaller disc cut out towards its upper right.
void Crescent(Canvas& c, double cx, double cy, double r, Rgba colour) {
  for (int y = int(cy - r) - 1; y <= int(cy + r) + 1; ++y)
    for (int x = int(cx - r) - 1; x <= int(cx + r) + 1; ++x) {
      const double inside = r + 0.5 - std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      const double outside = std::hypot(x + 0.5 - (cx + 20), y + 0.5 - (cy - 12)) - (r * 0.86 - 0.5);
      const double coverage = std::fmin(std::fmin(inside, 1.0), std::fmin(outside, 1.0));
      if (coverage > 0) c.Blend(x, y, colour, coverage);
    }
}

void Card(Canvas& c, int column, bool lit) {
  const double x0 = column * kCard, y0 = lit ? kCard : 0;
  const Rgba body = lit ? Rgba{70, 60, 140, 240} : Rgba{25, 30, 70, 220};
  const Rgba line = lit ? Rgba{255, 230, 140, 255} : Rgba{170, 180, 230, 200};
  c.RoundRect(x0 + 4, y0 + 4, x0 + kCard - 4, y0 + kCard - 4, 18, body, lit ? 4 : 2, line);
  const double cx = x0 + kCard / 2.0, cy = y0 + 76;
  const Rgba shine = lit ? Rgba{255, 240, 150} : Rgba{220, 220, 200};
  const char* label = "";
  switch (column) {
    case 0:
      Star(c, cx, cy, 44, shine);
      label = "星";
      break;
    case 1:
      Crescent(c, cx, cy, 42, shine);
      label = "月";
      break;
    default:
      c.Disc(cx, cy, 34, lit ? Rgba{255, 170, 80} : Rgba{230, 150, 90});
      for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        c.Disc(cx + 48 * std::cos(a), cy + 48 * std::sin(a), 5, shine);
      }
      label = "太陽";
      break;
  }
  c.CentredText(int(cx), int(y0) + 132, label, 26, lit ? Rgba{255, 255, 0} : Rgba{255, 255, 255});
}

}  // namespace

bool WriteChoicePictures(const std::filesystem::path& out) {
  std::filesystem::create_directories(out / "choice");
  Canvas c(3 * kCard, 2 * kCard);
  for (int column = 0; column < 3; ++column) {
    Card(c, column, false);
    Card(c, column, true);
  }
  const std::string path = (out / "choice/00.png").string();
  if (c.WritePng(path, true)) return true;
  std::fprintf(stderr, "demo_art: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace demo
