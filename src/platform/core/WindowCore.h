// What both window backends share: the window's queue and state, the menu
// model and the presenting arithmetic. Only the backends include this; the
// game sees Window.h and Display.h. The backend contract is Backend.h.
#pragma once
#include <deque>
#include <string>
#include <vector>

#include "platform/Bitmap.h"
#include "platform/Display.h"
#include "platform/Window.h"

namespace plat {

struct MenuItem {
  u32 id = 0;
  std::string text;  // code page 932
  bool separator = false;
  u32 state = kMenuEnabled;
  Menu* submenu = nullptr;  // owned
};

struct Menu {
  bool bar = false;
  std::vector<MenuItem> items;
  Menu* parent = nullptr;
  Window* attachedTo = nullptr;  // a bar shown on the window
  void* native = nullptr;        // the backend's widget, when it made one
};

struct WindowNative;  // the backend's part

struct Window {
  WindowProc proc = nullptr;
  bool alive = false;
  std::string title;  // UTF-8
  i32 frameWidth = 800;
  i32 frameHeight = 600;
  std::deque<Message> queue;
  bool paintPending = false;
  bool captured = false;
  u32 buttons = 0;  // MK_LBUTTON / MK_RBUTTON held
  Menu* menu = nullptr;
  DisplayMode mode = DisplayMode::Windowed;
  Point pointer;  // last known pointer, client coordinates
  Bitmap client;  // what was presented, at the drawing area's size as the game sees it
  WindowNative* native = nullptr;
};

// What a backend defines, and the functions through which the shared code
// tells it about changes, are listed in Backend.h.

// The one main window (null until created and after release).
extern Window* gMainWindow;

// Queues a message on the window (input as well as posted messages).
void QueueMessage(Window* window, u32 message, uintptr_t wParam, intptr_t lParam);
// Queues the mouse message a pointer event makes, keeping `pointer` and
// `buttons` up to date. Moves outside the drawing area are dropped unless the
// window has the capture.
void QueuePointerMessage(Window* window, u32 message, Point client, u32 keys);
// Queues the key message of a press or release of virtual key vk (0..255):
// WM_SYSKEY* with Alt, a repeat count of 1, the previous-state bit from
// `held` (256 entries, updated here) and the transition bit on release.
void QueueKeyMessage(Window* window, u32 vk, bool down, bool alt, bool* held);
// True once SIGINT or SIGTERM arrived since the last call (clears it).
bool TakeQuitSignal();
void InstallQuitSignals();

// The presenting arithmetic on the window's client bitmap: the changed
// rectangle of the drawing area, empty when nothing was drawn.
Rect PresentInto(Bitmap* client, const Rect& dst, const Bitmap& src, const Rect& srcRect);
Rect StretchInto(Bitmap* client, const Rect& dst, const Bitmap& src, const Rect& srcRect, StretchMode mode);

// Fixed800x600 seen on a real monitor: the frame scaled with its aspect kept
// and centred. Maps both ways.
struct Letterbox {
  double scale = 1.0;
  i32 left = 0;  // the picture's rectangle on the monitor
  i32 top = 0;
  i32 width = 0;
  i32 height = 0;
};
Letterbox FitLetterbox(i32 frameWidth, i32 frameHeight, i32 monitorWidth, i32 monitorHeight);
// A monitor position to the frame position under it, clamped to the frame
// (a switched display keeps the pointer on the screen).
Point LetterboxToFrame(const Letterbox& box, i32 frameWidth, i32 frameHeight, Point monitor);

// The menu model's own changes, used by the backend's popup code too.
void MenuDetach(Menu* menu);

}  // namespace plat
