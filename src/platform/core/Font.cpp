// Fonts through FreeType: faces sized by their line cell, grey glyphs with 17
// levels, metrics, widths and a plain text draw. Every sized face and every
// glyph rendered is kept for the life of the process.
#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>

#include "platform/Codepage.h"
#include "platform/core/FontMatch.h"

namespace plat {
namespace {

// Turns code page 932 text into grey glyphs, widths and blended pixels. FontCreate has the face
// name matched to a font file, opens and sizes that file once per path, index and cell height, and
// returns a small handle to the shared face. Glyph requests, measuring and drawing go through
// Lookup, which renders a code on first use and answers from the cache afterwards. One lock covers
// FreeType, the faces, their glyphs and the calls into fontmatch; the public functions take it and
// the helpers expect it to be held.
struct CachedGlyph {
  std::unique_ptr<u8[]> bits;
  GlyphBitmap glyph;
};

// One face file at one cell height.
struct SizedFace {
  FT_Face face = nullptr;
  std::string path;
  std::string family;
  FontMetrics metrics;
  // Elements of an unordered_map stay where they are when it grows, so the pointers Lookup hands
  // out remain valid.
  std::unordered_map<u16, CachedGlyph> glyphs;
};

struct FontSystem {
  std::mutex lock;
  FT_Library library = nullptr;
  // Set before the first attempt, so a failed FreeType start is not repeated for each font.
  bool libraryTried = false;
  std::map<std::tuple<std::string, int, i32>, std::unique_ptr<SizedFace>> faces;
};

FontSystem& System() {
  static FontSystem* system = new FontSystem;  // never destroyed: glyph pointers outlive every caller
  return *system;
}

// Ascent and descent in font units: the OS/2 Windows metrics, else the
// horizontal header, else the bounding box.
void CellUnits(FT_Face face, i64* ascent, i64* descent) {
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  // FreeType marks a missing OS/2 table with version 0xFFFF. A zero sum is skipped too, since it
  // would give a cell without height.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    *ascent = os2->usWinAscent;
    *descent = os2->usWinDescent;
    return;
  }
  auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  // Descender is negative below the baseline, while the result counts downwards as positive, hence
  // the subtraction here and the sign change below.
  if (hhea && hhea->Ascender - hhea->Descender > 0) {
    *ascent = hhea->Ascender;
    *descent = -hhea->Descender;
    return;
  }
  *ascent = std::max<i64>(face->bbox.yMax, 1);
  *descent = std::max<i64>(-face->bbox.yMin, 0);
}

// Sizes the face so that its cell scales to cellHeight pixels.
bool SizeFace(SizedFace* sized, i32 cellHeight) {
  FT_Face face = sized->face;
  i64 ascent = 0;
  i64 descent = 0;
  CellUnits(face, &ascent, &descent);
  i64 units = std::max<i64>(ascent + descent, 1);
  i64 em = std::max<i64>(face->units_per_EM, 1);
  FT_Size_RequestRec request = {};
  request.type = FT_SIZE_REQUEST_TYPE_NOMINAL;
  // The nominal request sizes the em square, not the cell, so the cell height is scaled by em over
  // cell units, in 1/64 pixels. With em 2048, ascent 2048, descent 512 and a cell of 20, this is
  // (20 * 2048 * 64 + 1280) / 2560 = 1024, an em of 16 pixels. The floor of 64 is one pixel.
  request.height = static_cast<FT_Long>(std::max<i64>((cellHeight * em * 64 + units / 2) / units, 64));
  if (FT_Request_Size(face, &request) != 0) return false;
  FontMetrics& m = sized->metrics;
  m.height = cellHeight;
  // The same numbers give an ascent of 16. The descent is the remainder, 4, so the two add up to
  // the cell height whatever the rounding did.
  m.ascent = static_cast<i32>(std::min<i64>((ascent * cellHeight + units / 2) / units, cellHeight));
  m.descent = cellHeight - m.ascent;
  // x_scale is 16.16 fixed point, so dividing by 65536 leaves 1/64 pixels; adding 32 and shifting
  // by 6 rounds to whole pixels.
  i64 maxAdvance = face->max_advance_width * static_cast<i64>(face->size->metrics.x_scale) / 65536;
  m.maxWidth = static_cast<i32>((maxAdvance + 32) >> 6);
  FT_UInt x = FT_Get_Char_Index(face, 'x');
  // Half the widest advance stands in when the face has no 'x' or it fails to load.
  m.averageWidth = m.maxWidth / 2;
  if (x && FT_Load_Glyph(face, x, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) == 0)
    m.averageWidth = static_cast<i32>((face->glyph->advance.x + 32) >> 6);
  return true;
}

SizedFace* OpenSized(FontSystem& sys, const fontmatch::FaceFile& file, i32 cellHeight) {
  auto key = std::make_tuple(file.path, file.index, cellHeight);
  auto it = sys.faces.find(key);
  // The height is part of the key, so one file used at two sizes is opened twice and neither use
  // disturbs the other's FreeType size.
  if (it != sys.faces.end()) return it->second.get();
  auto sized = std::make_unique<SizedFace>();
  if (FT_New_Face(sys.library, file.path.c_str(), file.index, &sized->face) != 0) return nullptr;
  // Render asks for glyphs by Unicode value, which needs the Unicode character map selected.
  FT_Select_Charmap(sized->face, FT_ENCODING_UNICODE);
  sized->path = file.path;
  sized->family = file.family;
  if (!SizeFace(sized.get(), cellHeight)) {
    FT_Done_Face(sized->face);
    return nullptr;
  }
  SizedFace* raw = sized.get();
  sys.faces.emplace(key, std::move(sized));
  return raw;
}

// 0x8140 is the ideographic space. Render sends control codes away before asking this, so there it
// picks out the two spaces, which keep their advance but get no bits.
bool IsBlank(u16 code) { return code < 0x20 || code == 0x7F || code == 0x20 || code == 0x8140; }

// Renders one glyph into the cache entry; false on a FreeType error.
bool Render(SizedFace* sized, u16 code, CachedGlyph* out) {
  out->glyph = GlyphBitmap{};
  u32 cp = Cp932CodeToUnicode(code);
  // Control codes and codes without a Unicode value succeed with a default glyph, so they are
  // cached instead of being tried again.
  if (cp == 0 || code < 0x20 || code == 0x7F) return true;
  FT_Face face = sized->face;
  if (FT_Load_Char(face, cp, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) != 0) return false;
  out->glyph.advance = static_cast<i32>((face->glyph->advance.x + 32) >> 6);
  if (IsBlank(code)) return true;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = face->glyph->bitmap;
  if (bm.width == 0 || bm.rows == 0 || bm.pixel_mode != FT_PIXEL_MODE_GRAY) return true;
  i32 width = static_cast<i32>(bm.width);
  i32 rows = static_cast<i32>(bm.rows);
  // Rows are padded to a multiple of 4 bytes: a width of 5 gives a pitch of 8.
  i32 pitch = (width + 3) & ~3;
  out->bits = std::make_unique<u8[]>(static_cast<size_t>(pitch) * rows);
  i32 grays = std::max(bm.num_grays - 1, 1);
  bool ink = false;
  for (i32 r = 0; r < rows; ++r) {
    // FreeType's pitch can be negative for bitmaps stored bottom-up, so the row offset is computed
    // signed.
    const u8* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    u8* dst = out->bits.get() + static_cast<size_t>(r) * pitch;
    for (i32 c = 0; c < width; ++c) {
      // Scales coverage to 0..16 with rounding. With 256 greys, 255 becomes 16 and 128 becomes
      // (2048 + 127) / 255 = 8.
      dst[c] = static_cast<u8>((src[c] * 16 + grays / 2) / grays);
      ink = ink || dst[c] != 0;
    }
    std::fill(dst + width, dst + pitch, 0);
  }
  // Very faint glyphs can round to 0 everywhere; they are kept like a space, with an advance and
  // no bits.
  if (!ink) {
    out->bits.reset();
    return true;
  }
  GlyphBitmap& g = out->glyph;
  // Points into the array that out->bits owns. Moving the entry into the cache moves the
  // ownership, not the array, so the pointer holds.
  g.bits = out->bits.get();
  g.pitch = pitch;
  g.boxWidth = width;
  g.boxHeight = rows;
  g.size = static_cast<u32>(pitch) * static_cast<u32>(rows);
  g.originX = face->glyph->bitmap_left;
  g.originY = face->glyph->bitmap_top;
  return true;
}

// The cached glyph of a code; null on a FreeType error. Caller holds the lock.
const GlyphBitmap* Lookup(SizedFace* sized, u16 code) {
  auto it = sized->glyphs.find(code);
  if (it != sized->glyphs.end()) return &it->second.glyph;
  CachedGlyph entry;
  // A failure is not cached, so the next request for this code tries again.
  if (!Render(sized, code, &entry)) return nullptr;
  return &sized->glyphs.emplace(code, std::move(entry)).first->second.glyph;
}

// Next character of a code page 932 text; false at the end (a lead byte
// without its trail ends the text).
bool NextCode(const char* text, size_t length, size_t* i, u16* code) {
  if (*i >= length) return false;
  u8 b = static_cast<u8>(text[*i]);
  if (IsCp932Lead(b)) {
    // A NUL as trail byte also ends the text. A NUL standing alone does not: it comes back as code
    // 0, and length decides where the text stops.
    if (*i + 1 >= length || text[*i + 1] == 0) return false;
    *code = static_cast<u16>(b << 8 | static_cast<u8>(text[*i + 1]));
    *i += 2;
    return true;
  }
  *code = b;
  *i += 1;
  return true;
}

void BlendGlyph(Bitmap* bitmap, const GlyphBitmap& g, i64 left, i64 top, u32 colour) {
  const u32 cb = colour & 0xFF, cg = colour >> 8 & 0xFF, cr = colour >> 16 & 0xFF;
  for (i32 r = 0; r < g.boxHeight; ++r) {
    // Positions are 64-bit so that text far outside the bitmap cannot overflow before it is
    // clipped.
    i64 y = top + r;
    if (y < 0 || y >= bitmap->height) continue;
    const u8* src = g.bits + static_cast<size_t>(r) * g.pitch;
    u32* row = bitmap->bits + static_cast<size_t>(y) * bitmap->width;
    for (i32 c = 0; c < g.boxWidth; ++c) {
      i64 x = left + c;
      u32 l = src[c];
      if (l == 0 || x < 0 || x >= bitmap->width) continue;
      u32 p = row[x];
      // Level 16 gives the pure colour and lower levels mix in the old pixel: 255 over 0 at level
      // 8 is 2040 >> 4 = 127. The pixel's top byte is carried over unchanged.
      u32 b = (cb * l + (p & 0xFF) * (16 - l)) >> 4;
      u32 gg = (cg * l + (p >> 8 & 0xFF) * (16 - l)) >> 4;
      u32 rr = (cr * l + (p >> 16 & 0xFF) * (16 - l)) >> 4;
      row[x] = (p & 0xFF000000u) | rr << 16 | gg << 8 | b;
    }
  }
}

}  // namespace

