// Text layout into cells and rasterizing into 16 coverage levels.
#include "text/TextCanvas.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

namespace {

// Turns a code page 932 text into a 0..15 coverage map in two passes. LayoutText walks the bytes
// and appends nodes for cells, waits and speed changes; Rasterize then clears the map and redraws
// it from those nodes. Glyphs come from pictureGlyphs first, otherwise through source_, which
// SetFont points at the platform font. Create has to succeed in allocating the map before SetFont
// or Rasterize can work, while LayoutCells needs only the canvas size and font height fields.
constexpr size_t kMaxArgumentChars = 29;
constexpr i64 kMaxCanvasBytes = i64{1} << 26;

// Bytes 0xA0..0xDF fall between the two ranges, so half-width katakana count as single-byte
// characters.
bool IsLeadByte(u8 b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFE); }

i32 ClampToI32(i64 v) { return static_cast<i32>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); }

int FetchFromFont(void* context, u16 code, plat::GlyphBitmap* glyph) {
  return plat::FontGetGlyph(static_cast<plat::Font*>(context), code, glyph);
}

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

i32 ParseDecimal(const char* text) {
  while (IsSpace(*text)) ++text;
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  i64 value = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    value = value * 10 + (*text - '0');
    // The cap is 2^31, one above INT32_MAX, so that "-2147483648" still comes out exactly; without
    // a minus sign ClampToI32 brings it down to 2147483647.
    if (value > i64{INT32_MAX} + 1) value = i64{INT32_MAX} + 1;  // saturate; keeps the sum small
  }
  return ClampToI32(negative ? -value : value);
}

}  // namespace

i32 ParseIntegerLiteral(const char* text) {
  if (text[0] == '0' && text[1] == 'x') {
    u32 value = 0;
    for (const char* p = text + 2; *p; ++p) {
      char c = *p;
      // An unknown character still shifts the value by one digit: "0x1g2" gives 0x102, or 258.
      u32 digit = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : 0;
      value = value * 16 + digit;
    }
    return static_cast<i32>(value);
  }
  return ParseDecimal(text);
}

// For "\s<30>" open is 2 and close is 5, so 30 is stored and 6 returned, the distance the caller
// advances. An empty "<>" stores 0.
int ParseAngleArgument(const char* text, i32* value) {
  size_t open = 0;
  while (text[open] != '<') {
    if (text[open] == 0) return -1;
    ++open;
  }
  size_t close = open + 1;
  while (text[close] != '>') {
    // Up to 29 characters may stand between the brackets, which leaves the last byte of the
    // 30-byte buffer as the terminating zero.
    if (text[close] == 0 || close - (open + 1) >= kMaxArgumentChars) return -1;
    ++close;
  }
  if (close >= static_cast<size_t>(INT32_MAX)) return -1;
  char argument[kMaxArgumentChars + 1] = {};
  std::memcpy(argument, text + open + 1, close - (open + 1));
  *value = ParseIntegerLiteral(argument);
  return static_cast<int>(close + 1);
}

// A refused size or failed allocation leaves the canvas empty, because the old contents are
// released first. If only the font fails, the result is 0 but the new map and its size stay.
int TextCanvas::Create(plat::Window* /*window*/, i32 w, i32 h, const FontSpec* spec) {
  Release();
  if (w <= 0 || h <= 0 || i64{w} * h > kMaxCanvasBytes) return 0;
  coverage.reset(new (std::nothrow) u8[static_cast<size_t>(w) * h]());
  if (!coverage) return 0;
  width = w;
  height = h;
  return SetFont(spec);
}

void TextCanvas::Release() {
  plat::FontRelease(font);
  font = nullptr;
  source_ = GlyphSource{};
  fontHeight = 0;
  lineAdvance = -1;
  ClearLayout();
  pictureGlyphs.clear();
  coverage.reset();
  width = 0;
  height = 0;
}

// Also drops any source given to SetGlyphSource, so a custom source has to be set after this call.
// When the font cannot be created, source_ stays empty and every fetch returns 0. Existing nodes
// are not laid out again.
int TextCanvas::SetFont(const FontSpec* spec) {
  if (!coverage || !spec) return 0;
  plat::FontRelease(font);
  font = nullptr;
  source_ = GlyphSource{};
  font = plat::FontCreate(spec->face, spec->height);
  if (!font) return 0;
  plat::FontMetrics metrics;
  plat::FontGetMetrics(font, &metrics);
  source_ = GlyphSource{FetchFromFont, font, metrics.ascent};
  fontHeight = spec->height;
  lineAdvance = spec->lineAdvance;
  return 1;
}

const LayoutNode* TextCanvas::GetNode(u32 index) const { return index < nodes.size() ? &nodes[index] : nullptr; }

