// The row of six buttons along the bottom of the frame, drawn over every
// frame the message window and the choices present. It keeps an 800 x 600
// composite: Draw copies the caller's screen into it and draws the buttons
// over the copy, Present shows a rectangle of it.
//
// Only drawing and presenting live here so far; the slide, the lights, the
// hit test and the mouse handling come with the buttons' behaviour.
#pragma once
#include "graphics/Graphics.h"
#include "platform/Types.h"

namespace plat {
struct Window;
}

enum class QuickBarMode : i32 {
  Hidden = 0,
  Shown = 1,
  SlidingIn = 2,
  SlidingOut = 3,
};

constexpr u32 kQuickBarCompositeKey = 0xFFFF000Eu;
constexpr u32 kQuickBarSheetKey = 0xFFFF000Fu;
constexpr int kQuickBarButtons = 6;

class QuickBar {
 public:
  QuickBar() = default;
  ~QuickBar() { Release(); }
  QuickBar(const QuickBar&) = delete;
  QuickBar& operator=(const QuickBar&) = delete;

  // Creates the composite and loads the button sheet (entry 3 of the system
  // pictures); every state and row 0, Hidden.
  int Init(plat::Window* window, Graphics* graphics);
  void Release();
  int DrawButtons();
  // Copies the screen's 800 x 600 into the composite, then the buttons.
  int Draw(const Surface* screen);
  // Presents that rectangle of the composite at the same place; null = all.
  int Present(const Rect* rect);

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;
  ImageEntry* composite = nullptr;
  ImageEntry* sheet = nullptr;
  i32 state[kQuickBarButtons] = {};  // 0 grey, 1 normal, 2 lit
  i32 row[kQuickBarButtons] = {};    // sheet row: the button's function
  QuickBarMode mode = QuickBarMode::Hidden;
  i32 counter = 0;   // frames into the current slide, 0..7
  i32 hovered = -1;  // button under the mouse
};
