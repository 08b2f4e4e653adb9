// Modal dialogs drawn inside the main window: a picture that covers the
// drawing area from its top-left corner, buttons whose faces the caller
// draws (a normal and a lit picture each), and optionally a drop-down list.
// No decorated window of its own: the dialog is part of the game's drawing
// area (the whole screen in scaled full screen) and scales with it in the
// fixed 800x600 mode.
//
// While a dialog is open the frame loop does not run; the window procedure
// still gets WM_PAINT (the window under the dialog keeps its picture), the
// close button and Alt+F4 do nothing, the menu bar cannot be used and no
// input reaches the game. A quit signal (SIGINT / SIGTERM) ends the dialog
// with the cancel id and posts WM_QUIT.
//
// Keys, as the game's dialogs want them:
//   Tab, Shift+Tab, the arrow keys  move the focus among the buttons (and the
//                                   list; with the list focused the arrows,
//                                   Page Up/Down, Home and End choose in it)
//   Space                           presses the focused button
//   Enter                           presses the default button, when there is one
//   Escape                          nothing
// With `defaultFollowsFocus` the focused button is the default button, so Enter
// answers with whichever button has the focus. A button is drawn lit while it
// is pressed with the mouse (and the pointer is over it) and, when its
// `litWhenFocused` is set, while it has the focus. A left click (press and
// release over the same button) ends the dialog with the button's id.
#pragma once
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Types.h"

namespace plat {

struct Window;

// List texts are bounded like the game's face-name buffers.
inline constexpr size_t kDialogListTextMax = 255;

struct DialogButton {
  u32 id = 0;
  Rect rect;      // in the dialog's picture
  Bitmap normal;  // rect's size; the caller keeps the pixels alive while the dialog runs
  Bitmap lit;
  bool litWhenFocused = false;
};

struct DialogList {
  Rect rect;                       // where the closed list stands, in the dialog's picture
  std::vector<std::string> items;  // code page 932, shown in this order; longer texts are cut to kDialogListTextMax
  i32 selected = -1;               // -1: nothing selected
};

struct DialogSpec {
  const char* name = "";  // what the dialog asks, for logs and `tvn play` (UTF-8)
  Bitmap picture;         // what the dialog shows under its buttons; its size is the dialog's size
  std::vector<DialogButton> buttons;
  u32 focus = 0;           // the button that has the focus at opening
  bool focusList = false;  // the list has it instead
  bool defaultFollowsFocus = false;
  u32 cancelId = 0;        // the id a quit signal ends the dialog with
  bool hasList = false;
  DialogList list;
};

struct DialogResult {
  u32 id = 0;          // the button that ended the dialog
  i32 selected = -1;   // the list's selection at that moment, -1 for none
};

// Runs the dialog until a button ends it. 1 with the result; 0 when it could
// not be shown (no window, a picture larger than the drawing area, no
// buttons), and then nothing was shown.
int RunDialog(Window* owner, const DialogSpec& spec, DialogResult* result);

// Copies the picture the drawing area shows (what was last presented, black
// bars of the scaled full screen included) into `out` from the top-left
// corner; what lies outside the drawing area is left as it is. 0 for a
// destroyed window or an empty bitmap.
int CopyWindowPicture(Window* window, Bitmap* out);

// The first list entry equal to `text`, ASCII letters compared without case
// (other bytes exactly, so Shift-JIS trail bytes never fold); -1 for none.
i32 FindListText(const std::vector<std::string>& items, const char* text);

}  // namespace plat