// The pointer holds only until the next append, which may move the vector's storage.
LayoutNode* TextCanvas::AppendNode() {
  try {
    nodes.emplace_back();
  } catch (...) {
    return nullptr;
  }
  return &nodes.back();
}

// A second picture for the same code has no effect, since Rasterize takes the first match.
int TextCanvas::AddPictureGlyph(const PictureGlyph* glyph) {
  if (!glyph) return 0;
  try {
    pictureGlyphs.push_back(*glyph);
  } catch (...) {
    return 0;
  }
  return 1;
}

int TextCanvas::FetchGlyphBitmap(u16 code, plat::GlyphBitmap* glyph) {
  *glyph = plat::GlyphBitmap{};
  return source_.fetch ? source_.fetch(source_.context, code, glyph) : 0;
}

// One character at text[*read]: places its cell and appends it. 1 when
// placed (or at a lead byte without its trail, *read then unchanged: the
// caller stops there); kDoesNotFit when the cell overflows the canvas and 0
// when memory runs out, nothing appended in either case.
int TextCanvas::LayoutCharacter(const char* text, i64* x, i64* y, i64* lineHeight, i64 size, size_t* read) {
  u8 b = static_cast<u8>(text[*read]);
  u16 code = b;
  i64 advance = size / 2;
  size_t consumed = 1;
  if (IsLeadByte(b)) {
    u8 trail = static_cast<u8>(text[*read + 1]);
    // Returning 1 without moving *read is the signal LayoutText checks for; it keeps the
    // terminating zero from being taken as a trail byte.
    if (trail == 0) return 1;
    code = static_cast<u16>(b << 8 | trail);
    advance = size;
    consumed = 2;
  }
  i64 cellX = *x, cellY = *y, lineH = std::max(*lineHeight, size);
  // A cell that would exactly reach the right edge wraps too: with width 780 and size 26, 29
  // double-byte cells fit on a line and the 30th starts the next.
  if (cellX + advance >= width) {
    // The wrapped cell opens the new line, whose height starts from that
    // cell: a line break right after it moves below it, not onto it.
    cellY += lineH;
    cellX = 0;
    // \s accepts negative sizes; the floor of 0 keeps a later line break from moving upwards.
    lineH = std::max(i64{0}, size);
    if (cellY > height) return kDoesNotFit;
  } else if (cellY + size > height) {
    return kDoesNotFit;
  }
  LayoutNode* node = AppendNode();
  if (!node) return 0;
  node->kind = 0;
  node->glyph = GlyphRecord{code, ClampToI32(cellX), ClampToI32(cellY), ClampToI32(advance), ClampToI32(size)};
  *read += consumed;
  *x = cellX + advance;
  *y = cellY;
  *lineHeight = lineH;
  return 1;
}

// A failed layout skips Rasterize, so the map keeps its previous picture.
int TextCanvas::Layout(const char* text) { return LayoutCells(text) && Rasterize(); }

int TextCanvas::LayoutClipped(const char* text) { return LayoutText(text, true) && Rasterize(); }

int TextCanvas::LayoutCells(const char* text) { return LayoutText(text, false); }

// Positions are summed in i64 because \s can set any i32 size. On failure the nodes placed so far
// remain; a null text leaves the old ones.
int TextCanvas::LayoutText(const char* text, bool clip) {
  if (!text) return 0;
  ClearLayout();
  i64 x = 0;
  i64 y = 0;
  i64 size = fontHeight;
  i64 lineHeight = lineAdvance >= 0 ? lineAdvance : fontHeight;
  size_t read = 0;
  while (text[read] != 0) {
    const char* at = text + read;
    if (at[0] == '\\') {
      char letter = at[1];
      if (letter == 'k') {
        LayoutNode* node = AppendNode();
        if (!node) return 0;
        node->kind = 1;
        node->command = TextCommand{TextCommandType::KeyWait, 0};
        read += 2;
        continue;
      }
      if (letter == 'n') {
        // lineHeight carries over the break. After a size 40 character, later breaks still move at
        // least 40 down even if the size returns to 26; only a wrap starts it afresh.
        y += lineHeight;
        x = 0;
        read += 2;
        continue;
      }
      if (letter == 'c' || letter == 'p' || letter == 's' || letter == 'w') {
        i32 value = 0;
        int length = ParseAngleArgument(at, &value);
        if (length < 0) {
          // Leaving the loop reaches the final return 1, so the nodes before the bad escape count
          // as a complete layout.
          if (clip) break;
          return 0;
        }
        read += static_cast<size_t>(length);
        if (letter == 's') size = value;
        if (letter == 'p' || letter == 'w') {
          LayoutNode* node = AppendNode();
          if (!node) return 0;
          node->kind = 1;
          node->command =
              TextCommand{letter == 'p' ? TextCommandType::Speed : TextCommandType::TimedWait, value};
        }
        continue;
      }
      // Any other byte after the backslash: the backslash is an ordinary character.
    } else if (at[0] == '\r' && at[1] == '\n') {
      y += lineHeight;
      x = 0;
      read += 2;
      continue;
    }
    size_t before = read;
    const int placed = LayoutCharacter(text, &x, &y, &lineHeight, size, &read);
    if (placed == kDoesNotFit && clip) break;
    if (placed != 1) return 0;
    // Without this check an unfinished double-byte character would repeat the loop forever.
    if (read == before) break;  // a lead byte just before the end
  }
  return 1;
}