// A handle only. Fonts with the same file and height share one SizedFace, which none of them owns.
struct Font {
  SizedFace* sized = nullptr;
};

Font* FontCreate(const char* faceCp932, i32 cellHeight) {
  FontSystem& sys = System();
  std::lock_guard<std::mutex> guard(sys.lock);
  if (!sys.libraryTried) {
    sys.libraryTried = true;
    if (FT_Init_FreeType(&sys.library) != 0) sys.library = nullptr;
  }
  if (!sys.library) return nullptr;
  cellHeight = std::clamp<i32>(cellHeight, 1, 4096);
  fontmatch::FaceFile file = fontmatch::Resolve(faceCp932 ? Cp932ToUtf8(faceCp932) : std::string());
  SizedFace* sized = file.path.empty() ? nullptr : OpenSized(sys, file, cellHeight);
  // If the matched file cannot be opened, the default face is tried, unless it is the same file
  // that has just failed.
  if (!sized && file.path != fontmatch::Resolve("").path) {
    file = fontmatch::Resolve("");
    if (!file.path.empty()) sized = OpenSized(sys, file, cellHeight);
  }
  if (!sized) return nullptr;
  return new Font{sized};
}

// Frees the handle and leaves the face and its glyphs cached, so glyph bits obtained earlier stay
// readable.
void FontRelease(Font* font) { delete font; }

