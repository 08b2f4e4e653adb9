// Layout and rasterizing rules of the text canvas, on a font of boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

#include "FakeFont.h"
#include "platform/Codepage.h"
#include "text/TextCanvas.h"

namespace {

std::string Sjis(const std::string& utf8) { return plat::Utf8ToCp932(utf8); }

std::string Repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The message window's canvas: 780 x 160, cells of 26, line advance 32.
struct Canvas {
  TextCanvas canvas;
  FakeFont font;
  explicit Canvas(i32 w = 780, i32 h = 160, i32 size = 26, i32 advance = 32) {
    std::string face = Sjis("ＭＳ ゴシック");
    FontSpec spec{face.c_str(), size, advance};
    EXPECT_EQ(canvas.Create(nullptr, w, h, &spec), 1);
    font.Attach(&canvas);
  }
  int Layout(const std::string& text) { return canvas.Layout(text.c_str()); }
  int Sum() const {
    int sum = 0;
    for (i32 y = 0; y < canvas.height; ++y)
      for (i32 x = 0; x < canvas.width; ++x) sum += canvas.CoverageAt(x, y);
    return sum;
  }
  int NonZero() const {
    int n = 0;
    for (i32 y = 0; y < canvas.height; ++y)
      for (i32 x = 0; x < canvas.width; ++x) n += canvas.CoverageAt(x, y) != 0;
    return n;
  }
};

struct Expect {
  i32 kind;
  i32 code_or_type;
  i32 x_or_arg = 0;
  i32 y = 0;
  i32 advance = 0;
  i32 size = 0;
};
Expect G(i32 code, i32 x, i32 y, i32 advance = 26, i32 size = 26) { return {0, code, x, y, advance, size}; }
Expect H(i32 code, i32 x, i32 y) { return {0, code, x, y, 13, 26}; }  // a half-width cell
Expect Key() { return {1, static_cast<i32>(TextCommandType::KeyWait)}; }
Expect Wait(i32 ms) { return {1, static_cast<i32>(TextCommandType::TimedWait), ms}; }
Expect Speed(i32 ms) { return {1, static_cast<i32>(TextCommandType::Speed), ms}; }

void ExpectNodes(const TextCanvas& canvas, const std::vector<Expect>& want, const std::string& label) {
  ASSERT_EQ(canvas.NodeCount(), want.size()) << label;
  for (size_t i = 0; i < want.size(); ++i) {
    const LayoutNode* n = canvas.GetNode(static_cast<u32>(i));
    ASSERT_TRUE(n);
    EXPECT_EQ(n->kind, want[i].kind) << label << " node " << i;
    if (n->kind == 0) {
      EXPECT_EQ(n->glyph.code, want[i].code_or_type) << label << " node " << i;
      EXPECT_EQ(n->glyph.x, want[i].x_or_arg) << label << " node " << i;
      EXPECT_EQ(n->glyph.y, want[i].y) << label << " node " << i;
      EXPECT_EQ(n->glyph.advance, want[i].advance) << label << " node " << i;
      EXPECT_EQ(n->glyph.size, want[i].size) << label << " node " << i;
    } else {
      EXPECT_EQ(static_cast<i32>(n->command.type), want[i].code_or_type) << label << " node " << i;
      if (n->command.type != TextCommandType::KeyWait) {
        EXPECT_EQ(n->command.argument, want[i].x_or_arg) << label;
      }
    }
  }
  EXPECT_EQ(canvas.GetNode(static_cast<u32>(want.size())), nullptr);
}

TEST(TextLayout, EscapesAndCharacters) {
  const i32 A = 'A', B = 'B', BS = 0x5C;
  struct Case {
    std::string text;
    int result;
    std::vector<Expect> nodes;
  } cases[] = {
      {"", 1, {}},
      {"AB", 1, {H(A, 0, 0), H(B, 13, 0)}},
      {"\\k", 1, {Key()}},
      {"A\\kB", 1, {H(A, 0, 0), Key(), H(B, 13, 0)}},
      {"\\w<500>", 1, {Wait(500)}},
      {"\\w<0x1F4>", 1, {Wait(500)}},
      {"\\w<0x1f4>", 1, {Wait(500)}},
      {"\\w<0X1F4>", 1, {Wait(0)}},  // upper-case X reads as the decimal 0
      {"\\w<0x1G>", 1, {Wait(16)}},  // a non-digit counts 0
      {"\\w<0x>", 1, {Wait(0)}},
      {"\\w<0xFFFFFFFF>", 1, {Wait(-1)}},
      {"\\w<0x123456789>", 1, {Wait(0x23456789)}},  // 32 bits kept
      {"\\w< -12x>", 1, {Wait(-12)}},
      {"\\w<+7>", 1, {Wait(7)}},
      {"\\w<>", 1, {Wait(0)}},
      {"\\w<abc>", 1, {Wait(0)}},
      {"\\w<2147483647>", 1, {Wait(INT32_MAX)}},
      {"\\w<99999999999999999999>", 1, {Wait(INT32_MAX)}},  // saturates
      {"\\w<-99999999999999999999>", 1, {Wait(INT32_MIN)}},
      {"\\w<-2147483648>", 1, {Wait(INT32_MIN)}},
      {"\\p<100>A", 1, {Speed(100), H(A, 0, 0)}},
      {"\\c<0x00FF00>A", 1, {H(A, 0, 0)}},
      {"\\s<13>A", 1, {G(A, 0, 0, 6, 13)}},
      {Sjis("\\s<13>あ"), 1, {G(0x82A0, 0, 0, 13, 13)}},
      {"\\s5 and <7>A", 1, {G(A, 0, 0, 3, 7)}},  // everything up to '<' is part of the escape
      {"A\\nB", 1, {H(A, 0, 0), H(B, 0, 32)}},
      {"A\r\nB", 1, {H(A, 0, 0), H(B, 0, 32)}},
      {"A\rB", 1, {H(A, 0, 0), H('\r', 13, 0), H(B, 26, 0)}},  // CR alone is a character
      {"A\nB", 1, {H(A, 0, 0), H('\n', 13, 0), H(B, 26, 0)}},  // so is LF alone
      {"\\xA", 1, {H(BS, 0, 0), H('x', 13, 0), H(A, 26, 0)}},  // unknown escape: the backslash is drawn
      {"A\\", 1, {H(A, 0, 0), H(BS, 13, 0)}},                // final backslash
      {"\\\\n", 1, {H(BS, 0, 0)}},                            // "\" then the line break
      {"\\\\", 1, {H(BS, 0, 0), H(BS, 13, 0)}},
      {"\\K", 1, {H(BS, 0, 0), H('K', 13, 0)}},  // the letters are lower-case only
      {"\\w", 0, {}},                           // no '<'
      {"\\w<12", 0, {}},                        // no '>'
      {"\\s>1", 0, {}},
      {"\\w<" + std::string(29, '1') + ">", 1, {Wait(INT32_MAX)}},  // 29 characters are accepted
      {"\\w<" + std::string(26, '0') + "500>", 1, {Wait(500)}},
      {"\\w<" + std::string(30, '0') + ">", 0, {}},  // the 30th fails
      {"\\c<" + std::string(30, '0') + ">", 0, {}},
      {"\xB1\xDF", 1, {H(0xB1, 0, 0), H(0xDF, 13, 0)}},  // half-width kana are half cells
      {"\x95\x5C" "A", 1, {G(0x955C, 0, 0), H(A, 26, 0)}},  // a trail byte 0x5C never starts an escape
      {"\x95\x5Cn", 1, {G(0x955C, 0, 0), H('n', 26, 0)}},
      {"\xFD\x40\xFE\x41", 1, {G(0xFD40, 0, 0), G(0xFE41, 26, 0)}},  // 0xFD..0xFE are lead bytes too
      {"A\x82", 1, {H(A, 0, 0)}},  // a lead byte just before the end: no cell, the layout ends
      {"\x82", 1, {}},
  };
  for (const Case& c : cases) {
    Canvas t;
    EXPECT_EQ(t.Layout(c.text), c.result) << c.text;
    if (c.result) ExpectNodes(t.canvas, c.nodes, c.text);
  }
  Canvas t;
  EXPECT_EQ(t.canvas.Layout(nullptr), 0);
}

// Extreme sizes keep every position in range: a negative size moves the pen
// left past the map's edge, where cells are cut like at any other edge, while
// the first cell of each line still starts at x 0 and is drawn there.
TEST(TextLayout, SizesFarOutsideTheCanvasNeverOverflow) {
  const int kBox = 8 * 10 * 9;  // the fake font's default box
  struct Case {
    std::string text;
    int result;
    int drawnCells;
  } cases[] = {
      {"\\s<2147483647>A", 0, 0},   // wraps, and the wrap lands below the canvas
      {"\\s<2147483647>\\n", 1, 0},  // no character: nothing to place
      {"\\s<-2147483648>" + Repeat(Sjis("あ"), 40), 1, 1},
      {"\\s<-2147483648>" + Repeat("A", 40) + "\\n" + Repeat("A", 3), 1, 2},
      {Repeat("\\n", 20), 1, 0},  // line breaks alone never fail
      {Repeat("\\n", 20) + "A", 0, 0},
  };
  for (const Case& c : cases) {
    Canvas t;
    EXPECT_EQ(t.Layout(c.text), c.result) << c.text.substr(0, 20);
    if (c.result) {
      EXPECT_EQ(t.Sum(), c.drawnCells * kBox) << c.text.substr(0, 20);
    }
  }
  {
    Canvas t;
    ASSERT_EQ(t.Layout("\\s<-2147483648>" + Repeat(Sjis("あ"), 40)), 1);
    ASSERT_EQ(t.canvas.NodeCount(), 40u);
    EXPECT_EQ(t.canvas.GetNode(0)->glyph.x, 0);
    EXPECT_EQ(t.canvas.GetNode(1)->glyph.x, INT32_MIN);
    EXPECT_EQ(t.canvas.GetNode(39)->glyph.x, INT32_MIN);  // held at the least position
    EXPECT_EQ(t.canvas.GetNode(39)->glyph.advance, INT32_MIN);
  }
  Canvas t;
  ASSERT_EQ(t.Layout("\\s<-26>AB"), 1);
  ExpectNodes(t.canvas, {G('A', 0, 0, -13, -26), G('B', -13, 0, -13, -26)}, "negative size");
}

TEST(TextLayout, TwentyNinthAndThirtiethCharactersAndLineHeights) {
  const std::string a = Sjis("あ");
  const i32 code = 0x82A0;
  {
    Canvas t;
    ASSERT_EQ(t.Layout(Repeat(a, 29)), 1);
    ASSERT_EQ(t.canvas.NodeCount(), 29u);
    EXPECT_EQ(t.canvas.GetNode(28)->glyph.x, 28 * 26);  // ends at 754: still on the line
    EXPECT_EQ(t.canvas.GetNode(28)->glyph.y, 0);
  }
  {
    // The 30th would end exactly at 780: it wraps, spaced by the line advance
    // of the first line; the next lines are spaced by the largest cell (26).
    Canvas t;
    ASSERT_EQ(t.Layout(Repeat(a, 60)), 1);
    EXPECT_EQ(t.canvas.GetNode(29)->glyph.x, 0);
    EXPECT_EQ(t.canvas.GetNode(29)->glyph.y, 32);
    EXPECT_EQ(t.canvas.GetNode(57)->glyph.y, 32);
    EXPECT_EQ(t.canvas.GetNode(58)->glyph.y, 58);
    EXPECT_EQ(t.canvas.GetNode(59)->glyph.x, 26);
  }
  {
    // A line break right after a wrap: the wrapped cell alone makes up the
    // new line, so the next line lies one cell (26, or the wrapped cell's
    // own size) below it instead of on top of it.
    struct Case {
      std::string text;
      Expect wrapped, next;
    } cases[] = {
        {Repeat(a, 30) + "\\nA", G(code, 0, 32), H('A', 0, 58)},
        {Repeat(a, 30) + "\r\nA", G(code, 0, 32), H('A', 0, 58)},
        {Repeat(a, 29) + "\\s<40>" + a + "\\nA", G(code, 0, 40, 40, 40), G('A', 0, 80, 20, 40)},
        {Repeat(a, 30) + "\\s<13>B\\nA", G(code, 0, 32), G('A', 0, 58, 6, 13)},  // the largest cell counts
    };
    for (const Case& c : cases) {
      Canvas t;
      ASSERT_EQ(t.Layout(c.text), 1) << c.text;
      const u32 n = static_cast<u32>(t.canvas.NodeCount());
      ASSERT_GE(n, 2u);
      for (const auto& [index, want] : {std::pair{29u, c.wrapped}, std::pair{n - 1, c.next}}) {
        const GlyphRecord& g = t.canvas.GetNode(index)->glyph;
        EXPECT_EQ(g.code, want.code_or_type) << c.text << " node " << index;
        EXPECT_EQ(g.x, want.x_or_arg) << c.text << " node " << index;
        EXPECT_EQ(g.y, want.y) << c.text << " node " << index;
        EXPECT_EQ(g.advance, want.advance) << c.text << " node " << index;
        EXPECT_EQ(g.size, want.size) << c.text << " node " << index;
      }
    }
    // Drawn, no cell covers another: 31 whole cells of ink.
    Canvas t;
    ASSERT_EQ(t.Layout(Repeat(a, 30) + "\r\n" + a), 1);
    t.font.fallback = FakeGlyph{26, 26, 22, 9};  // a box filling the whole cell
    ASSERT_EQ(t.canvas.Rasterize(), 1);
    EXPECT_EQ(t.NonZero(), 31 * 26 * 26);
  }
  {
    // An explicit break keeps the line advance; a larger cell raises it.
    Canvas t;
    ASSERT_EQ(t.Layout("A\\nB\\s<40>C\\s<26>\\nD"), 1);
    ExpectNodes(t.canvas, {H('A', 0, 0), H('B', 0, 32), G('C', 13, 32, 20, 40), H('D', 0, 72)}, "raised");
  }
}

// Layout fails on a text that does not fit; LayoutClipped keeps the cells
// before the first that does not (and what came before a bad escape).
TEST(TextLayout, TheSixthLineFailsOrIsCutOffAndAWrapMayEndOnTheBottomEdge) {
  struct Case {
    std::string text;
    int result;
    u32 clippedCells;
  } cases[] = {
      {"A\\nA\\nA\\nA\\nA", 1, 5},      // lines at 0, 32, 64, 96, 128
      {"A\\nA\\nA\\nA\\nA\\nA", 0, 5},  // the sixth at 160: 160 + 26 > 160
      {"\\n\\n\\n\\n\\s<32>A", 1, 1},  // 128 + 32 = 160 fits exactly
      {"\\n\\n\\n\\n\\s<33>A", 0, 0},
      {"\\n\\n\\n\\n" + Repeat(Sjis("あ"), 30), 1, 30},  // the wrap lands on y = 160: accepted
      {"\\n\\n\\n\\n" + Repeat(Sjis("あ"), 31), 0, 30},  // the next cell overflows
      {"\\n\\n\\n\\n" + Repeat(Sjis("あ"), 29) + "\\n", 1, 29},
      {"AB\\s<", 0, 2},
  };
  for (const Case& c : cases) {
    Canvas t;
    EXPECT_EQ(t.Layout(c.text), c.result) << c.text;
    Canvas clipped;
    EXPECT_EQ(clipped.canvas.LayoutClipped(c.text.c_str()), 1) << c.text;
    EXPECT_EQ(clipped.canvas.NodeCount(), c.clippedCells) << c.text;
    if (c.result == 1) EXPECT_EQ(clipped.Sum(), t.Sum()) << c.text;
  }
  // The wrapped cell on the bottom edge lies outside the map and draws nothing.
  Canvas t;
  ASSERT_EQ(t.Layout("\\n\\n\\n\\n" + Repeat(Sjis("あ"), 30)), 1);
  EXPECT_EQ(t.canvas.GetNode(29)->glyph.y, 160);
  t.font.fallback = FakeGlyph{26, 26, 22, 9};  // a box filling the whole cell
  ASSERT_EQ(t.canvas.Rasterize(), 1);
  EXPECT_EQ(t.NonZero(), 29 * 26 * 26);  // only the 29 cells of the fifth line
}

// The box of one glyph lands where the placement rules say, every pixel of
// it holding min(level, 15), nothing else drawn (row padding included).
TEST(TextRasterize, GlyphBoxPlacement) {
  struct Case {
    const char* label;
    std::string text;
    u16 code;
    FakeGlyph glyph;
    i32 left, top;  // expected box position
    u8 stored;
  } cases[] = {
      {"centred half cell", "A", 'A', {4, 6, 20, 9}, 4, 2, 9},
      {"odd slack truncates", "A", 'A', {5, 6, 20, 9}, 4, 2, 9},
      {"centred full cell", Sjis("あ"), 0x82A0, {10, 10, 22, 9}, 8, 0, 9},
      {"comma at the left", Sjis("、"), 0x8141, {6, 6, 5, 12}, 0, 17, 12},
      {"full stop at the left", Sjis("。"), 0x8142, {6, 6, 5, 12}, 0, 17, 12},
      {"box wider than the cell", "A", 'A', {30, 4, 22, 3}, 0, 0, 3},
      {"level 16 is stored as 15", "A", 'A', {4, 4, 22, 16}, 4, 0, 15},
      {"level 15", "A", 'A', {4, 4, 22, 15}, 4, 0, 15},
      {"second cell", " B", 'B', {4, 6, 20, 9}, 17, 2, 9},
      {"second line", "\\nB", 'B', {4, 6, 20, 9}, 4, 34, 9},
      {"below the baseline", "B", 'B', {4, 6, -2, 9}, 4, 24, 9},
      {"small cell", "\\s<10>B", 'B', {2, 3, 20, 9}, 1, 2, 9},
  };
  for (const Case& c : cases) {
    Canvas t(100, 60);
    t.font.glyphs[c.code] = c.glyph;
    ASSERT_EQ(t.Layout(c.text), 1) << c.label;
    int inside = 0;
    for (i32 y = 0; y < 60; ++y)
      for (i32 x = 0; x < 100; ++x) {
        bool in = x >= c.left && x < c.left + c.glyph.width && y >= c.top && y < c.top + c.glyph.height;
        u8 v = t.canvas.CoverageAt(x, y);
        if (in) {
          inside += v == c.stored;
        } else if (v != 0) {
          ADD_FAILURE() << c.label << ": stray " << int(v) << " at " << x << "," << y;
          y = 60;
          break;
        }
      }
    EXPECT_EQ(inside, c.glyph.width * c.glyph.height) << c.label;
  }
}

// Boxes and pictures reaching past any edge are cut there.
TEST(TextRasterize, ClippingAtEveryEdge) {
  struct Case {
    const char* label;
    i32 w, h, lineAdvance;
    std::string text;
    FakeGlyph glyph;  // the glyph of 'B' (spaces draw nothing)
    i32 visible;      // pixels that stay inside
  } cases[] = {
      {"left, from a negative size", 60, 40, 32, "\\s<-26> B", {20, 6, 20, 9}, 7 * 6},
      {"top, from a high origin", 60, 40, 32, "B", {4, 10, 25, 9}, 4 * 7},
      {"right", 60, 40, 32, "   B", {30, 6, 20, 9}, 21 * 6},
      {"bottom", 60, 40, 10, "\\nB", {4, 20, 2, 9}, 4 * 10},
      {"all four at once", 10, 26, 32, "\\s<-26> B", {40, 60, 40, 9}, 10 * 26},
      {"wholly outside", 60, 40, 32, "\\s<-26>  B", {4, 6, 20, 9}, 0},
  };
  for (const Case& c : cases) {
    Canvas t(c.w, c.h, 26, c.lineAdvance);
    t.font.glyphs['B'] = c.glyph;
    ASSERT_EQ(t.Layout(c.text), 1) << c.label;
    EXPECT_EQ(t.NonZero(), c.visible) << c.label;
    EXPECT_EQ(t.Sum(), c.visible * 9) << c.label;
  }
}

TEST(TextRasterize, LaterCellsReplaceEarlierOnesZerosIncluded) {
  Canvas t(100, 60);
  t.font.glyphs['A'] = FakeGlyph{20, 6, 20, 9};  // columns 0..19
  t.font.glyphs['B'] = FakeGlyph{4, 6, 20, 0};   // columns 17..20, all zero
  ASSERT_EQ(t.Layout("AB"), 1);
  EXPECT_EQ(t.NonZero(), 17 * 6);
  EXPECT_EQ(t.canvas.CoverageAt(16, 2), 9);
  EXPECT_EQ(t.canvas.CoverageAt(17, 2), 0);
  ASSERT_EQ(t.Layout("BA"), 1);  // the other order: A wins where they meet
  EXPECT_EQ(t.NonZero(), 20 * 6);
}

TEST(TextRasterize, BlankEmptyAndFailingGlyphs) {
  Canvas t(200, 60);
  t.font.glyphs[0x20] = FakeGlyph{8, 8, 20, 9};    // boxes the font would give:
  t.font.glyphs[0x8140] = FakeGlyph{8, 8, 20, 9};  // spaces never ask for them
  t.font.glyphs['C'] = FakeGlyph{0, 8, 20, 9};     // an empty box
  t.font.glyphs['D'] = FakeGlyph{8, 8, 20, 9, -1};  // a size that does not hold the rows
  t.font.glyphs['E'] = FakeGlyph{8, 8, 20, 9, 3};   // a few spare bytes: drawn
  t.font.glyphs['F'] = FakeGlyph{8, 0, 20, 9};      // no rows
  ASSERT_EQ(t.Layout(Sjis(" 　CDEF")), 1);
  EXPECT_EQ(t.font.fetched, (std::vector<u16>{'C', 'D', 'E', 'F'}));
  EXPECT_EQ(t.NonZero(), 8 * 8);
  EXPECT_EQ(t.canvas.GetNode(4)->glyph.x, 13 + 26 + 13 + 13);
  EXPECT_EQ(t.canvas.CoverageAt(13 + 26 + 13 + 13 + 2, 2), 9);

  // A font error fails the layout; an empty text then clears the map.
  t.font.failCode = 'E';
  EXPECT_EQ(t.Layout("ABE"), 0);
  EXPECT_EQ(t.Layout(""), 1);
  EXPECT_EQ(t.NonZero(), 0);
  EXPECT_EQ(t.canvas.NodeCount(), 0u);
}

TEST(TextRasterize, PictureGlyphsReplaceTheFontAtTheCellsTopLeft) {
  std::vector<u8> sheet(64 * 28);
  for (i32 y = 0; y < 28; ++y)
    for (i32 x = 0; x < 64; ++x) sheet[y * 64 + x] = static_cast<u8>(x * 4 + y);
  Canvas t;
  PictureGlyph star{0x819A, 28, 28, 64, sheet.data()};
  PictureGlyph other{0x819A, 28, 28, 64, sheet.data() + 28};  // same code later: never used
  ASSERT_EQ(t.canvas.AddPictureGlyph(&star), 1);
  ASSERT_EQ(t.canvas.AddPictureGlyph(&other), 1);
  EXPECT_EQ(t.canvas.AddPictureGlyph(nullptr), 0);
  t.font.glyphs[0x20] = FakeGlyph{0, 0, 0, 0};
  ASSERT_EQ(t.Layout(Sjis("\\n\\n\\n\\n ★")), 1);  // on the fifth line, at x 13
  EXPECT_TRUE(t.font.fetched.empty());
  int matches = 0;
  for (i32 y = 0; y < 28; ++y)
    for (i32 x = 0; x < 28; ++x) matches += t.canvas.CoverageAt(13 + x, 128 + y) == ((x * 4 + y) >> 4);
  EXPECT_EQ(matches, 28 * 28);
  EXPECT_EQ(t.canvas.CoverageAt(12, 128), 0);
  EXPECT_EQ(t.canvas.CoverageAt(41, 128), 0);

  // Cut at the left edge: two columns remain; and at the bottom edge.
  ASSERT_EQ(t.Layout(Sjis("\\s<-26>　★")), 1);
  EXPECT_EQ(t.canvas.GetNode(1)->glyph.x, -26);
  EXPECT_EQ(t.canvas.CoverageAt(0, 27), (26 * 4 + 27) >> 4);
  EXPECT_EQ(t.canvas.CoverageAt(1, 27), (27 * 4 + 27) >> 4);
  EXPECT_EQ(t.canvas.CoverageAt(2, 27), 0);
  Canvas low(100, 26, 26, 32);  // rows 26 and 27 of the picture fall below the map
  ASSERT_EQ(low.canvas.AddPictureGlyph(&star), 1);
  ASSERT_EQ(low.Layout(Sjis("★")), 1);
  EXPECT_EQ(low.canvas.CoverageAt(27, 25), (27 * 4 + 25) >> 4);
}

TEST(TextCanvasLife, CreateReleaseAndFonts) {
  TextCanvas canvas;
  EXPECT_FALSE(canvas.Ready());
  EXPECT_EQ(canvas.lineAdvance, -1);
  std::string face = Sjis("ＭＳ ゴシック");
  FontSpec spec{face.c_str(), 26, 32};
  EXPECT_EQ(canvas.SetFont(&spec), 0);  // no canvas yet
  EXPECT_EQ(canvas.Layout("A"), 0);
  EXPECT_EQ(canvas.Create(nullptr, 0, 10, &spec), 0);
  EXPECT_EQ(canvas.Create(nullptr, 10, -1, &spec), 0);
  EXPECT_EQ(canvas.Create(nullptr, 1 << 16, 1 << 16, &spec), 0);
  ASSERT_EQ(canvas.Create(nullptr, 780, 160, &spec), 1);
  EXPECT_EQ(canvas.SetFont(nullptr), 0);
  EXPECT_EQ(canvas.fontHeight, 26);
  EXPECT_EQ(canvas.lineAdvance, 32);
  static const u8 kOpaque = 255;
  PictureGlyph star{0x819A, 1, 1, 1, &kOpaque};
  canvas.AddPictureGlyph(&star);
  ASSERT_EQ(canvas.Layout(Sjis("漢字かな").c_str()), 1);
  EXPECT_EQ(canvas.NodeCount(), 4u);
  // Creating again drops the layout and the picture glyphs.
  spec.lineAdvance = -5;
  ASSERT_EQ(canvas.Create(nullptr, 320, 64, &spec), 1);
  EXPECT_EQ(canvas.NodeCount(), 0u);
  EXPECT_TRUE(canvas.pictureGlyphs.empty());
  ASSERT_EQ(canvas.Layout("A\\nB"), 1);
  EXPECT_EQ(canvas.GetNode(1)->glyph.y, 26);  // a negative line advance means the height
  canvas.Release();
  EXPECT_FALSE(canvas.Ready());
  EXPECT_EQ(canvas.fontHeight, 0);
  EXPECT_EQ(canvas.lineAdvance, -1);
  EXPECT_EQ(canvas.width, 0);
  EXPECT_EQ(canvas.NodeCount(), 0u);
}

}  // namespace

