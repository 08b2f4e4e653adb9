// Text layout and glyph rasterizing: a code page 932 text becomes a list of
// layout nodes (placed character cells and the in-text commands typing acts
// on) and a coverage map of width x height bytes, 0 empty .. 15 full. The
// canvas never draws colour; each user blends the map in its own colours.
//
// In-text escapes: \c<n> (accepted, no effect), \k (key wait), \n (line
// break), \p<n> (milliseconds per glyph from here on), \s<n> (cell size of
// the following characters), \w<n> (timed wait). n is decimal or 0x-hex. CR LF
// breaks the line like \n. A backslash followed by anything else is drawn as
// an ordinary one-byte character.
#pragma once
#include <memory>
#include <vector>

#include "platform/Font.h"
#include "platform/Types.h"

namespace plat {
struct Window;
}

struct FontSpec {
  const char* face = nullptr;  // code page 932, NUL-terminated
  i32 height = 0;              // cell height in pixels
  i32 lineAdvance = -1;        // negative = the height
};

// One placed character cell, canvas coordinates.
struct GlyphRecord {
  u16 code = 0;     // lead << 8 | trail, or the single byte
  i32 x = 0;        // left edge of the cell
  i32 y = 0;        // top edge
  i32 advance = 0;  // cell width: size, or size / 2 for a single byte
  i32 size = 0;     // cell height
};

enum class TextCommandType : i32 {
  KeyWait = 0,    // stop typing until the reader continues
  TimedWait = 1,  // stop typing for argument milliseconds
  Speed = 2,      // from here on, argument milliseconds per glyph
};

struct TextCommand {
  TextCommandType type = TextCommandType::KeyWait;
  i32 argument = 0;  // unused for KeyWait
};

struct LayoutNode {
  i32 kind = 0;  // 0 glyph cell, 1 in-text command
  GlyphRecord glyph;
  TextCommand command;
};

// A code drawn from a picture instead of the font. The pixels (8-bit alpha,
// rows stride bytes apart) are borrowed and must outlive any layout.
struct PictureGlyph {
  u16 code = 0;
  i32 width = 0;
  i32 height = 0;
  i32 stride = 0;
  const u8* pixels = nullptr;
};

// Where glyph bitmaps come from: the canvas's platform font by default, or
// any function with the same contract as plat::FontGetGlyph (1 with a
// possibly empty glyph, 0 on error) and a fixed ascent.
struct GlyphSource {
  int (*fetch)(void* context, u16 code, plat::GlyphBitmap* glyph) = nullptr;
  void* context = nullptr;
  i32 ascent = 0;
};

class TextCanvas {
 public:
  TextCanvas() = default;
  ~TextCanvas() { Release(); }
  TextCanvas(const TextCanvas&) = delete;
  TextCanvas& operator=(const TextCanvas&) = delete;

  // Releases, allocates the width x height map, then SetFont.
  int Create(plat::Window* window, i32 width, i32 height, const FontSpec* spec);
  void Release();
  // 0 before Create or without a spec.
  int SetFont(const FontSpec* spec);
  // Replaces the font's glyphs (tests and tools); SetFont goes back to a font.
  void SetGlyphSource(const GlyphSource& source) { source_ = source; }

  // Rebuilds the nodes from the text and rasterizes them. 0 for a null
  // text, a bad escape argument, a cell that overflows the height or a
  // glyph the font fails on.
  int Layout(const char* text);
  // The same, but the text ends where it stops fitting: at the first cell
  // that overflows the height or a bad escape argument, what came before is
  // kept and drawn. 0 only for a null text, a glyph the font fails on or
  // memory running out.
  int LayoutClipped(const char* text);
  // The layout alone: the nodes, with the map left as it was (no font needed).
  int LayoutCells(const char* text);
  int Rasterize();
  const LayoutNode* GetNode(u32 index) const;
  u32 NodeCount() const { return static_cast<u32>(nodes.size()); }
  int AddPictureGlyph(const PictureGlyph* glyph);
  void ClearLayout() { nodes.clear(); }
  LayoutNode* AppendNode();
  int FetchGlyphBitmap(u16 code, plat::GlyphBitmap* glyph);

  bool Ready() const { return coverage != nullptr; }
  u8 CoverageAt(i32 x, i32 y) const { return coverage[static_cast<size_t>(y) * width + x]; }

  plat::Font* font = nullptr;
  std::vector<LayoutNode> nodes;
  std::vector<PictureGlyph> pictureGlyphs;
  i32 width = 0;
  i32 height = 0;
  std::unique_ptr<u8[]> coverage;
  i32 fontHeight = 0;
  i32 lineAdvance = -1;

 private:
  static constexpr int kDoesNotFit = -1;
  int LayoutText(const char* text, bool clip);
  int LayoutCharacter(const char* text, i64* x, i64* y, i64* lineHeight, i64 size, size_t* read);
  void DrawPicture(const PictureGlyph& picture, const GlyphRecord& cell);
  int DrawFontGlyph(const GlyphRecord& cell, i32 ascent);

  GlyphSource source_;
};

// Argument of an escape: text at the backslash; stores the value and returns
// the bytes from the backslash through '>', or -1.
int ParseAngleArgument(const char* text, i32* value);
// "0x..." hexadecimal (lower-case x; other digits count 0; 32 bits kept), or
// a signed decimal that saturates at the i32 range.
i32 ParseIntegerLiteral(const char* text);