std::string FontFamilyName(const Font* font) { return font ? font->sized->family : std::string(); }
std::string FontFilePath(const Font* font) { return font ? font->sized->path : std::string(); }

// Takes no lock because SizeFace fills the metrics before the face is shared and nothing here
// changes them later.
int FontGetMetrics(const Font* font, FontMetrics* metrics) {
  if (!font || !metrics) return 0;
  *metrics = font->sized->metrics;
  return 1;
}

// The caller gets a copy of the record, but its bits still point into the cache and must not be
// freed.
int FontGetGlyph(Font* font, u16 code, GlyphBitmap* glyph) {
  if (!font || !glyph) return 0;
  std::lock_guard<std::mutex> guard(System().lock);
  const GlyphBitmap* g = Lookup(font->sized, code);
  if (!g) return 0;
  *glyph = *g;
  return 1;
}

i32 FontCharWidth(Font* font, u16 code) {
  GlyphBitmap g;
  return FontGetGlyph(font, code, &g) ? g.advance : 0;
}

i32 FontTextWidth(Font* font, const char* text, size_t length) {
  if (!font || !text) return 0;
  std::lock_guard<std::mutex> guard(System().lock);
  i64 width = 0;
  size_t i = 0;
  u16 code = 0;
  while (NextCode(text, length, &i, &code)) {
    const GlyphBitmap* g = Lookup(font->sized, code);
    if (g) width += g->advance;
  }
  // Summed in 64 bits and capped, so an extremely long text cannot wrap to a negative width.
  return static_cast<i32>(std::min<i64>(width, INT32_MAX));
}

