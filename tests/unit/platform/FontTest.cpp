// The platform font layer against the installed IPA Gothic faces.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/Codepage.h"
#include "platform/Font.h"

namespace {

std::string Sjis(const char* utf8) { return plat::Utf8ToCp932(utf8); }

// A two-byte string packs its lead byte into the high half and its trail byte into the low half,
// so あ (0x82 0xA0) gives 0x82A0. Any other length gives the first byte alone, and an empty string
// gives 0.
u16 CodeOf(const char* utf8) {
  std::string s = Sjis(utf8);
  // The casts to u8 come before the shift and the OR because char may be signed: a trail byte of
  // 0xA0 would otherwise extend its sign and overwrite the lead byte.
  return s.size() == 2 ? static_cast<u16>(static_cast<u8>(s[0]) << 8 | static_cast<u8>(s[1]))
                       : static_cast<u16>(static_cast<u8>(s[0]));
}

// Lets unique_ptr release the font at the end of its scope, also when a failed ASSERT returns from
// the test early. unique_ptr does not run the deleter on a null pointer.
struct FontDeleter {
  void operator()(plat::Font* f) const { plat::FontRelease(f); }
};
using FontPtr = std::unique_ptr<plat::Font, FontDeleter>;

// The name must already be in code page 932, so UTF-8 literals go through Sjis first, while names
// from the enumeration are passed as they are.
FontPtr Make(const std::string& faceCp932, i32 height) {
  return FontPtr(plat::FontCreate(faceCp932.c_str(), height));
}

TEST(FontFaces, WindowsAndUnknownNamesResolveToJapaneseFaces) {
  ASSERT_TRUE(plat::FontHasJapaneseFace()) << "install fonts-ipafont-gothic";
  struct Case {
    const char* faceUtf8;
    const char* family;  // as installed on the build machines
  } cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"}, {"MS Gothic", "IPAGothic"},        {"ms  gothic", "IPAGothic"},
      {"ＭＳ Ｐゴシック", "IPAPGothic"}, {"MS PGothic", "IPAPGothic"},    {"MS UI Gothic", "IPAPGothic"},
      {"IPAPGothic", "IPAPGothic"},  {"IPAゴシック", "IPAGothic"},       {"", "IPAGothic"},
      {"NoSuchFace", "IPAGothic"},   {"DejaVu Sans", "IPAGothic"},  // no Japanese coverage: not taken
  };
  for (const Case& c : cases) {
    FontPtr font = Make(Sjis(c.faceUtf8), 26);
    // A fatal check, because the next line hands the pointer on.
    ASSERT_TRUE(font) << c.faceUtf8;
    EXPECT_EQ(plat::FontFamilyName(font.get()), c.family) << c.faceUtf8;
  }
  // Mincho faces become a Japanese face of some kind when no Mincho is installed.
  for (const char* mincho : {"ＭＳ 明朝", "MS Mincho", "ＭＳ Ｐ明朝"}) {
    FontPtr font = Make(Sjis(mincho), 26);
    ASSERT_TRUE(font) << mincho;
    plat::GlyphBitmap g;
    ASSERT_EQ(plat::FontGetGlyph(font.get(), CodeOf("漢"), &g), 1);
    // No family name is compared for Mincho, as the result depends on what is installed; a kanji
    // with pixels is enough to show Japanese coverage.
    EXPECT_GT(g.size, 0u) << mincho << " has no kanji";
  }
  FontPtr null(plat::FontCreate(nullptr, 26));
  EXPECT_TRUE(null);
}

TEST(FontMetrics, HeightIsTheCellAndAscentComesFromTheWindowsMetrics) {
  // IPA Gothic: usWinAscent 1802, usWinDescent 401; ascent = round(1802 * h / 2203).
  struct Case {
    i32 height;
    i32 ascent;
  } cases[] = {{12, 10}, {18, 15}, {24, 20}, {26, 21}, {100, 82}};
  // For height 26, 1802 * 26 / 2203 is 21.27, which rounds to 21, and the descent must be the
  // remaining 5. Checking the sum catches an ascent and descent that are rounded apart and miss
  // the cell by a pixel.
  for (const Case& c : cases) {
    FontPtr font = Make(Sjis("ＭＳ ゴシック"), c.height);
    plat::FontMetrics m;
    ASSERT_EQ(plat::FontGetMetrics(font.get(), &m), 1);
    EXPECT_EQ(m.height, c.height);
    EXPECT_EQ(m.ascent, c.ascent) << c.height;
    EXPECT_EQ(m.ascent + m.descent, c.height);
  }
}

