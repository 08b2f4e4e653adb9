// What a backend defines: the one list for whoever ports the program to
// another window system or sound output. Each executable links exactly one
// backend (gtk/ for the game, headless/ for `tvn play` and the tests); the
// shared code in core/ calls into it through the plain functions below and
// defines everything else of Window.h, Display.h and Audio.h itself (the
// message queue, capture, menus as a model, the presenting arithmetic, the
// mixer).
//
// Threads. "main" is the thread that created the window and runs the frame
// loop; calls marked so are made from it alone and need no locks. "any" may
// come from any thread at any time, the music streamer's included.
// Unless said otherwise a call returns promptly: it blocks on nothing but
// the display server's answer (real window) or a short internal lock.
#pragma once
#include "platform/Audio.h"
#include "platform/Dialog.h"
#include "platform/Display.h"
#include "platform/FileDialog.h"
#include "platform/ScrollBar.h"
#include "platform/TextDialog.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "platform/core/WindowCore.h"

namespace plat {

// --- the clock (Time.h) ----------------------------------------------------------
// any. Shared by the backends' LocalTime: the calendar of `seconds` since
// 1970-01-01 00:00:00 UTC, in the local time zone or in UTC.
void CalendarFromEpoch(i64 seconds, u16 milliseconds, bool localZone, LocalDateTime* out);

// --- the window (Window.h) -------------------------------------------------------
// main. May wait a few seconds for a display server that turns the first
// connection away. Fills a Window (WindowCore.h) and its WindowNative, sets
// gMainWindow, sends WM_CREATE.
Window* WindowCreate(const WindowSpec& spec);
void WindowShow(Window* window);                     // main
void WindowDestroy(Window* window);                  // main; sends WM_DESTROY, keeps a queued WM_QUIT
Point GetPointerPos(Window* window);                 // main
void WarpPointer(Window* window, Point client);      // main; queues the WM_MOUSEMOVE
Point ClientToScreen(Window* window, Point client);  // main
// main. Modal: block until the user answers (real window; the window keeps
// being painted from what was presented, and a quit signal ends them), or
// answer at once from a script (headless). The frame loop does not run.
u32 TrackPopupMenu(Window* window, Menu* popup, Point client);
int MessageBox(Window* owner, const char* text, const char* caption, MessageBoxButtons buttons);
// main. Modal like the above (Dialog.h): the real window runs the dialog in
// its drawing area with DialogModel (DialogCore.h) until a button ends it;
// headless answers at once from the same script as the message boxes.
int RunDialog(Window* owner, const DialogSpec& spec, DialogResult* result);

// --- the dialogs (TextDialog.h, FileDialog.h) -------------------------------------
// main. Modal as MessageBox (gtk/Dialogs.cpp, headless/Dialogs.cpp): the text
// dialog ends only with OK or the window manager's close, both giving the
// text; the chooser tells a choice (1) from a cancel (0). The shared text
// conversions and the default extension are in core/DialogText.cpp.
int RunTextDialog(Window* owner, const TextDialogSpec& spec, std::string* out);
int ChooseSaveFile(Window* owner, const SaveFileSpec& spec, std::string* hostPath);

// --- the display (Display.h) -------------------------------------------------------
// main. The monitor's size as the game sees it (800x600 in Fixed800x600).
i32 ScreenWidth(Window* window);
i32 ScreenHeight(Window* window);
// main. Draw into window->client with PresentInto / StretchInto and show
// the changed rectangle.
int PresentBitmap(Window* window, const Rect& dst, const Bitmap& src, const Rect& srcRect);
int PresentStretched(Window* window, const Rect& dst, const Bitmap& src, const Rect& srcRect, StretchMode mode);
// main. window->client when the game may draw into it (WindowPicture), or null.
const Bitmap* BackendPicture(Window* window);
// main. Resizes window->client for the mode and asks for a paint.
int SetDisplayMode(Window* window, DisplayMode mode);

// --- what the shared window code tells the backend ---------------------------------
// main, from PeekMessage: take the native events that arrived and queue
// their messages. Never waits for one.
void BackendPump();
// main, from WaitMessage when nothing is queued: block until native events
// arrive or maxMs has passed (headless: advance the clock by 1 ms).
void BackendWait(u32 maxMs);
// main, from the menu model: an item of `menu` was appended or changed state
// (an attached bar shows it at once), `menu` is about to be freed, or
// window->menu was replaced. Called for menus of no window too.
void BackendMenuChanged(Menu* menu, i32 position);
void BackendMenuDestroyed(Menu* menu);
void BackendMenuAttached(Window* window);

// --- the scroll bar (ScrollBar.h) ---------------------------------------------------------
// main. A bar over the drawing area, its range kept with ClampScrollRange
// (core/ScrollBarCore.h); what the user does with it is queued as WM_VSCROLL.
// The headless bar is a record that tests read and scroll.
ScrollBar* ScrollBarCreate(Window* window, const Rect& place);
void ScrollBarDestroy(ScrollBar* bar);  // main; invalidates the window
int ScrollBarSetRange(ScrollBar* bar, const ScrollRange& range);
ScrollRange ScrollBarGetRange(const ScrollBar* bar);

// --- the clock (Time.h) ---------------------------------------------------------------
u32 TimeMs();          // any
void SleepMs(u32 ms);  // any; blocks the caller (headless: advances the virtual clock at once)
// any. The date and time now, through CalendarFromEpoch (headless: the virtual
// clock's, from 2000-01-01 00:00:00 at launch).
void LocalTime(LocalDateTime* out);

// --- the sound output (Audio.h) ---------------------------------------------------------
// any. The output pulls the mix with mixer::Render (Mixer.h), from its own
// thread or when asked.
int OpenAudioOutput();
void CloseAudioOutput();
bool AudioOutputIsOpen();
// The streaming thread alone, except Wake (any). Sleep blocks: for the time
// asked (real output), or until more audio was mixed or a wake came
// (headless output while it is open).
void AudioStreamerBegin();
void AudioStreamerSleep(u32 ms);
void AudioStreamerEnd();
void AudioStreamerWake();

}  // namespace plat
