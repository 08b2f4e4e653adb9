// The backlog: the message history five entries a page over a darkened
// snapshot of the scene, with a scroll bar at the right edge and a return
// button. Pointing at an entry with a voice lights its band; clicking an
// entry asks the game to play its voice again. The keys, the wheel and the
// scroll bar move through the history; the return button, a right click, and
// Page Down or Down on the last page close the screen.
//
// The text is drawn with the platform's plain text output in an 18-pixel
// Gothic face, white over the layers, without the in-text escapes and the
// picture glyphs, one line per line break, never wrapped.
//
// Pictures (keys in the graphics object's image list): 0xFFFF0006 the 800 x
// 600 screen that is presented, 0xFFFF0007 the scene darkened with the
// entries' text, 0xFFFF0008 the scene tinted blue with the same text (the lit
// bands), 0xFFFF0009 the return button (entry 7 of the system pictures:
// normal cell (0, 0)-(136, 32), lit cell (0, 32)-(136, 64), with an alpha
// mask).
//
// Row k (0..4) shows history entry top + k in the band y 32 + 100k ..
// 132 + 100k (both edges inside, the whole width); its line j starts at
// (128, 32 + 100k + 20j).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "graphics/Graphics.h"
#include "platform/ScrollBar.h"
#include "platform/Types.h"

namespace plat {
struct Window;
struct Font;
}  // namespace plat

class MessageWindow;

constexpr u32 kBacklogScreenKey = 0xFFFF0006u;
constexpr u32 kBacklogDimKey = 0xFFFF0007u;
constexpr u32 kBacklogHoverKey = 0xFFFF0008u;
constexpr u32 kBacklogReturnKey = 0xFFFF0009u;
constexpr u32 kBacklogReturnEntry = 7;

// What the hovered entry replays.
struct BacklogVoice {
  i32 character = 0;
  i32 voiceNumber = -1;
  std::string voiceArchive;
};

// The moves of Backlog::Scroll.
enum class BacklogMove : i32 {
  PageUp = 0,
  PageDown = 1,
  LineUp = 2,
  LineDown = 3,
  First = 4,
  LastPage = 5,
};

class Backlog {
 public:
  static constexpr i32 kRows = 5;
  static constexpr i32 kRowTop = 32;
  static constexpr i32 kRowPitch = 100;
  static constexpr i32 kTextLeft = 128;
  static constexpr i32 kLinePitch = 20;
  static constexpr i32 kFontHeight = 18;
  static constexpr u32 kTextColour = 0xFFFFFFu;
  static constexpr size_t kLineBytes = 255;  // a line is cut at the first character past it
  static constexpr Rect kReturnPicture{632, 552, 768, 584};
  static constexpr Rect kReturnHit{656, 544, 752, 584};  // every edge inside
  static constexpr i32 kBarWidth = 16;
  static constexpr i32 kHoverNone = -1;
  static constexpr i32 kHoverReturn = 5;

  Backlog() = default;
  ~Backlog() { Close(); }
  Backlog(const Backlog&) = delete;
  Backlog& operator=(const Backlog&) = delete;

  // Everything required. Makes the three layers, loads the return button,
  // opens on the last page, renders the text and shows the scroll bar. 0 at
  // the first failing step (what was made stays until Close).
  int Open(plat::Window* window, Graphics* graphics, MessageWindow* messageWindow);
  // Removes the bar, the font and the pictures; every field back to closed.
  // Safe to run on a closed backlog.
  void Close();
  // Both text layers again from the graphics object's back buffer and the
  // rows of the current page; the next draw is a whole one.
  int RenderText();
  // Moves the first row (BacklogMove values); 1 when it moved (or may have:
  // the moves up always answer 1), 0 for Page Down or Down on the last page
  // and for an unknown move. 1 asks for a re-render.
  int Scroll(i32 move);
  // The row whose band holds y (x is not looked at), else kHoverReturn inside
  // the return button, else kHoverNone.
  static i32 HitTest(i32 x, i32 y);
  int Draw();
  // 0 nothing, 1 play the hovered entry's voice again, 2 close.
  int OnMessage(u32 message, uintptr_t wParam, intptr_t lParam);
  // The hovered row's entry: 0 when no row is hovered or it has no entry.
  int GetHoveredVoice(BacklogVoice* out) const;

  // The first row on the last page: history count - 5, at least 0.
  i32 LastTop() const;
  u32 HistoryCount() const;
  // The lines a message text shows, in order (the text walk); the text ends
  // at its size or at its first zero byte.
  static std::vector<std::string> TextLines(std::string_view text);

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;
  MessageWindow* messageWindow = nullptr;
  i32 fullRedraw = 0;
  plat::ScrollBar* scrollBar = nullptr;
  plat::ScrollRange scrollInfo;
  ImageEntry* screen = nullptr;
  ImageEntry* dimLayer = nullptr;
  ImageEntry* hoverLayer = nullptr;
  ImageEntry* returnButton = nullptr;
  plat::Font* font = nullptr;  // both layers' text
  i32 rerender = 0;
  i32 top = 0;
  i32 hovered = kHoverNone;

 private:
  ImageEntry* MakeLayer(u32 key);
  int MakeScrollBar();
  void UpdateScrollBar();
  int DrawRowText(i32 row, std::string_view text);
};