TEST(FontGlyphs, KanaAndKanjiHaveSeventeenLevelsInsideTheCell) {
  for (i32 height : {12, 26, 52}) {
    FontPtr font = Make(Sjis("ＭＳ ゴシック"), height);
    plat::FontMetrics m;
    plat::FontGetMetrics(font.get(), &m);
    for (const char* ch : {"あ", "漢"}) {
      plat::GlyphBitmap g;
      ASSERT_EQ(plat::FontGetGlyph(font.get(), CodeOf(ch), &g), 1);
      ASSERT_GT(g.size, 0u) << ch;
      // Rows are padded to a multiple of four bytes: a box 21 pixels wide needs a pitch of at
      // least 24.
      EXPECT_EQ(g.pitch % 4, 0);
      EXPECT_GE(g.pitch, g.boxWidth);
      EXPECT_EQ(g.size, static_cast<u32>(g.pitch * g.boxHeight));
      // The box lies inside the cell: below the cell top, above its bottom.
      EXPECT_GE(m.ascent - g.originY, 0) << ch << " " << height;
      // originY is the height of the box's top above the baseline, so ascent minus originY is the
      // box's first row in the cell. With ascent 21, originY 20 and a box of 23 rows, it starts at
      // row 1 and ends at 24, within a cell of 26.
      EXPECT_LE(m.ascent - g.originY + g.boxHeight, height) << ch << " " << height;
      // The factor of ten keeps the 60 percent limit in integers: at height 26 the box needs 16
      // rows, since 160 reaches 156 and 150 does not.
      EXPECT_GE(g.boxHeight * 10, height * 6) << ch << " " << height;  // a full-size character
      EXPECT_LE(g.boxWidth, height);
      // At height 26 the integer division gives 24, from 24.17; the tolerance of one allows for
      // another rounding.
      EXPECT_NEAR(g.advance, height * 2048 / 2203, 1);  // full width = the em
      int maxLevel = 0;
      int partial = 0;
      bool blankColumnsOnly = true;
      for (u32 i = 0; i < g.size; ++i) {
        maxLevel = std::max<int>(maxLevel, g.bits[i]);
        partial += g.bits[i] > 0 && g.bits[i] < 12;
        // i % pitch is the column within the row, so columns from boxWidth up to the pitch are
        // padding.
        if (static_cast<i32>(i % g.pitch) >= g.boxWidth && g.bits[i] != 0) blankColumnsOnly = false;
      }
      EXPECT_LE(maxLevel, 16);
      EXPECT_GE(maxLevel, 14) << ch << ": strokes reach (nearly) full coverage";
      EXPECT_GT(partial, 0) << ch << ": edges are grey";
      EXPECT_TRUE(blankColumnsOnly) << "row padding must be empty";
    }
  }
}

TEST(FontGlyphs, BlankAndUnconvertibleCodesGiveEmptyGlyphs) {
  FontPtr font = Make(Sjis("ＭＳ ゴシック"), 26);
  struct Case {
    u16 code;
    bool hasAdvance;
  } cases[] = {
      {0xFD40, false},  // no character in code page 932
      {0x0000, false}, {0x000A, false}, {0x001B, false}, {0x007F, false},
      {0x0020, true},   {0x8140, true},  // half- and full-width space
      {0x81FF, false},                   // trail byte out of range
  };
  for (const Case& c : cases) {
    plat::GlyphBitmap g;
    // A value the call has to overwrite, so that a size of 0 below cannot be left over from the
    // initial state.
    g.size = 99;
    ASSERT_EQ(plat::FontGetGlyph(font.get(), c.code, &g), 1) << std::hex << c.code;
    EXPECT_EQ(g.size, 0u) << std::hex << c.code;
    EXPECT_EQ(g.bits, nullptr);
    EXPECT_EQ(g.boxWidth, 0);
    // Compares two truth values, so the table checks both directions: a space has no pixels but
    // moves the pen, while the other codes must not move it.
    EXPECT_EQ(g.advance > 0, c.hasAdvance) << std::hex << c.code;
  }
}