void TextCanvas::DrawPicture(const PictureGlyph& picture, const GlyphRecord& cell) {
  if (!picture.pixels) return;
  i64 r0 = std::max<i64>(0, -i64{cell.y});
  i64 r1 = std::min<i64>(picture.height, i64{height} - cell.y);
  i64 c0 = std::max<i64>(0, -i64{cell.x});
  i64 c1 = std::min<i64>(picture.width, i64{width} - cell.x);
  if (r0 >= r1 || c0 >= c1) return;
  for (i64 r = r0; r < r1; ++r) {
    const u8* src = picture.pixels + r * picture.stride;
    u8* dst = coverage.get() + (cell.y + r) * width;
    // Shifting maps 8-bit alpha to the 16 levels: 255 becomes 15, 128 becomes 8, and anything
    // below 16 becomes 0.
    for (i64 c = c0; c < c1; ++c) dst[cell.x + c] = static_cast<u8>(src[c] >> 4);
  }
}

// Returns 0 only when the fetch fails, which stops Rasterize; an empty or clipped-away glyph
// counts as drawn.
int TextCanvas::DrawFontGlyph(const GlyphRecord& cell, i32 ascent) {
  plat::GlyphBitmap g;
  if (!FetchGlyphBitmap(cell.code, &g)) return 0;
  if (g.size == 0 || g.boxWidth <= 0 || g.boxHeight <= 0 || !g.bits) return 1;
  // Rows are padded to 4 bytes, so the pitch is derived from the total: 120 bytes over 10 rows
  // gives 12, enough for a box 11 wide.
  i64 pitch = static_cast<i64>(g.size / static_cast<u32>(g.boxHeight)) & ~i64{3};
  if (pitch < g.boxWidth || pitch * g.boxHeight > i64{g.size}) return 1;  // inconsistent bitmap: nothing to draw
  // The ideographic comma and full stop stay at the cell's left edge. Other glyphs are centred by
  // box width: a box of 20 in an advance of 26 starts 3 pixels in, and one wider than the cell
  // starts at its left edge.
  bool atLeft = cell.code == 0x8141 || cell.code == 0x8142;
  i64 left = i64{cell.x} + (atLeft ? 0 : std::max<i64>(0, i64{cell.advance} - g.boxWidth) / 2);
  // The baseline lies ascent pixels below the cell's top, and originY is the box's height above
  // it: ascent 22 and originY 20 put the box 2 pixels down.
  i64 top = i64{cell.y} + ascent - g.originY;
  i64 r0 = std::max<i64>(0, -top);
  i64 r1 = std::min<i64>(g.boxHeight, i64{height} - top);
  i64 c0 = std::max<i64>(0, -left);
  i64 c1 = std::min<i64>(g.boxWidth, i64{width} - left);
  if (r0 >= r1 || c0 >= c1) return 1;  // wholly outside the map
  for (i64 r = r0; r < r1; ++r) {
    const u8* src = g.bits + r * pitch;
    u8* dst = coverage.get() + (top + r) * width;
    // The cap holds the map's 0..15 range, which blending by 15 - v depends on.
    for (i64 c = c0; c < c1; ++c) dst[left + c] = std::min<u8>(src[c], 15);
  }
  return 1;
}

int TextCanvas::Rasterize() {
  if (!coverage) return 0;
  // Needed because drawing touches only the glyph boxes; pixels of the former text would otherwise
  // remain.
  std::fill(coverage.get(), coverage.get() + static_cast<size_t>(width) * height, 0);
  for (const LayoutNode& node : nodes) {
    if (node.kind != 0) continue;
    const GlyphRecord& cell = node.glyph;
    auto picture = std::find_if(pictureGlyphs.begin(), pictureGlyphs.end(),
                                [&](const PictureGlyph& p) { return p.code == cell.code; });
    // Pictures are looked up before the space test, so a picture registered for a space code is
    // still drawn, while plain spaces never ask the source for a glyph.
    if (picture != pictureGlyphs.end()) {
      DrawPicture(*picture, cell);
    } else if (cell.code != 0x0020 && cell.code != 0x8140) {
      if (!DrawFontGlyph(cell, source_.ascent)) return 0;
    }
  }
  return 1;
}