i32 FontDrawText(Bitmap* bitmap, Font* font, i32 x, i32 y, const char* text, size_t length, u32 colour) {
  if (!bitmap || !bitmap->bits || !font || !text) return x;
  std::lock_guard<std::mutex> guard(System().lock);
  i64 pen = x;
  // y is the top of the cell; glyph tops are measured upwards from the baseline, which lies one
  // ascent below it.
  i64 baseline = static_cast<i64>(y) + font->sized->metrics.ascent;
  size_t i = 0;
  u16 code = 0;
  while (NextCode(text, length, &i, &code)) {
    const GlyphBitmap* g = Lookup(font->sized, code);
    if (!g) continue;
    if (g->bits) BlendGlyph(bitmap, *g, pen + g->originX, baseline - g->originY, colour);
    pen += g->advance;
  }
  // Returns the pen position after the text, so a caller can continue the line from there.
  // Unusable arguments return x unchanged.
  return static_cast<i32>(std::clamp<i64>(pen, INT32_MIN, INT32_MAX));
}

std::vector<FontFaceInfo> FontEnumerateJapanese() {
  // fontmatch keeps its caches in plain statics, so this lock protects them as well.
  std::lock_guard<std::mutex> guard(System().lock);
  return fontmatch::EnumerateJapanese();
}

std::vector<std::string> FontListFixedJapanese() {
  std::lock_guard<std::mutex> guard(System().lock);
  return FilterFixedJapaneseFaces(fontmatch::ListFaceCandidates());
}

std::string FontListedFaceFor(const char* faceCp932) {
  std::lock_guard<std::mutex> guard(System().lock);
  const fontmatch::FaceFile file = fontmatch::Resolve(faceCp932 ? Cp932ToUtf8(faceCp932) : std::string());
  if (file.path.empty()) return {};
  // The match names the family by one of its names, the list by its
  // Japanese one where it has it: the family's candidates under either name.
  std::vector<FontFaceCandidate> candidates = fontmatch::ListFaceCandidates();
  std::erase_if(candidates, [&](const FontFaceCandidate& c) {
    return c.family != file.family && c.japaneseName != file.family;
  });
  std::vector<std::string> listed = FilterFixedJapaneseFaces(candidates);
  // Empty when no face of the family is fixed pitch, scalable, Japanese and nameable within the
  // list's limits.
  return listed.empty() ? std::string() : listed.front();
}

bool FontHasJapaneseFace() {
  std::lock_guard<std::mutex> guard(System().lock);
  return fontmatch::HasJapaneseFace();
}

}  // namespace plat
