// A vertical scroll bar over the main window's drawing area.
//
// The bar shows a range, a page and a position that the game sets; it never
// moves by itself. What the user does with it arrives in the window's message
// queue as WM_VSCROLL: the scroll code in the low word of wParam and, for
// SB_THUMBTRACK and SB_THUMBPOSITION, the thumb position as a full 32-bit
// signed value in lParam (no 16-bit limit). A click in the trough above or
// below the thumb pages (SB_PAGEUP / SB_PAGEDOWN); dragging the thumb sends
// SB_THUMBTRACK while it moves and SB_THUMBPOSITION when it is let go. The
// bar never takes the keyboard focus, so keys keep going to the window.
//
// Main thread only.
#pragma once
#include "platform/Types.h"

namespace plat {

struct Window;
struct ScrollBar;  // opaque

inline constexpr u32 WM_VSCROLL = 0x0115;

// Scroll codes (low word of wParam of WM_VSCROLL).
inline constexpr u32 SB_LINEUP = 0;
inline constexpr u32 SB_LINEDOWN = 1;
inline constexpr u32 SB_PAGEUP = 2;
inline constexpr u32 SB_PAGEDOWN = 3;
inline constexpr u32 SB_THUMBPOSITION = 4;
inline constexpr u32 SB_THUMBTRACK = 5;
inline constexpr u32 SB_TOP = 6;
inline constexpr u32 SB_BOTTOM = 7;
inline constexpr u32 SB_ENDSCROLL = 8;

inline uintptr_t MakeScrollParam(u32 code) { return uintptr_t(code & 0xFFFFu); }
inline u32 ScrollCode(uintptr_t wParam) { return u32(wParam) & 0xFFFFu; }
inline i32 ScrollPosition(intptr_t lParam) { return i32(lParam); }

// What the bar shows. The thumb covers `page` of the values minimum..maximum
// and its top stands at `position`, which is kept within minimum..maximum -
// page + 1. When the page covers the whole range the bar is shown greyed and
// sends nothing.
struct ScrollRange {
  i32 minimum = 0;
  i32 maximum = 0;
  i32 page = 0;
  i32 position = 0;
};

// A bar over the drawing area at a client rectangle (the coordinates the game
// sees: frame coordinates in the window and the fixed 800x600 full screen,
// screen coordinates in scaled full screen). Shown at once, range 0..0. Null
// for a destroyed window or an empty rectangle.
ScrollBar* ScrollBarCreate(Window* window, const Rect& place);
// Takes the bar off the window and frees it; null is ignored. The window is
// then invalidated (one WM_PAINT follows), as the area the bar covered shows
// again.
void ScrollBarDestroy(ScrollBar* bar);
// Sets range, page and position (the position clamped as above) and redraws.
// 0 for a null bar.
int ScrollBarSetRange(ScrollBar* bar, const ScrollRange& range);
// The range as last set, the position clamped.
ScrollRange ScrollBarGetRange(const ScrollBar* bar);

}  // namespace plat
