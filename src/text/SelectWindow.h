// The choices of the story: text choices (each a frame picture with a line
// of text, placed down the frame) or picture choices whose pictures and hit
// areas come from an "_ICD" layout file. Every choice is a button with a
// normal and a hover picture, both complete pictures of their screen area, so
// drawing them is an opaque copy over a fixed background. The mouse and the
// arrow keys move the hover; the game turns a click or Enter on the hovered
// button into the result (its 0-based index). The quick bar is drawn over
// every frame.
//
// Pictures (keys in the graphics object's image list): 0xFFFF000A the 800 x
// 600 work surface each full draw composes, 0xFFFF000B the text-choice frame
// while a text button is built, 0xFFFF000C the background, 0xFFFF000D the
// layout's button sheet while the layout is read.
//
// The layout file (little-endian):
//   0    4    "_ICD"
//   4    4    u32 count of entries
//   8    256  archive path of the button sheet, NUL-terminated code page 932;
//             empty = no sheet
//   264  4    i32 entry index of the sheet in that archive; -1 = no pictures
//   268  64 * count entries, one per button:
//        0  16  normal source rectangle {left, top, right, bottom} in the sheet
//        16 8   normal destination {x, y} on the frame
//        24 16  hover source rectangle
//        40 8   hover destination
//        48 16  hit rectangle on the frame, every edge inside
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Graphics.h"
#include "platform/Types.h"
#include "text/QuickBar.h"
#include "text/TextCanvas.h"

namespace plat {
struct Window;
}

constexpr u32 kSelectWorkKey = 0xFFFF000Au;
constexpr u32 kSelectFrameKey = 0xFFFF000Bu;
constexpr u32 kSelectBackgroundKey = 0xFFFF000Cu;
constexpr u32 kSelectSheetKey = 0xFFFF000Du;

// The layout file's fixed parts.
constexpr size_t kIcdHeaderSize = 268;
constexpr size_t kIcdEntrySize = 64;
constexpr size_t kIcdPathSize = 256;
// More buttons than this in one layout is a broken file.
constexpr u32 kIcdMaxEntries = 1024;

struct SelectButton {
  Rect hit{};        // selects the button, every edge inside
  Surface normal;    // picture when not hovered
  Rect normalDst{};  // where it is drawn; left >= right = no picture
  Surface hover;     // picture when hovered
  Rect hoverDst{};   // left >= right = no picture

  // Marks both pictures empty.
  void Init();
};

// {blue, green, red}
struct TextColour {
  u8 blue = 0;
  u8 green = 0;
  u8 red = 0;
};

// The text-choice canvas size: coverage maps handed to BlendTextCoverage
// have this size.
constexpr i32 kChoiceCanvasWidth = 780;
constexpr i32 kChoiceCanvasHeight = 52;
constexpr i32 kChoiceFontHeight = 26;

// Draws a 780 x 52 coverage map (levels 0..15) into the surface with map
// pixel (c, r) at surface pixel (x + c, y + r): first darkens under every
// covered pixel (level 15 to black, else each channel * (15 - v) >> 4), then
// blends the colour in ((p * (15 - v) + colour * v) >> 4, level 15 = the
// colour). The fourth byte is left alone; only pixels inside the surface are
// written. 0 for a null surface, map or colour.
int BlendTextCoverage(Surface* surface, const u8* map, const TextColour* colour, i64 x, i64 y);

// The choices of a text-choice command's bytes: each run up to the next
// backslash-zero pair (0x5C 0x30) is one choice. The search goes byte by byte
// without regard to double-byte characters; bytes after the last pair are
// not a choice.
std::vector<std::string> SplitChoiceTexts(const u8* bytes, size_t count);

class SelectWindow {
 public:
  static constexpr i32 kTextLeft = 120;   // text choice i lies at (120, 96 + 64 i)
  static constexpr i32 kTextTop = 96;
  static constexpr i32 kTextSpacing = 64;

  SelectWindow() = default;
  ~SelectWindow() { Release(); }
  SelectWindow(const SelectWindow&) = delete;
  SelectWindow& operator=(const SelectWindow&) = delete;

  // Prepares an empty choice of mode 0 (text: the background is the message
  // window's composition, black without one) or 1 (pictures: the background
  // is the composed scene). Needs the graphics object and the quick bar; the
  // window is kept for the pointer. 0 on failure.
  int Init(plat::Window* window, Graphics* graphics, QuickBar* quickBar, i32 mode);
  // Appends a text button: the choice frame (entry 6 of the system pictures)
  // over the background with the text, white, or yellow when hovered. A null
  // face is the default Gothic face.
  int AddTextChoice(const char* text, const char* face);
  // Appends the buttons of a layout file (a game path). A file shorter than
  // its header and entries, with more than kIcdMaxEntries entries, a wrong
  // magic, a sheet that cannot be loaded or a picture larger than the frame
  // fails. An index of -1 or an empty path gives buttons without pictures.
  int LoadImageChoices(const char* fileName);

  // Per frame: after a full-redraw request the whole screen is composed and
  // presented, otherwise only the quick bar's band.
  int Draw();
  // Hover by mouse and by the arrow keys (which also put the pointer on the
  // new button and send the window a mouse move there).
  void OnInput(u32 message, uintptr_t wParam, intptr_t lParam);
  // The first button in list order whose hit rectangle holds the point, or -1.
  i32 HitTest(u32 x, u32 y) const;
  // Removes the work surface and the background and every button.
  void Release();

  SelectButton* AddButton();
  SelectButton* GetButton(i32 index);
  i32 ButtonCount() const { return static_cast<i32>(buttons.size()); }
  void FreeButtons();

  // Text buttons take their glyphs from here instead of the font (tests and
  // tools); a source without a fetch function goes back to the font.
  void SetGlyphSource(const GlyphSource& source) { glyphSource_ = source; }

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;
  QuickBar* quickBar = nullptr;
  i32 fullRedraw = 0;
  i32 mode = 0;  // 0 text choices, 1 picture choices
  i32 hovered = -1;
  ImageEntry* work = nullptr;
  ImageEntry* background = nullptr;
  std::vector<std::unique_ptr<SelectButton>> buttons;
  i32* result = nullptr;   // receives the chosen index (a local flag)
  u8 savedModeFlags = 0;   // the game's mode flags when the choice opened

 private:
  int BuildTextPicture(Surface* picture, const Rect& area, const Surface& frame, const u8* coverage, i64 x0,
                       i64 y0, const TextColour& colour);
  int BuildSheetPicture(Surface* picture, Rect* dst, const Surface* sheet, const Rect& source, i32 x, i32 y);
  int ReadImageChoices(const char* fileName, bool* sheetLoaded);
  void MoveHoverByKey(bool forward);

  GlyphSource glyphSource_;
};
