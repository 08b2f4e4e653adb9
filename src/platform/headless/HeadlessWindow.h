// Control of the headless window: a virtual screen, input injected as the
// messages a real window would queue, the presented picture, the menu state,
// and message boxes and popup menus answered from a script instead of shown.
// Nothing here ever blocks.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Display.h"
#include "platform/Window.h"

namespace plat::headless {

// The virtual screen (default 1920x1080). Takes effect for the next display
// mode switch; the window keeps its size until then.
void SetScreenSize(i32 width, i32 height);

// Frees the main window and forgets every record and queued answer, so that
// a test can start over with WindowCreate. Menus are not freed.
void ResetWindow();

// Catches SIGINT / SIGTERM as the real window does (each posts WM_QUIT).
void CatchQuitSignals();

// --- input ---------------------------------------------------------------------
// A pointer event at a client position, as the real window reports it: the
// pointer moves there and WM_MOUSEMOVE, WM_LBUTTONDOWN/UP or WM_RBUTTONDOWN/UP
// is queued with the held buttons in wParam. Moves outside the drawing area
// are not queued unless the window has the capture; presses outside never.
void InjectMouse(u32 message, i32 x, i32 y);
// One notch is WHEEL_DELTA; positive away from the user.
void InjectWheel(i32 delta);
// A key press or release; alt makes it WM_SYSKEYDOWN / WM_SYSKEYUP. A press of
// a key already down is an auto-repeat.
void InjectKey(u32 virtualKey, bool down, bool alt = false);
// Press and release.
void InjectKeyStroke(u32 virtualKey, bool alt = false);
// The close button (or Alt+F4): WM_CLOSE.
void InjectClose();
// Any message, queued as it stands.
void InjectMessage(u32 message, uintptr_t wParam, intptr_t lParam);
// Chooses a command of the attached bar as a user could: only when an item
// with that id is there and neither it nor its popup is greyed. Queues
// WM_COMMAND and returns 1; 0 when it cannot be chosen.
int ChooseMenuCommand(u32 id);

// --- the picture ------------------------------------------------------------------
// The drawing area as last presented, at its size as the game sees it.
const Bitmap& ClientPixels();
// The 800x600 frame as the player sees it: the drawing area itself in the
// window and in Fixed800x600; in ScaledFull the frame is read back from the
// screen through the aspect-kept scaling (nearest pixel). 0 when `out` is not
// an 800x600 bitmap.
int CopyFrame(Bitmap* out);
// How many presents reached the window.
u32 PresentCount();

// --- popup menus --------------------------------------------------------------------
struct PopupRecord {
  Point at;                   // client position it was opened at
  std::vector<u32> ids;       // the item ids by position (0 for separators)
  std::vector<u32> states;    // the item states by position
  u32 answer = 0;             // what TrackPopupMenu returned
};
// The id the next popup menu returns (when the menu has it, enabled); popups
// without a queued answer are dismissed (0).
void QueuePopupAnswer(u32 id);
const std::vector<PopupRecord>& Popups();

// --- message boxes ----------------------------------------------------------------------
struct MessageBoxRecord {
  std::string text;     // UTF-8
  std::string caption;  // UTF-8
  MessageBoxButtons buttons = MessageBoxButtons::Ok;
  int answer = kBoxOk;
};
// Answers are given as kBoxYes, kBoxNo or kBoxCancel and fitted to the box:
// an OK box always answers kBoxOk; a yes / no box answers cancel with no; an
// OK / cancel box answers yes with OK and no with cancel. The default answer
// is yes; queued answers are used first, one a box.
void SetDefaultAnswer(int answer);
void QueueAnswer(int answer);
const std::vector<MessageBoxRecord>& MessageBoxes();
// Called for every box as it is shown (tvn play prints them).
void SetMessageBoxListener(std::function<void(const MessageBoxRecord&)> listener);

// --- dialogs (Dialog.h) --------------------------------------------------------------------
// Dialogs take their answers from the same list as message boxes, in the order
// they open. A dialog without a list (a question): yes (or OK) ends it with its
// other button than the cancel one, no with the cancel button, cancel makes it
// one that could not be shown (RunDialog returns 0). A dialog with a list:
// a font answer chooses the entry of that name (UTF-8, found as the dialog's
// exact find does; none selected when the list has no such entry) and ends it
// with the other button, yes keeps the selection it opened with, no and cancel
// end it with the cancel button. A font answer counts as yes for a message box
// or a question.
void QueueFontAnswer(const std::string& faceUtf8);
void SetDefaultFontAnswer(const std::string& faceUtf8);

struct DialogRecord {
  std::string name;  // what the dialog asks (DialogSpec.name)
  i32 width = 0;     // the dialog's picture
  i32 height = 0;
  std::vector<u32> buttonIds;
  std::vector<Rect> buttonRects;
  bool hasList = false;
  Rect listRect;
  std::vector<std::string> items;  // UTF-8
  i32 selectedAtOpen = -1;
  bool shown = false;  // false: it could not be shown, or was answered cancel as if so
  u32 id = 0;          // the button that ended it
  i32 selected = -1;   // the list's selection then
  std::string answer;  // as tvn play prints it: yes, no, cancel, ok, or font "NAME"
};
const std::vector<DialogRecord>& Dialogs();
// The picture of the last dialog shown, with its buttons as it opened.
const Bitmap& LastDialogPicture();
// Called for every dialog as it is answered (tvn play prints them).
void SetDialogListener(std::function<void(const DialogRecord&)> listener);

}  // namespace plat::headless