TEST(FontText, WidthsAndDrawingUseTheSameGlyphs) {
  FontPtr font = Make(Sjis("ＭＳ ゴシック"), 18);
  i32 wide = plat::FontCharWidth(font.get(), CodeOf("あ"));
  i32 narrow = plat::FontCharWidth(font.get(), 'A');
  EXPECT_GT(wide, 0);
  // The tolerance covers widths rounded separately: 8 and 17 would still pass as half and full.
  EXPECT_NEAR(narrow * 2, wide, 1);  // a fixed-pitch face: half and full width
  std::string text = Sjis("Aあ漢");
  EXPECT_EQ(plat::FontTextWidth(font.get(), text.data(), text.size()), narrow + 2 * wide);
  // Drops the trail byte of 漢, so its lead byte stands alone at the end and must add no width.
  std::string cut = text.substr(0, text.size() - 1);  // a lead byte without trail ends the text
  EXPECT_EQ(plat::FontTextWidth(font.get(), cut.data(), cut.size()), narrow + wide);

  plat::Bitmap* bitmap = plat::BitmapCreate(80, 24);
  ASSERT_TRUE(bitmap);
  // The colour bytes start black and the top byte holds a marker, so the scan below can tell drawn
  // pixels from untouched ones and notice a changed fourth byte.
  for (i32 i = 0; i < 80 * 24; ++i) bitmap->bits[i] = 0xAA000000u;
  EXPECT_EQ(plat::FontDrawText(bitmap, font.get(), 2, 3, text.data(), text.size(), 0xFFFFFF), 2 + narrow + 2 * wide);
  int white = 0;
  int grey = 0;
  bool fourthByteKept = true;
  for (i32 y = 0; y < 24; ++y)
    for (i32 x = 0; x < 80; ++x) {
      u32 p = bitmap->bits[y * 80 + x];
      // All three channels must be nearly full to count as white; what is neither white nor black
      // is counted as a grey edge.
      if ((p & 0xFF) >= 0xE0 && (p >> 8 & 0xFF) >= 0xE0 && (p >> 16 & 0xFF) >= 0xE0) ++white;
      else if ((p & 0xFFFFFF) != 0) ++grey;
      if (p >> 24 != 0xAA) fourthByteKept = false;
      // Left of the starting pen position and above the cell's top nothing may be drawn.
      if (x < 2 || y < 3) {
        EXPECT_EQ(p & 0xFFFFFF, 0u) << x << "," << y;
      }
    }
  EXPECT_GT(white, 30);
  EXPECT_GT(grey, 10);
  EXPECT_TRUE(fourthByteKept);
  // Off every edge: clipped, no crash, the pen still advances.
  EXPECT_EQ(plat::FontDrawText(bitmap, font.get(), -30, -10, text.data(), text.size(), 0xFF), -30 + narrow + 2 * wide);
  plat::FontDrawText(bitmap, font.get(), 70, 20, text.data(), text.size(), 0xFF);
  // The bitmap has no owner that frees it, so checks between its creation and this line should
  // stay non-fatal: an ASSERT that returns early would skip the release.
  plat::BitmapRelease(bitmap);
}

TEST(FontFaces, EnumerationListsJapaneseFamiliesOnceWithTheirPitch) {
  std::vector<plat::FontFaceInfo> faces = plat::FontEnumerateJapanese();
  auto find = [&](const char* utf8) {
    std::string name = Sjis(utf8);
    // The iterator points into faces, which must therefore stay unchanged while the results are in
    // use.
    return std::find_if(faces.begin(), faces.end(), [&](const plat::FontFaceInfo& f) { return f.name == name; });
  };
  auto gothic = find("IPAゴシック");
  auto pgothic = find("IPA Pゴシック");
  ASSERT_NE(gothic, faces.end());
  ASSERT_NE(pgothic, faces.end());
  EXPECT_TRUE(gothic->fixedPitch);
  EXPECT_FALSE(pgothic->fixedPitch);
  EXPECT_EQ(std::count_if(faces.begin(), faces.end(), [&](const plat::FontFaceInfo& f) { return f.name == gothic->name; }), 1);
  for (const plat::FontFaceInfo& f : faces) {
    FontPtr font = Make(f.name, 20);  // every listed name resolves back to itself
    EXPECT_TRUE(font);
    // Both sides are truth values: only the listed Gothic name may lead to IPAGothic, so another
    // listed family that fell back to it would fail here.
    EXPECT_EQ(plat::FontFamilyName(font.get()) == "IPAGothic", f.name == gothic->name) << plat::Cp932ToUtf8(f.name);
  }
}

TEST(FontFaces, AFaceNameLeadsToTheListedNameOfTheFaceItDrawsWith) {
  struct Case {
    const char* faceUtf8;
    const char* listedUtf8;  // as installed on the build machines; "" not listed
  } cases[] = {
      {"ＭＳ ゴシック", "IPAゴシック"}, {"MS Gothic", "IPAゴシック"}, {"IPAGothic", "IPAゴシック"},
      {"IPAゴシック", "IPAゴシック"},   {"", "IPAゴシック"},          {"NoSuchFace", "IPAゴシック"},
      {"IPAPGothic", ""},  // proportional: the dialog does not list it
  };
  const std::vector<std::string> list = plat::FontListFixedJapanese();
  for (const Case& c : cases) {
    const std::string listed = plat::FontListedFaceFor(Sjis(c.faceUtf8).c_str());
    EXPECT_EQ(listed, Sjis(c.listedUtf8)) << c.faceUtf8;
    // A name that is not empty must match an entry of the dialog's list byte for byte.
    if (!listed.empty()) EXPECT_NE(std::find(list.begin(), list.end(), listed), list.end()) << c.faceUtf8;
  }
  EXPECT_EQ(plat::FontListedFaceFor(nullptr), Sjis("IPAゴシック"));
}

}  // namespace
