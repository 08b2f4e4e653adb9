// The row of six buttons along the bottom of the frame, drawn over every
// frame the message window and the choices present. It keeps an 800 x 600
// composite: Draw copies the caller's screen into it and draws the buttons
// over the copy, Present shows a rectangle of it.
//
// Button i (0..5) covers (20 + 128 i, 568)-(140 + 128 i, 600), every edge
// inside. The sheet holds one row of 128 x 32 cells per button function
// (rows 0..10) and one column per look: normal, hovered, lit, grey.
//
// The bar slides in when the mouse comes near the bottom edge and out when it
// leaves; the game advances a slide by one step a frame (AdvanceSlide), so a
// slide lasts eight frames. The game also sets the rows from the button
// assignment and the states (lights) every frame.
#pragma once
#include <cstdint>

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
  static constexpr i32 kButtonTop = 568;
  static constexpr i32 kButtonLeft = 20;
  static constexpr i32 kButtonPitch = 128;
  static constexpr i32 kButtonWidth = 120;
  static constexpr i32 kButtonHeight = 32;
  static constexpr i32 kCellWidth = 128;
  static constexpr i32 kCellHeight = 32;
  static constexpr i32 kLastRow = 10;  // rows of the sheet: one per button function
  static constexpr i32 kSlideFrames = 8;

  QuickBar() = default;
  ~QuickBar() { Release(); }
  QuickBar(const QuickBar&) = delete;
  QuickBar& operator=(const QuickBar&) = delete;

  // The graphics object is required; the window only goes to surface
  // creation, which does not need it. Creates the composite and loads the button sheet (entry 3
  // of the system pictures); every state and row 0, Hidden. Calls Release
  // first, so it also serves a restart.
  int Init(plat::Window* window, Graphics* graphics);
  // Removes the sheet and the composite; forgets the window and the graphics.
  void Release();
  // Counter 0, nothing hovered; every mode change made by OnMouse does this.
  void ResetAnimation();

  // Onto the composite.
  int DrawButtons();
  // Copies the screen's 800 x 600 into the composite, then the buttons. With
  // a band, only that rectangle is copied when it holds the whole button row
  // (the rest of the composite is left as it was: present only the band).
  // Where the window offers its own picture (Graphics::DirectSurface) that
  // picture takes the composite's place, so that presenting copies nothing.
  int Draw(const Surface* screen, const Rect* band = nullptr);
  // Presents that rectangle of what Draw composed at the same place; null = all.
  int Present(const Rect* rect);

  // The button under a frame point (only while Shown or SlidingIn), or -1.
  i32 HitTest(u32 x, u32 y) const;
  // Mouse messages (lParam packed x low, y high, frame coordinates): hover
  // and the start of the slides. 0 = nothing, 2..7 = button 0..5 pressed
  // (left press) or hovered (right press).
  int OnMouse(u32 message, intptr_t lParam);
  // One frame of the slide: the game calls it each frame while a message or
  // a choice is shown. alwaysShown keeps the bar Shown.
  void AdvanceSlide(bool alwaysShown);
  // The top edge of the buttons as DrawButtons places them now; the bottom
  // edge is 32 below it. Meaningless while Hidden.
  i32 ButtonTop() const;
  // The sheet row drawn for button i: its row, or 0 for a row the sheet
  // does not have.
  i32 SheetRow(int i) const;

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;
  ImageEntry* composite = nullptr;
  ImageEntry* sheet = nullptr;
  i32 state[kQuickBarButtons] = {};  // 0 grey, 1 normal, 2 lit
  i32 row[kQuickBarButtons] = {};    // sheet row: the button's function
  QuickBarMode mode = QuickBarMode::Hidden;
  i32 counter = 0;   // frames into the current slide, 0..7
  i32 hovered = -1;  // button under the mouse

 private:
  // What decides the look of the button row, besides the screen under it.
  struct RowLook {
    QuickBarMode mode = QuickBarMode::Hidden;
    i32 counter = 0;
    i32 hovered = -1;
    i32 state[kQuickBarButtons] = {};
    i32 row[kQuickBarButtons] = {};
    const u32* sheet = nullptr;
    bool operator==(const RowLook&) const = default;
  };
  RowLook CurrentLook() const;
  int DrawButtonsOnto(Surface* target);
  // The rows from kButtonTop down of the screen with the buttons over them,
  // into target: taken from the last such row when the screen under it and
  // the look are the same (a page waiting for a click), else blended anew.
  int DrawButtonRow(const Surface* screen, Surface* target);

  bool drawnInWindow_ = false;  // the last Draw composed in the window's picture
  // The last button row drawn: the screen's rows under it and the result.
  Surface rowUnder_;
  Surface rowDrawn_;
  RowLook rowLook_;
  bool rowKept_ = false;
};
