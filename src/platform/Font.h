// Fonts: faces found by name through fontconfig, glyphs and metrics from
// FreeType. Names and text are code page 932 bytes.
//
// The height given to FontCreate is the height of a line cell (ascent plus
// descent) in pixels, not the em size. Windows Japanese face names ("ＭＳ
// ゴシック", "MS Mincho", ...) are mapped to installed Japanese faces of the same
// kind; an unknown or empty name falls back to a Japanese Gothic face.
//
// Faces and glyphs are cached for the life of the process (per face, height
// and character code), so creating the same font again is cheap and a glyph
// is rendered once. Every call takes one lock; glyph pointers stay valid
// until the process ends.
#pragma once
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Types.h"

namespace plat {

struct Font;

// Never null while any font is installed; null only when fontconfig finds
// no usable font file at all. A height below 1 is taken as 1. Without an
// installed Japanese face a warning is printed once and another face is used.
Font* FontCreate(const char* faceCp932, i32 cellHeight);
void FontRelease(Font* font);

// The family that FontCreate resolved, in UTF-8 (for logs and tests).
std::string FontFamilyName(const Font* font);
// The file behind the font (for logs and tests).
std::string FontFilePath(const Font* font);

struct FontMetrics {
  i32 height = 0;        // the cell height asked for
  i32 ascent = 0;        // top of the cell down to the baseline
  i32 descent = 0;       // height - ascent
  i32 averageWidth = 0;  // advance of 'x'
  i32 maxWidth = 0;      // the widest advance the face declares
};
int FontGetMetrics(const Font* font, FontMetrics* metrics);

// A grey glyph: levels 0 (empty) .. 16 (fully covered), rows top-down, each
// row `pitch` bytes (a multiple of 4, at least boxWidth), size = pitch *
// boxHeight bytes. An empty glyph (space, control byte, a code that does not
// convert, an outline without ink) has size 0, a 0 x 0 box and no bits.
struct GlyphBitmap {
  const u8* bits = nullptr;
  u32 size = 0;
  i32 pitch = 0;
  i32 boxWidth = 0;
  i32 boxHeight = 0;
  i32 originX = 0;  // pen position to the box's left column
  i32 originY = 0;  // baseline up to the box's top row
  i32 advance = 0;  // pen advance of the character
};

// Code: a single byte (< 0x100) or lead << 8 | trail. 1 with the glyph
// (possibly empty); 0 only when the font engine reports an error.
int FontGetGlyph(Font* font, u16 code, GlyphBitmap* glyph);
// Pen advance of one character (0 for a code that does not convert).
i32 FontCharWidth(Font* font, u16 code);
// Sum of the advances of a code page 932 text (a lead byte at the end counts
// as nothing).
i32 FontTextWidth(Font* font, const char* text, size_t length);
// Draws text in colour (0x00RRGGBB) with the top of its line cell at y and
// the pen starting at x, blending the grey levels over the bitmap's pixels
// and leaving the fourth byte alone; clipped to the bitmap. Returns the pen
// x after the text, or x when nothing could be drawn.
i32 FontDrawText(Bitmap* bitmap, Font* font, i32 x, i32 y, const char* text, size_t length, u32 colour);

// Installed Japanese faces, one entry per family, sorted by name.
struct FontFaceInfo {
  std::string name;         // code page 932
  bool fixedPitch = false;  // fontconfig spacing mono or dual
};
std::vector<FontFaceInfo> FontEnumerateJapanese();

// What the font dialog lists: the installed scalable faces with Japanese
// coverage and fixed or dual spacing, one entry per family (its Japanese name
// when it has one), in the order fontconfig lists them, code page 932.
// Names that do not convert, names of 32 bytes or more and names starting
// with "@" (vertical-writing faces) are left out.
std::vector<std::string> FontListFixedJapanese();

// The entry of that list which names the face FontCreate draws with for
// this name (code page 932): for a name the list does not hold, such as a
// Windows face, the listed name of the installed face it stands for. Empty
// when that face is not in the list (a proportional one, say).
std::string FontListedFaceFor(const char* faceCp932);

// One family as fontconfig lists it, for the filter above (and its tests).
struct FontFaceCandidate {
  std::string family;        // the primary family name, UTF-8
  std::string japaneseName;  // the family's Japanese name, UTF-8; empty when it has none
  bool scalable = false;
  bool japanese = false;    // covers Japanese
  bool fixedPitch = false;  // spacing mono or dual
};
std::vector<std::string> FilterFixedJapaneseFaces(const std::vector<FontFaceCandidate>& candidates);

// True when a face with Japanese coverage is installed.
bool FontHasJapaneseFace();

}  // namespace plat
