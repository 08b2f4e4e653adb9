/*
 * Draws into one buffer of four bytes per pixel, row after row from the top, with colours kept
 * unmultiplied by alpha. The shape methods work out how much of each pixel they cover and hand
 * that to Blend, which mixes it with what is there; Set, Paste and CopyFrom overwrite instead.
 * Text goes through a temporary platform bitmap that serves as a coverage mask. Drawing outside
 * the canvas is clipped, but At checks nothing, so the source area of a copy must lie inside its
 * canvas.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/Bitmap.h"
#include "platform/Codepage.h"
#include "platform/Font.h"
#include "platform/Png.h"

namespace demo {

namespace {

// Clamping t keeps the result between a and b, so the cast to u8 cannot wrap; Lerp(100, 50, 0.5)
// gives 75.
u8 Lerp(u8 a, u8 b, double t) { return u8(std::lround(a + (b - a) * std::clamp(t, 0.0, 1.0))); }

// Coverage of a pixel whose centre lies `distance` inside an edge (negative
// outside): a one-pixel ramp.
double EdgeCoverage(double distance) { return std::clamp(distance + 0.5, 0.0, 1.0); }

}  // namespace

Rgba Mix(Rgba x, Rgba y, double t) {
  return {Lerp(x.r, y.r, t), Lerp(x.g, y.g, t), Lerp(x.b, y.b, t), Lerp(x.a, y.a, t)};
}

Canvas::Canvas(i32 width, i32 height, Rgba fill) : width_(width), height_(height), pixels_(size_t(width) * height * 4) {
  for (i32 y = 0; y < height; ++y)
    for (i32 x = 0; x < width; ++x) Set(x, y, fill);
}

// Overwrites pixel by pixel in reading order, so a copy within one canvas would reread changed
// pixels where the areas overlap.
void Canvas::Paste(const Canvas& src, const Box& from, i32 x, i32 y) {
  for (i32 row = 0; row < from.Height(); ++row)
    for (i32 col = 0; col < from.Width(); ++col) Set(x + col, y + row, src.At(from.left + col, from.top + row));
}

Rgba Canvas::At(i32 x, i32 y) const {
  const u8* p = &pixels_[(size_t(y) * width_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Canvas::Set(i32 x, i32 y, Rgba c) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  u8* p = &pixels_[(size_t(y) * width_ + x) * 4];
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Canvas::Blend(i32 x, i32 y, Rgba c, double coverage) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_ || coverage <= 0) return;
  u8* p = &pixels_[(size_t(y) * width_ + x) * 4];
  const double sa = std::min(coverage, 1.0) * c.a / 255.0;
  const double da = p[3] / 255.0;
  // Source-over for unmultiplied colours: the sums below are weighted by alpha, then divided by
  // the resulting alpha. Half coverage of an opaque colour on an empty pixel gives oa = 0.5 and
  // keeps the colour itself; on an opaque pixel oa stays 1 and the colours mix evenly.
  const double oa = sa + da * (1 - sa);
  if (oa <= 0) return;
  const u8 src[3] = {c.r, c.g, c.b};
  for (int k = 0; k < 3; ++k) p[k] = u8(std::lround((src[k] * sa + p[k] * da * (1 - sa)) / oa));
  p[3] = u8(std::lround(oa * 255));
}

void Canvas::VerticalGradient(i32 top, i32 bottom, Rgba from, Rgba to) {
  for (i32 y = std::max(top, 0); y < std::min(bottom, height_); ++y) {
    // Dividing by the height less one makes the last row exactly the end colour: with 0 to 600,
    // row 599 gets 599 / 599. The max avoids a division by zero for a single row.
    const Rgba c = Mix(from, to, double(y - top) / std::max(1, bottom - top - 1));
    for (i32 x = 0; x < width_; ++x) Blend(x, y, c);
  }
}

void Canvas::FillRect(i32 x0, i32 y0, i32 x1, i32 y1, Rgba c) {
  for (i32 y = std::max(y0, 0); y < std::min(y1, height_); ++y)
    for (i32 x = std::max(x0, 0); x < std::min(x1, width_); ++x) Blend(x, y, c);
}

void Canvas::RoundRect(double x0, double y0, double x1, double y1, double radius, Rgba c, double border,
                       Rgba borderColour) {
  for (i32 y = std::max(i32(y0) - 1, 0); y < std::min(i32(y1) + 1, height_); ++y) {
    for (i32 x = std::max(i32(x0) - 1, 0); x < std::min(i32(x1) + 1, width_); ++x) {
      const double px = x + 0.5, py = y + 0.5;
      // Distance inside the rounded box (positive inside).
      const double qx = std::max(std::max(x0 + radius - px, px - (x1 - radius)), 0.0);
      // qx and qy tell how far the pixel lies past the corner circle's centre towards each side,
      // and are 0 between the centres. Only when both are positive does the round corner decide:
      // radius 14 with qx = 6, qy = 8 leaves 14 - 10 = 4 inside.
      const double qy = std::max(std::max(y0 + radius - py, py - (y1 - radius)), 0.0);
      double inside;
      if (qx > 0 && qy > 0)
        inside = radius - std::hypot(qx, qy);
      else
        inside = std::min({px - x0, x1 - px, py - y0, y1 - py});
      const double cover = EdgeCoverage(inside);
      // Below, the border fades into the body over one pixel: with border 2, a pixel 1 inside is
      // all border, one 2 inside is half and half, and one 2.5 inside is body.
      if (cover <= 0) continue;
      if (border > 0 && inside < border + 0.5)
        Blend(x, y, Mix(c, borderColour, EdgeCoverage(border - inside)), cover);
      else
        Blend(x, y, c, cover);
    }
  }
}

void Canvas::Ellipse(double cx, double cy, double rx, double ry, Rgba c) {
  for (i32 y = std::max(i32(cy - ry) - 1, 0); y < std::min(i32(cy + ry) + 2, height_); ++y) {
    for (i32 x = std::max(i32(cx - rx) - 1, 0); x < std::min(i32(cx + rx) + 2, width_); ++x) {
      const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
      const double d = std::sqrt(dx * dx + dy * dy);
      // d is 1 on the edge, and the smaller radius turns the difference into pixels. That is exact
      // for a disc; the ends of a long ellipse get a somewhat softer edge.
      Blend(x, y, c, EdgeCoverage((1 - d) * std::min(rx, ry)));
    }
  }
}

void Canvas::Disc(double cx, double cy, double radius, Rgba c) { Ellipse(cx, cy, radius, radius, c); }

void Canvas::Polygon(const std::vector<double>& xy, Rgba c) {
  const size_t n = xy.size() / 2;
  if (n < 3) return;
  double minY = xy[1], maxY = xy[1];
  for (size_t i = 0; i < n; ++i) minY = std::min(minY, xy[2 * i + 1]), maxY = std::max(maxY, xy[2 * i + 1]);
  for (i32 y = std::max(i32(minY), 0); y < std::min(i32(maxY) + 1, height_); ++y) {
    const double py = y + 0.5;
    std::vector<double> cuts;
    for (size_t i = 0; i < n; ++i) {
      const double ax = xy[2 * i], ay = xy[2 * i + 1];
      const double bx = xy[2 * ((i + 1) % n)], by = xy[2 * ((i + 1) % n) + 1];
      // Counting an end on the line for one side only makes an edge passing through a shared
      // corner cut once, not twice, and skips level edges, for which by - ay would be 0.
      if ((ay <= py) != (by <= py)) cuts.push_back(ax + (py - ay) * (bx - ax) / (by - ay));
    }
    // Sorted cuts pair up into inside spans, first to second, third to fourth. Only the left and
    // right ends of a span are softened, as each row is sampled at its centre alone.
    std::sort(cuts.begin(), cuts.end());
    for (size_t k = 0; k + 1 < cuts.size(); k += 2)
      for (i32 x = std::max(i32(cuts[k]), 0); x < std::min(i32(cuts[k + 1]) + 1, width_); ++x) {
        const double px = x + 0.5;
        Blend(x, y, c, std::min(EdgeCoverage(px - cuts[k]), EdgeCoverage(cuts[k + 1] - px)));
      }
  }
}

namespace {

// The platform font of that face (UTF-8, empty for the default) and height.
plat::Font* OpenFont(const std::string& face, i32 height) {
  // The caller owns the font and must release it, as TextWidth and Text do whenever it is not
  // null.
  return plat::FontCreate(plat::Utf8ToCp932(face).c_str(), height);
}

}  // namespace

i32 Canvas::TextWidth(const std::string& utf8, i32 height, const std::string& face) {
  plat::Font* font = OpenFont(face, height);
  if (!font) return 0;
  const std::string text = plat::Utf8ToCp932(utf8);
  const i32 w = plat::FontTextWidth(font, text.data(), text.size());
  plat::FontRelease(font);
  return w;
}

i32 Canvas::Text(i32 x, i32 y, const std::string& utf8, i32 height, Rgba colour, const std::string& face) {
  plat::Font* font = OpenFont(face, height);
  if (!font) return x;
  const std::string text = plat::Utf8ToCp932(utf8);
  const i32 width = plat::FontTextWidth(font, text.data(), text.size()) + 4;
  plat::Bitmap* mask = plat::BitmapCreate(width, height);
  i32 end = x;
  if (mask) {
    // White text on black: any channel of the result is the coverage.
    end = x + plat::FontDrawText(mask, font, 0, 0, text.data(), text.size(), 0xFFFFFF);
    for (i32 yy = 0; yy < height; ++yy)
      for (i32 xx = 0; xx < width; ++xx) Blend(x + xx, y + yy, colour, (mask->bits[yy * width + xx] & 0xFF) / 255.0);
    plat::BitmapRelease(mask);
  }
  plat::FontRelease(font);
  return end;
}

void Canvas::CentredText(i32 cx, i32 y, const std::string& utf8, i32 height, Rgba colour, const std::string& face) {
  Text(cx - TextWidth(utf8, height, face) / 2, y, utf8, height, colour, face);
}

int Canvas::WritePng(const std::string& path, bool withAlpha) const {
  if (withAlpha) return plat::WritePngRgba(path, width_, height_, pixels_.data(), true);
  // Drops the alpha byte without blending, so a half-clear pixel is saved with its full stored
  // colour.
  std::vector<u8> rgb(size_t(width_) * height_ * 3);
  for (size_t i = 0, j = 0; j < rgb.size(); i += 4, j += 3) {
    rgb[j] = pixels_[i], rgb[j + 1] = pixels_[i + 1], rgb[j + 2] = pixels_[i + 2];
  }
  return plat::WritePngRgba(path, width_, height_, rgb.data(), false);
}

void Canvas::CopyFrom(const Canvas& src, i32 sx, i32 sy, i32 w, i32 h, i32 x, i32 y) {
  for (i32 row = 0; row < h; ++row)
    for (i32 col = 0; col < w; ++col) Set(x + col, y + row, src.At(sx + col, sy + row));
}

bool SavePicture(const Canvas& c, const std::string& path, bool alpha) {
  if (c.WritePng(path, alpha)) return true;
  std::fprintf(stderr, "demo_art: cannot write %s\n", path.c_str());
  return false;
}

}  // namespace demo
