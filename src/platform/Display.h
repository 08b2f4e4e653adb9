// The display: its size, presenting pixels to the main window, full screen.
//
// The window keeps what was presented until it is presented over (it repaints
// itself from that when uncovered, also while a modal box is open), so a
// present is the only way pixels reach the screen.
//
// Three display modes, as the game sees them:
//   Windowed     the drawing area is the 800x600 frame; the screen is the desktop.
//   ScaledFull   a borderless window covering the desktop; the drawing area is
//                the whole screen (the game scales the frame itself).
//   Fixed800x600 the display appears switched to 800x600: the screen size and
//                the drawing area are both 800x600 and the window sits at
//                (0, 0). The backend shows that picture scaled to the real
//                monitor with its aspect kept, with black bars, and maps the
//                pointer back, so the desktop's mode never changes and nothing
//                needs restoring when the program dies.
#pragma once
#include "platform/Bitmap.h"
#include "platform/Types.h"

namespace plat {

struct Window;

enum class DisplayMode : i32 {
  Windowed = 0,
  ScaledFull = 1,
  Fixed800x600 = 2,
};

// The screen size as the game sees it (800x600 in Fixed800x600). The window
// may be null (before it exists: the default monitor).
i32 ScreenWidth(Window* window);
i32 ScreenHeight(Window* window);
// Whether presenting can stretch; always 1 here.
int DisplayCanStretch(Window* window);

// Copies the source rectangle of `src` 1:1 to the drawing area with its
// top-left corner at (dst.left, dst.top); the copied size is dst's size,
// clipped to the source bitmap and the drawing area. 0 for a destroyed window,
// an empty rectangle or a bitmap without pixels.
int PresentBitmap(Window* window, const Rect& dst, const Bitmap& src, const Rect& srcRect);
// The drawing area's own picture, for a caller that draws a whole frame
// straight into it and then presents it from there (PresentBitmap with this
// bitmap as the source at the same place copies nothing). Null where the
// backend offers none (headless) or the window is gone. What is drawn there
// is only meant to be seen once presented, though a repaint may show it
// sooner; the picture changes with the display mode. It may be drawn into
// from when this returns until the next present: ask for it again after
// each (the window may still be showing the last one from it).
const Bitmap* WindowPicture(Window* window);
// Scales the source rectangle onto the destination rectangle of the drawing
// area with the given mode. 0 as above.
int PresentStretched(Window* window, const Rect& dst, const Bitmap& src, const Rect& srcRect, StretchMode mode);

// Switches the display mode. Windowed restores the framed window centred on
// the desktop with its drawing area of 800x600; the other two take the whole
// monitor. A switch asks for a paint. 1, or 0 when the switch was refused
// (nothing then changed); setting the current mode succeeds at once.
int SetDisplayMode(Window* window, DisplayMode mode);
DisplayMode GetDisplayMode(const Window* window);

// The drawing area's size as the game sees it (800x600, or the screen in ScaledFull).
i32 ClientWidth(const Window* window);
i32 ClientHeight(const Window* window);

}  // namespace plat
