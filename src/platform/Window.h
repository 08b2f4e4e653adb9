// The main window, its message queue, the pointer, menus and message boxes.
//
// There is one main window. Everything the game reacts to reaches it as a
// message {message, wParam, lParam} handed to the window procedure the game
// registers: input, paint requests, menu commands, close requests. The frame
// loop drains the queue with PeekMessage and dispatches what it takes; code
// that wants an answer at once uses SendMessage, which calls the procedure
// directly (re-entrantly, from inside another message if need be).
//
// All of this runs on the main thread only. The one exception is the quit
// request of SIGINT / SIGTERM, which the backend turns into a WM_QUIT that the
// next PeekMessage returns.
//
// Coordinates are client coordinates of the drawing area as the game sees it:
// the 800x600 frame in the window and in the fixed 800x600 full screen, the
// screen in scaled full screen (see Display.h).
#pragma once
#include <cstdint>

#include "platform/Types.h"

namespace plat {

struct Window;  // the main window (opaque)
struct Menu;    // a menu bar or a popup menu (opaque)

// --- message numbers --------------------------------------------------------
inline constexpr u32 WM_NULL = 0x0000;
inline constexpr u32 WM_CREATE = 0x0001;
inline constexpr u32 WM_DESTROY = 0x0002;
inline constexpr u32 WM_PAINT = 0x000F;
inline constexpr u32 WM_CLOSE = 0x0010;
inline constexpr u32 WM_QUIT = 0x0012;
inline constexpr u32 WM_DRAWITEM = 0x002B;
inline constexpr u32 WM_KEYDOWN = 0x0100;
inline constexpr u32 WM_KEYUP = 0x0101;
inline constexpr u32 WM_SYSKEYDOWN = 0x0104;
inline constexpr u32 WM_SYSKEYUP = 0x0105;
inline constexpr u32 WM_INITDIALOG = 0x0110;
inline constexpr u32 WM_COMMAND = 0x0111;
inline constexpr u32 WM_MOUSEMOVE = 0x0200;
inline constexpr u32 WM_LBUTTONDOWN = 0x0201;
inline constexpr u32 WM_LBUTTONUP = 0x0202;
inline constexpr u32 WM_LBUTTONDBLCLK = 0x0203;  // never generated: no double clicks
inline constexpr u32 WM_RBUTTONDOWN = 0x0204;
inline constexpr u32 WM_RBUTTONUP = 0x0205;
inline constexpr u32 WM_MOUSEWHEEL = 0x020A;

// --- virtual-key codes (wParam of the key messages) --------------------------
inline constexpr u32 VK_BACK = 0x08;
inline constexpr u32 VK_TAB = 0x09;
inline constexpr u32 VK_RETURN = 0x0D;
inline constexpr u32 VK_SHIFT = 0x10;
inline constexpr u32 VK_CONTROL = 0x11;  // both Ctrl keys
inline constexpr u32 VK_MENU = 0x12;     // both Alt keys
inline constexpr u32 VK_ESCAPE = 0x1B;
inline constexpr u32 VK_SPACE = 0x20;
inline constexpr u32 VK_PRIOR = 0x21;  // Page Up
inline constexpr u32 VK_NEXT = 0x22;   // Page Down
inline constexpr u32 VK_END = 0x23;
inline constexpr u32 VK_HOME = 0x24;
inline constexpr u32 VK_LEFT = 0x25;
inline constexpr u32 VK_UP = 0x26;
inline constexpr u32 VK_RIGHT = 0x27;
inline constexpr u32 VK_DOWN = 0x28;
inline constexpr u32 VK_INSERT = 0x2D;
inline constexpr u32 VK_DELETE = 0x2E;
// '0'..'9' are 0x30..0x39 and 'A'..'Z' are 0x41..0x5A, as the characters.
inline constexpr u32 VK_F1 = 0x70;
inline constexpr u32 VK_F2 = 0x71;
inline constexpr u32 VK_F3 = 0x72;
inline constexpr u32 VK_F4 = 0x73;
inline constexpr u32 VK_F5 = 0x74;
inline constexpr u32 VK_F6 = 0x75;
inline constexpr u32 VK_F7 = 0x76;
inline constexpr u32 VK_F8 = 0x77;
inline constexpr u32 VK_F9 = 0x78;
inline constexpr u32 VK_F10 = 0x79;
inline constexpr u32 VK_F11 = 0x7A;
inline constexpr u32 VK_F12 = 0x7B;

// Button and modifier bits in the low word of wParam of the mouse messages.
inline constexpr u32 MK_LBUTTON = 0x0001;
inline constexpr u32 MK_RBUTTON = 0x0002;
inline constexpr u32 MK_SHIFT = 0x0004;
inline constexpr u32 MK_CONTROL = 0x0008;

// One wheel notch.
inline constexpr i32 WHEEL_DELTA = 120;

// Key messages carry in lParam a repeat count of 1 in the low word, bit 29 for
// Alt held, bit 30 when the key was already down (auto-repeat) and bit 31 on
// release.
inline constexpr intptr_t kKeyAltDown = intptr_t(1) << 29;
inline constexpr intptr_t kKeyWasDown = intptr_t(1) << 30;
inline constexpr intptr_t kKeyReleased = intptr_t(1) << 31;

struct Message {
  u32 message = WM_NULL;
  uintptr_t wParam = 0;
  intptr_t lParam = 0;
};

// --- packing ------------------------------------------------------------------
// Mouse messages: x in the low word of lParam, y in the high word, each as the
// low 16 bits of the (possibly negative) client coordinate.
inline intptr_t MakePointParam(i32 x, i32 y) {
  return intptr_t((u32(u16(x)) | (u32(u16(y)) << 16)));
}
inline u32 LowWord(uintptr_t v) { return u32(v) & 0xFFFFu; }
inline u32 HighWord(uintptr_t v) { return (u32(v) >> 16) & 0xFFFFu; }
inline i32 PointX(intptr_t lParam) { return i16(u16(LowWord(uintptr_t(lParam)))); }
inline i32 PointY(intptr_t lParam) { return i16(u16(HighWord(uintptr_t(lParam)))); }
// WM_MOUSEWHEEL: the signed delta (multiples of WHEEL_DELTA, positive away
// from the user) in the high word of wParam, MK_* bits in the low word.
inline uintptr_t MakeWheelParam(i32 delta, u32 keys) { return uintptr_t(u32(u16(delta)) << 16 | (keys & 0xFFFFu)); }
inline i32 WheelDelta(uintptr_t wParam) { return i16(u16(HighWord(wParam))); }
// WM_COMMAND: the command id in the low word of wParam.
inline u32 CommandId(uintptr_t wParam) { return LowWord(wParam); }

// --- the window -----------------------------------------------------------------
// The game's window procedure. Its result is returned by SendMessage.
using WindowProc = intptr_t (*)(Window* window, u32 message, uintptr_t wParam, intptr_t lParam);

// What the window procedure does not handle itself: WM_CLOSE destroys the
// window, everything else is ignored. Returns 0.
intptr_t DefaultWindowProc(Window* window, u32 message, uintptr_t wParam, intptr_t lParam);

struct WindowSpec {
  const char* title = "";  // code page 932
  i32 clientWidth = 800;   // the drawing area, below the menu bar
  i32 clientHeight = 600;
  WindowProc proc = nullptr;
  // A square icon, iconSize x iconSize pixels 0xAARRGGBB (not premultiplied),
  // rows top-down; none when null. The pixels are copied.
  const u32* iconPixels = nullptr;
  i32 iconSize = 0;
};

// Creates the main window, hidden, centred on the screen, black, without a
// menu bar, and sends it WM_CREATE. Null when it cannot be created or the main
// window already exists. SIGINT and SIGTERM are caught from here on: each
// posts WM_QUIT (exit code 0) instead of killing the process.
Window* WindowCreate(const WindowSpec& spec);
// Shows the window and asks for a paint.
void WindowShow(Window* window);
// Sends WM_DESTROY and takes the window off the screen (leaving full screen
// first). The handle stays valid: every later operation on it does nothing and
// reports 0, so code that still holds it during shutdown is safe.
void WindowDestroy(Window* window);
bool WindowIsAlive(const Window* window);
// The window created by WindowCreate and not yet released, or null.
Window* MainWindow();

// --- the message queue ----------------------------------------------------------
// Takes the next message without waiting; 0 when none is pending. Pumps the
// backend first, so input that arrived meanwhile is queued. Order: posted
// messages, input and WM_QUIT in arrival order; one WM_PAINT when nothing
// else is waiting and the window was invalidated.
int PeekMessage(Message* out);
// Waits at most maxMs for native events (input, a repaint of the window) when
// no message is pending; returns at once when one is. The frame loop waits
// here between frames instead of polling. The headless backend never waits:
// its virtual clock moves on by 1 ms, whatever maxMs is.
void WaitMessage(u32 maxMs);
// Hands a message taken by PeekMessage to the window procedure; WM_QUIT and
// messages for a destroyed window are not delivered (0).
intptr_t DispatchMessage(const Message& message);
// Calls the window procedure at once and returns its result (0 for a
// destroyed window or a null window).
intptr_t SendMessage(Window* window, u32 message, uintptr_t wParam, intptr_t lParam);
// Queues a message behind those already waiting; 0 for a destroyed window.
int PostMessage(Window* window, u32 message, uintptr_t wParam, intptr_t lParam);
// Queues WM_QUIT with the exit code in wParam.
void PostQuit(int exitCode);
// Marks the drawing area for repainting: one WM_PAINT comes before the next
// frame can run, however often this was called.
void InvalidateWindow(Window* window);

// --- the pointer --------------------------------------------------------------------
// While captured, moves and button releases keep coming when the pointer
// leaves the drawing area (with coordinates outside it). The window procedure
// captures on a left press and releases on the left release.
void SetCapture(Window* window);
void ReleaseCapture();
bool HasCapture(const Window* window);
// The pointer in client coordinates (possibly outside the drawing area).
Point GetPointerPos(Window* window);
// Puts the pointer at a client position and queues the WM_MOUSEMOVE that the
// move causes.
void WarpPointer(Window* window, Point client);
// Client <-> screen coordinates (the screen as the game sees it, Display.h).
Point ClientToScreen(Window* window, Point client);
Point ScreenToClient(Window* window, Point screen);

// --- menus ---------------------------------------------------------------------------
// A menu is a list of items: commands (an id and a text), separators and
// popups (a text and a submenu owned by the item). A bar is shown attached to
// the window; a popup menu can also be opened on its own at a point. Texts
// are code page 932. Item positions count separators.
enum MenuItemState : u32 {
  kMenuEnabled = 0x0,
  kMenuGrayed = 0x3,   // shown, cannot be chosen
  kMenuChecked = 0x8,  // shows a check mark (combines with the above)
};

Menu* MenuCreateBar();
Menu* MenuCreatePopup();
// Destroys the menu and its submenus; detaches it first when attached.
void MenuDestroy(Menu* menu);
int MenuAppendItem(Menu* menu, u32 id, const char* text);
int MenuAppendSeparator(Menu* menu);
// Appends an item that opens `submenu`; the menu takes ownership of it.
int MenuAppendPopup(Menu* menu, const char* text, Menu* submenu);
i32 MenuItemCount(const Menu* menu);
// 0 for separators, popups and positions the menu does not have.
u32 MenuItemId(const Menu* menu, i32 position);
// The submenu at a position, or null.
Menu* MenuSubMenu(const Menu* menu, i32 position);
// The item's text (code page 932); empty for a separator or a missing position.
const char* MenuItemText(const Menu* menu, i32 position);
bool MenuIsSeparator(const Menu* menu, i32 position);
// Sets the whole state (kMenuEnabled or kMenuGrayed, optionally | kMenuChecked)
// of the item at a position; 0 (and nothing changes) when there is no such
// item. An attached bar shows the change at once.
int MenuSetItemState(Menu* menu, i32 position, u32 state);
u32 MenuGetItemState(const Menu* menu, i32 position);

// Attaches a bar to the window (replacing the one attached), or detaches with
// null. The drawing area and its coordinates never move: in the window the
// bar sits above it, in full screen the bar lies over the top of the picture.
// Choosing an item posts WM_COMMAND with its id. 0 for a destroyed window.
int WindowSetMenu(Window* window, Menu* bar);
Menu* WindowGetMenu(const Window* window);

// Opens `popup` at a client position and waits until the user chooses an item
// or dismisses it; returns the chosen item's id, or 0 (dismissed, failure).
// No WM_COMMAND is posted. The frame loop does not run meanwhile.
u32 TrackPopupMenu(Window* window, Menu* popup, Point client);

// --- message boxes -------------------------------------------------------------------
enum class MessageBoxButtons : i32 { Ok = 0, OkCancel = 1, YesNoCancel = 3, YesNo = 4 };
// The button that ended the box.
inline constexpr int kBoxOk = 1;
inline constexpr int kBoxCancel = 2;
inline constexpr int kBoxYes = 6;
inline constexpr int kBoxNo = 7;

// A modal box over the window (or on its own when owner is null or
// destroyed); text and caption are code page 932. Returns the button that
// ended it: closing the box counts as Cancel, or as OK / No where the box has
// no Cancel. The frame loop does not run while it is open; the window keeps
// showing its last picture.
int MessageBox(Window* owner, const char* text, const char* caption,
               MessageBoxButtons buttons = MessageBoxButtons::Ok);

// The game's own modal dialogs are in Dialog.h.

}  // namespace plat