namespace {

// Extent of the nonzero pixels of the map inside [x0, x1) x [0, height) and
// the count of full ones.
struct Ink {
  i32 left = INT32_MAX, right = -1, top = INT32_MAX, bottom = -1;
  int full = 0;
};
Ink InkOf(const TextCanvas& c, i32 x0, i32 x1) {
  Ink ink;
  for (i32 y = 0; y < c.height; ++y)
    for (i32 x = x0; x < x1; ++x) {
      u8 v = c.CoverageAt(x, y);
      if (!v) continue;
      ink.left = std::min(ink.left, x);
      ink.right = std::max(ink.right, x);
      ink.top = std::min(ink.top, y);
      ink.bottom = std::max(ink.bottom, y);
      ink.full += v == 15;
    }
  return ink;
}

}  // namespace

// Strokes of known shape in the installed Gothic face at the message window's
// 26-pixel cells: a horizontal bar across the middle, a square ring, and a
// vertical bar down the middle of its cell, each centred in its own cell.
TEST(TextRasterize, RealGlyphStrokesLandWhereTheirShapesSay) {
  TextCanvas canvas;
  std::string face = Sjis("ＭＳ ゴシック");
  FontSpec spec{face.c_str(), 26, 32};
  ASSERT_EQ(canvas.Create(nullptr, 120, 30, &spec), 1);
  ASSERT_EQ(canvas.Layout(Sjis("一口｜").c_str()), 1);

  const Ink one = InkOf(canvas, 0, 26);  // 一
  EXPECT_LE(one.bottom - one.top, 2) << "a bar two or three rows thick";
  EXPECT_GE(one.top, 8);
  EXPECT_LE(one.bottom, 14);
  EXPECT_LE(one.left, 5);
  EXPECT_GE(one.right, 20);
  EXPECT_LE(std::abs(one.left - (25 - one.right)), 2) << "centred";
  EXPECT_GE(one.full, 2 * 16);

  const Ink ring = InkOf(canvas, 26, 52);  // 口
  EXPECT_GE(ring.bottom - ring.top, 12);
  EXPECT_GE(ring.right - ring.left, 12);
  EXPECT_LE(std::abs((ring.left - 26) - (51 - ring.right)), 2) << "centred";
  int inside = 0;
  for (i32 y = ring.top + 3; y <= ring.bottom - 3; ++y)
    for (i32 x = ring.left + 3; x <= ring.right - 3; ++x) inside += canvas.CoverageAt(x, y);
  EXPECT_EQ(inside, 0) << "the ring is hollow";
  int topEdge = 0, leftEdge = 0;
  for (i32 x = ring.left; x <= ring.right; ++x) topEdge += canvas.CoverageAt(x, ring.top) == 15;
  for (i32 y = ring.top; y <= ring.bottom; ++y)
    leftEdge += canvas.CoverageAt(ring.left, y) == 15 || canvas.CoverageAt(ring.left + 1, y) == 15;
  EXPECT_GE(topEdge, 12);
  EXPECT_GE(leftEdge, 12);

  const Ink bar = InkOf(canvas, 52, 78);  // ｜
  EXPECT_LE(bar.right - bar.left, 2) << "a bar two or three columns wide";
  EXPECT_NEAR((bar.left + bar.right) / 2.0, 52 + 12.5, 1.5) << "down the middle of its cell";
  EXPECT_LE(bar.top, 2);
  EXPECT_GE(bar.bottom, 21);
  EXPECT_LE(bar.bottom, 25) << "inside the cell";
}
