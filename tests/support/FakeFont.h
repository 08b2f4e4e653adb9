// A font of boxes for layout and rasterizing tests: each code gets a box of
// a chosen size, baseline offset and grey level (a default box for codes not
// listed), with the row padding filled with a marker that must never be drawn.
#pragma once
#include <map>
#include <memory>
#include <vector>

#include "text/TextCanvas.h"

struct FakeGlyph {
  i32 width = 8;
  i32 height = 10;
  i32 originY = 20;  // baseline up to the box top
  u8 level = 9;      // 0..16
  i32 sizeAdjust = 0;  // added to the reported byte size (to make it lie)
};

class FakeFont {
 public:
  static constexpr i32 kAscent = 22;
  static constexpr u8 kPadding = 7;

  std::map<u16, FakeGlyph> glyphs;
  FakeGlyph fallback;
  int failCode = -1;           // this code makes the font report an error
  std::vector<u16> fetched;    // every code asked for, in order

  void Attach(TextCanvas* canvas) { canvas->SetGlyphSource(GlyphSource{&FakeFont::Fetch, this, kAscent}); }

 private:
  static int Fetch(void* context, u16 code, plat::GlyphBitmap* out) {
    auto* self = static_cast<FakeFont*>(context);
    self->fetched.push_back(code);
    if (code == self->failCode) return 0;
    auto it = self->glyphs.find(code);
    const FakeGlyph& g = it == self->glyphs.end() ? self->fallback : it->second;
    i32 pitch = (g.width + 3) & ~3;
    auto bits = std::make_unique<u8[]>(static_cast<size_t>(pitch) * g.height + 1);
    for (i32 r = 0; r < g.height; ++r)
      for (i32 c = 0; c < pitch; ++c) bits[r * pitch + c] = c < g.width ? g.level : kPadding;
    *out = plat::GlyphBitmap{};
    out->bits = bits.get();
    out->size = static_cast<u32>(pitch * g.height + g.sizeAdjust);
    out->pitch = pitch;
    out->boxWidth = g.width;
    out->boxHeight = g.height;
    out->originY = g.originY;
    self->storage_.push_back(std::move(bits));
    return 1;
  }
  std::vector<std::unique_ptr<u8[]>> storage_;
};
