// A small RGBA drawing surface for the demo's generated pictures: fills,
// gradients, soft-edged shapes and text through the platform's fonts.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

namespace demo {

struct Rgba {
  u8 r = 0, g = 0, b = 0, a = 255;
};

Rgba Mix(Rgba x, Rgba y, double t);

// A rectangle of a picture, right and bottom outside it.
struct Box {
  i32 left, top, right, bottom;
  i32 Width() const { return right - left; }
  i32 Height() const { return bottom - top; }
};

class Canvas {
 public:
  Canvas(i32 width, i32 height, Rgba fill = {0, 0, 0, 0});

  i32 width() const { return width_; }
  i32 height() const { return height_; }
  const u8* data() const { return pixels_.data(); }
  Rgba At(i32 x, i32 y) const;

  // Source-over blending of colour with coverage (0..1) times its alpha.
  void Blend(i32 x, i32 y, Rgba colour, double coverage = 1.0);
  void Set(i32 x, i32 y, Rgba colour);
  void VerticalGradient(i32 top, i32 bottom, Rgba from, Rgba to);
  void FillRect(i32 x0, i32 y0, i32 x1, i32 y1, Rgba colour);
  // A rounded rectangle with an antialiased edge; `border` > 0 draws a frame
  // line of that width in borderColour inside the edge.
  void RoundRect(double x0, double y0, double x1, double y1, double radius, Rgba colour, double border = 0,
                 Rgba borderColour = {});
  void Disc(double cx, double cy, double radius, Rgba colour);
  void Ellipse(double cx, double cy, double rx, double ry, Rgba colour);
  // A closed polygon filled with one sample per pixel centre (even-odd).
  void Polygon(const std::vector<double>& xy, Rgba colour);
  // UTF-8 text with the top of its line cell at y; returns the pen position
  // after it. The height is the cell height of the font; the face (UTF-8) is
  // the fixed-pitch Japanese one unless named.
  i32 Text(i32 x, i32 y, const std::string& utf8, i32 height, Rgba colour, const std::string& face = {});
  // Width in pixels of the text in that font.
  static i32 TextWidth(const std::string& utf8, i32 height, const std::string& face = {});
  // Text centred horizontally on cx.
  void CentredText(i32 cx, i32 y, const std::string& utf8, i32 height, Rgba colour, const std::string& face = {});

  int WritePng(const std::string& path, bool withAlpha) const;
  // The w x h pixels of src from (sx, sy) set at (x, y).
  void CopyFrom(const Canvas& src, i32 sx, i32 sy, i32 w, i32 h, i32 x, i32 y);
  // Copies the box of src to (x, y) of this canvas, alpha and all.
  void Paste(const Canvas& src, const Box& from, i32 x, i32 y);

 private:
  i32 width_, height_;
  std::vector<u8> pixels_;
};

// Writes the canvas as a PNG file; false, with a message, when it cannot.
bool SavePicture(const Canvas& c, const std::string& path, bool alpha);

}  // namespace demo
