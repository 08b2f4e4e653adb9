// Whether a message text fits the message window: laid out by the window's
// own canvas rules, every drawn cell must end left of the frame's border and
// above the quick bar.
#include <string>
#include <vector>

#include "ScriptText.h"
#include "platform/Codepage.h"
#include "text/MessageWindow.h"
#include "text/QuickBar.h"
#include "text/TextCanvas.h"

namespace {

using MW = MessageWindow;

// Text ends left of this column, where the quick bar's last button ends too:
// past it lies the frame's rim. Canvas column 0 lies at MW::kTextLeft of the
// frame (the frame's left edge is the screen's).
constexpr i32 kFrameRightEdge = 780;
constexpr i32 kCanvasFrameTop = MW::kFrameTop + MW::kTextTop;
constexpr i32 kTallCanvas = 1 << 24;  // room for every line, to see where they go

bool Blank(u16 code) { return code == 0x0020 || code == 0x8140; }

// The pixels a cell draws into: the sheet's glyphs keep their own size.
i32 DrawnWidth(const GlyphRecord& g) {
  return g.code == MW::kStarCode || g.code == MW::kHeartCode ? MW::kSheetGlyphSize : g.advance;
}
i32 DrawnHeight(const GlyphRecord& g) {
  return g.code == MW::kStarCode || g.code == MW::kHeartCode ? MW::kSheetGlyphSize : g.size;
}

// The characters of the row at canvas height y, for the warning.
std::string RowText(const TextCanvas& canvas, i32 y) {
  std::string bytes;
  for (const LayoutNode& node : canvas.nodes) {
    if (node.kind != 0 || node.glyph.y != y) continue;
    if (node.glyph.code > 0xFF) bytes += static_cast<char>(node.glyph.code >> 8);
    bytes += static_cast<char>(node.glyph.code & 0xFF);
  }
  return plat::Cp932ToUtf8(bytes);
}

int LayOut(TextCanvas* canvas, const std::string& text, i32 height) {
  canvas->width = MW::kCanvasWidth;
  canvas->height = height;
  canvas->fontHeight = MW::kFontHeight;
  canvas->lineAdvance = MW::kLineAdvance;
  return canvas->LayoutCells(text.c_str());
}

}  // namespace

std::vector<std::string> MessageFitWarnings(const std::string& text) {
  // The message command puts a line break before a text that does not begin
  // with the opening lenticular bracket: such a text starts on the second line.
  const bool named = text.size() >= 2 && static_cast<u8>(text[0]) == 0x81 && static_cast<u8>(text[1]) == 0x79;
  const std::string shown = named ? text : "\r\n" + text;
  std::vector<std::string> warnings;
  TextCanvas canvas;
  const bool fitsCanvas = LayOut(&canvas, shown, MW::kCanvasHeight);
  if (!LayOut(&canvas, shown, kTallCanvas)) {
    warnings.push_back(
        "the message window cannot lay this text out (an escape \\c, \\p, \\s or \\w needs <number>): "
        "the game stops at it with a script error");
    return warnings;
  }
  bool wide = false, covered = false;
  for (const LayoutNode& node : canvas.nodes) {
    const GlyphRecord& g = node.glyph;
    if (node.kind != 0 || Blank(g.code)) continue;
    const i32 right = MW::kTextLeft + g.x + DrawnWidth(g);
    if (!wide && right > kFrameRightEdge) {
      wide = true;
      warnings.push_back("message line \"" + RowText(canvas, g.y) + "\" ends at x " + std::to_string(right) +
                         ", past the window's edge at " + std::to_string(kFrameRightEdge) + " (a line holds " +
                         std::to_string((kFrameRightEdge - MW::kTextLeft) / MW::kFontHeight) +
                         " full-width characters)");
    }
    const i32 top = kCanvasFrameTop + g.y, bottom = top + DrawnHeight(g);
    if (!covered && bottom > QuickBar::kButtonTop) {
      covered = true;
      warnings.push_back("message line \"" + RowText(canvas, g.y) + "\" lies at y " + std::to_string(top) + ".." +
                         std::to_string(bottom) + ", under the quick bar from y " +
                         std::to_string(QuickBar::kButtonTop) +
                         " (three lines show above it; a text that does not begin with 【 starts on the second)" +
                         (fitsCanvas ? "" : "; it runs past the window's last line and the game stops at it"));
    }
  }
  return warnings;
}
