// The right-click menu over the story: the scene as it was when the menu
// opened, darkened, with a panel of eleven buttons. The menu only finds the
// chosen button; the game core closes it and sends the button's menu command,
// so that every button acts exactly as the menu bar or the key with that
// command.
//
// Init composes the finished panel picture once (the back buffer, black
// blended over it at half weight, the panel and the plain or greyed buttons
// from the sheet, entry 8 of the system pictures). Each frame then copies the
// panel into the presented composition and lights the hovered button.
//
// During a scene replay the save, load, quick-save and quick-load buttons are
// greyed and cannot be chosen, and the quit button becomes the return to the
// scene selection.
#pragma once
#include <cstdint>

#include "graphics/Graphics.h"
#include "platform/Types.h"

namespace plat {
struct Window;
}

constexpr u32 kPopupCompositionKey = 0xFFFF0015u;
constexpr u32 kPopupSheetKey = 0xFFFF0016u;
constexpr u32 kPopupPanelKey = 0xFFFF0017u;
constexpr u32 kPopupSheetEntry = 8;

// What a click gives: 0 nothing, 1..11 button 0..10 (12 for button 10 during
// a scene replay), 13 close without a command.
constexpr int kPopupNothing = 0;
constexpr int kPopupSceneSelect = 12;
constexpr int kPopupClose = 13;

class PopupMenu {
 public:
  static constexpr int kButtonCount = 11;
  static constexpr int kQuitButton = 10;
  // The buttons that a scene replay greys: save, load, quick save, quick load.
  static constexpr int kFirstGreyed = 4;
  static constexpr int kLastGreyed = 7;
  static constexpr i32 kButtonWidth = 136;
  static constexpr i32 kButtonHeight = 32;
  // The panel's place on the frame and in the sheet.
  static constexpr Rect kPanel{176, 176, 624, 408};
  static constexpr Rect kSheetPanel{0, 0, 448, 232};
  // Button i's forms are the sheet row at 256 + 32 i: plain, lit, greyed
  // from the left; the scene-selection forms are the row at 608.
  static constexpr i32 kSheetRowTop = 256;
  static constexpr i32 kSceneSelectRowTop = 608;
  static constexpr i32 kLitColumn = 136;
  static constexpr i32 kGreyedColumn = 272;

  // Every edge of a hit rectangle belongs to its button.
  static constexpr Rect kHitRects[kButtonCount] = {
      {262, 192, 398, 224}, {402, 192, 538, 224},  // auto play, skip
      {262, 228, 398, 260}, {402, 228, 538, 260},  // backlog, hide the window
      {262, 276, 398, 308}, {402, 276, 538, 308},  // save, load
      {262, 312, 398, 344}, {402, 312, 538, 344},  // quick save, quick load
      {192, 360, 328, 392}, {332, 360, 468, 392},  // configuration, title
      {472, 360, 608, 392},                        // quit / the scene selection
  };

  PopupMenu() = default;
  ~PopupMenu() { Release(); }
  PopupMenu(const PopupMenu&) = delete;
  PopupMenu& operator=(const PopupMenu&) = delete;

  // Releases first, then composes the panel over the graphics object's back
  // buffer; sceneReplay points at a value that is 1 while a scene replay
  // runs. 0 when an argument is missing or a picture or a drawing step fails
  // (the pictures made so far stay until Release).
  int Init(plat::Window* window, Graphics* graphics, const i32* sceneReplay);
  // Removes the three pictures; safe to run again.
  void Release();
  // Presents the whole panel after a full redraw, otherwise the hovered
  // button's rectangle, lit. 0 when a picture is missing or a copy or the
  // present fails.
  int Draw();
  // The button whose hit rectangle holds the frame point (greyed buttons are
  // none), or -1.
  i32 HitTest(u32 x, u32 y) const;
  // A window message in frame coordinates: the result number (see above).
  // A click acts on the button found by the last mouse move.
  int OnMouse(u32 message, intptr_t lParam);

  // The sheet rectangle of button i's form (lit or plain) as the current
  // mode draws it.
  Rect SheetForm(int button, bool lit) const;
  bool Greyed(int button) const;

  plat::Window* window = nullptr;
  Graphics* graphics = nullptr;
  i32 fullRedraw = 0;
  i32 hovered = -1;
  ImageEntry* composition = nullptr;
  ImageEntry* panel = nullptr;
  ImageEntry* sheet = nullptr;
  i32 sceneReplay = 0;
};
