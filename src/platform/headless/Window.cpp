// The headless window: a virtual screen and a drawing area in memory, input
// injected by tests and `tvn play`, scripted answers to boxes and popups.
#include <algorithm>
#include <cmath>
#include <deque>
#include <new>

#include "platform/Codepage.h"
#include "platform/core/Backend.h"
#include "platform/headless/HeadlessAnswers.h"
#include "platform/headless/HeadlessDialogs.h"
#include "platform/headless/HeadlessWindow.h"

namespace plat {

// Owns the bits that the window's client bitmap points at; SizeClient refills the one and rebuilds
// the other together.
struct WindowNative {
  std::vector<u32> pixels;
};

namespace {

// All that the control functions set and the window functions record. ResetWindow replaces it
// whole, so a new field starts over by itself unless it is carried across there, as the screen
// size is.
struct HeadlessState {
  i32 screenWidth = 1920;
  i32 screenHeight = 1080;
  u32 presents = 0;
  std::vector<headless::PopupRecord> popups;
  std::deque<u32> popupAnswers;
  std::vector<headless::MessageBoxRecord> boxes;
  std::deque<headless::ScriptedAnswer> answers;
  headless::ScriptedAnswer defaultAnswer;
  std::function<void(const headless::MessageBoxRecord&)> listener;
  Bitmap emptyClient;
  bool held[256] = {};  // keys down, for auto-repeat
};

HeadlessState& State() {
  static HeadlessState state;
  return state;
}

bool Alive(const Window* window) { return window && window->alive; }

// Resizes the drawing area to what the mode shows, black.
void SizeClient(Window* window, i32 width, i32 height) {
  window->native->pixels.assign(size_t(width) * size_t(height), 0u);
  window->client = Bitmap{window->native->pixels.data(), width, height};
}

// Turns any scripted answer into one the box could give. With YesNo, kBoxCancel becomes kBoxNo;
// with OkCancel, kBoxNo becomes kBoxCancel; with YesNoCancel, kBoxOk becomes kBoxYes.
int FitAnswer(MessageBoxButtons buttons, int answer) {
  switch (buttons) {
    case MessageBoxButtons::Ok:
      return kBoxOk;
    case MessageBoxButtons::OkCancel:
      return answer == kBoxYes || answer == kBoxOk ? kBoxOk : kBoxCancel;
    case MessageBoxButtons::YesNo:
      return answer == kBoxYes || answer == kBoxOk ? kBoxYes : kBoxNo;
    case MessageBoxButtons::YesNoCancel:
      if (answer == kBoxOk) return kBoxYes;
      return answer == kBoxYes || answer == kBoxNo ? answer : kBoxCancel;
  }
  return kBoxOk;
}

// Searches depth first. A greyed item is skipped along with its whole submenu, and an item that
// opens a submenu never matches by its own id.
bool FindCommand(const Menu* menu, u32 id) {
  if (!menu) return false;
  for (const MenuItem& item : menu->items) {
    if (item.state & kMenuGrayed) continue;
    if (item.submenu ? FindCommand(item.submenu, id) : (!item.separator && item.id == id)) return true;
  }
  return false;
}

}  // namespace

// One main window at a time: while gMainWindow is set, even to a destroyed window, this returns
// null. ResetWindow clears it, WindowDestroy does not.
Window* WindowCreate(const WindowSpec& spec) {
  if (gMainWindow || !spec.proc || spec.clientWidth <= 0 || spec.clientHeight <= 0) return nullptr;
  Window* window = new (std::nothrow) Window;
  if (!window) return nullptr;
  window->native = new (std::nothrow) WindowNative;
  if (!window->native) {
    delete window;
    return nullptr;
  }
  window->proc = spec.proc;
  window->title = Cp932ToUtf8(spec.title ? spec.title : "");
  window->frameWidth = spec.clientWidth;
  window->frameHeight = spec.clientHeight;
  SizeClient(window, spec.clientWidth, spec.clientHeight);
  window->alive = true;
  gMainWindow = window;
  // Sent last, so that a handler finds gMainWindow set, the window alive and the drawing area
  // ready.
  SendMessage(window, WM_CREATE, 0, 0);
  return window;
}

void WindowShow(Window* window) { InvalidateWindow(window); }

// The window object is not freed here, only marked dead, so pointers to it can still be tested
// until ResetWindow. A second call does nothing.
void WindowDestroy(Window* window) {
  if (!Alive(window)) return;
  // Sent while the window is still alive and has its menu, since calls made by the handler check
  // for that.
  SendMessage(window, WM_DESTROY, 0, 0);
  if (window->menu) WindowSetMenu(window, nullptr);
  window->alive = false;
  window->captured = false;
  window->paintPending = false;
  // Messages still queued for the window die with it; a quit posted from
  // WM_DESTROY stays, it ends the loop.
  std::deque<Message> kept;
  for (const Message& m : window->queue) {
    if (m.message == WM_QUIT) kept.push_back(m);
  }
  window->queue.swap(kept);
}

Point GetPointerPos(Window* window) { return window ? window->pointer : Point{}; }

void WarpPointer(Window* window, Point client) {
  if (!Alive(window)) return;
  QueuePointerMessage(window, WM_MOUSEMOVE, client, 0);
  // Stored here whether or not a move message was queued, so GetPointerPos gives the new place at
  // once.
  window->pointer = client;
}

Point ClientToScreen(Window* window, Point client) {
  // Full screen windows sit at (0, 0); the framed window is centred.
  if (!window || window->mode != DisplayMode::Windowed) return client;
  // An 800x600 frame on a 1920x1080 screen starts at (560, 240), so client (10, 20) becomes (570,
  // 260).
  return Point{client.x + (ScreenWidth(window) - window->frameWidth) / 2,
               client.y + (ScreenHeight(window) - window->frameHeight) / 2};
}

// Returns at once with the scripted id, or 0 when none is queued. A null popup or a dead window
// leaves no record and uses no answer.
u32 TrackPopupMenu(Window* window, Menu* popup, Point client) {
  HeadlessState& s = State();
  if (!Alive(window) || !popup) return 0;
  headless::PopupRecord record;
  record.at = client;
  for (const MenuItem& item : popup->items) {
    // Separators and submenus get a 0 so that ids and states keep the same positions as the menu's
    // items.
    record.ids.push_back(item.separator || item.submenu ? 0 : item.id);
    record.states.push_back(item.state);
  }
  if (!s.popupAnswers.empty()) {
    u32 wanted = s.popupAnswers.front();
    s.popupAnswers.pop_front();
    // The answer is already off the queue here: an id that is missing or greyed is used up and the
    // popup counts as dismissed.
    if (wanted && FindCommand(popup, wanted)) record.answer = wanted;
  }
  s.popups.push_back(record);
  return record.answer;
}

int MessageBox(Window*, const char* text, const char* caption, MessageBoxButtons buttons) {
  HeadlessState& s = State();
  // Draws on the same queue as RunDialog, so the order in which boxes and dialogs open decides who
  // gets which answer. A font answer carries kBoxYes in box.
  int answer = headless::TakeScriptedAnswer().box;
  headless::MessageBoxRecord record;
  record.text = Cp932ToUtf8(text ? text : "");
  record.caption = Cp932ToUtf8(caption ? caption : "");
  record.buttons = buttons;
  record.answer = FitAnswer(buttons, answer);
  s.boxes.push_back(record);
  if (s.listener) s.listener(record);
  return record.answer;
}

// --- display ---------------------------------------------------------------------------

i32 ScreenWidth(Window* window) {
  // In this mode the screen is taken to be as large as the frame, whatever SetScreenSize was
  // given.
  if (window && window->mode == DisplayMode::Fixed800x600) return window->frameWidth;
  return State().screenWidth;
}

i32 ScreenHeight(Window* window) {
  if (window && window->mode == DisplayMode::Fixed800x600) return window->frameHeight;
  return State().screenHeight;
}

int PresentBitmap(Window* window, const Rect& dst, const Bitmap& src, const Rect& srcRect) {
  if (!Alive(window)) return 0;
  Rect changed = PresentInto(&window->client, dst, src, srcRect);
  // A right edge of 0 is read as nothing drawn, and such a call does not add to PresentCount.
  if (changed.right == 0) return 0;
  ++State().presents;
  return 1;
}

int PresentStretched(Window* window, const Rect& dst, const Bitmap& src, const Rect& srcRect, StretchMode mode) {
  if (!Alive(window)) return 0;
  Rect changed = StretchInto(&window->client, dst, src, srcRect, mode);
  if (changed.right == 0) return 0;
  ++State().presents;
  return 1;
}

int SetDisplayMode(Window* window, DisplayMode mode) {
  if (!Alive(window)) return 0;
  // Leaves before SizeClient, so asking for the present mode again does not blacken the picture.
  if (mode == window->mode) return 1;
  if (mode == DisplayMode::ScaledFull) {
    SizeClient(window, State().screenWidth, State().screenHeight);
  } else {
    SizeClient(window, window->frameWidth, window->frameHeight);
  }
  window->mode = mode;
  // SizeClient has just replaced the picture with black, so the game must be asked to paint it
  // again.
  window->paintPending = true;
  return 1;
}

// Nothing arrives from outside, and the menus have no widgets to keep in step.
void BackendPump() {}

// Every present is copied, so that the frames recorded are exactly what was presented.
const Bitmap* BackendPicture(Window*) { return nullptr; }

// The virtual clock moves on as the frame loop's 1 ms sleeps always moved it,
// so input injected by time lands between the same frames.
void BackendWait(u32) { SleepMs(1); }
void BackendMenuChanged(Menu*, i32) {}
void BackendMenuDestroyed(Menu*) {}
void BackendMenuAttached(Window*) {}

// --- control ---------------------------------------------------------------------------------

namespace headless {

void SetScreenSize(i32 width, i32 height) {
  if (width <= 0 || height <= 0) return;
  State().screenWidth = width;
  State().screenHeight = height;
}

// Frees the window without sending WM_DESTROY. The message box listener goes with the state, while
// those of the other dialogs stay, as their resets keep them.
void ResetWindow() {
  HeadlessState& s = State();
  if (gMainWindow) {
    // The menu outlives the window and would otherwise point at freed memory.
    if (gMainWindow->menu) gMainWindow->menu->attachedTo = nullptr;
    delete gMainWindow->native;
    delete gMainWindow;
    gMainWindow = nullptr;
  }
  // Carried over the reset, so a size given by SetScreenSize holds for the next window too.
  i32 w = s.screenWidth;
  i32 h = s.screenHeight;
  s = HeadlessState{};
  s.screenWidth = w;
  s.screenHeight = h;
  ResetDialogs();
  ResetToolkitDialogs();
}

void CatchQuitSignals() { InstallQuitSignals(); }

void InjectMouse(u32 message, i32 x, i32 y) { QueuePointerMessage(gMainWindow, message, Point{x, y}, 0); }

void InjectWheel(i32 delta) {
  Window* window = gMainWindow;
  if (!Alive(window)) return;
  // The wheel turns where the pointer was last stored, with the buttons held at that time.
  QueueMessage(window, WM_MOUSEWHEEL, MakeWheelParam(delta, window->buttons),
               MakePointParam(window->pointer.x, window->pointer.y));
}

void InjectKey(u32 virtualKey, bool down, bool alt) {
  Window* window = gMainWindow;
  if (!Alive(window)) return;
  // The held table lasts between calls: a second press of a key without a release in between is
  // what makes an auto-repeat.
  QueueKeyMessage(window, virtualKey, down, alt, State().held);
}

void InjectKeyStroke(u32 virtualKey, bool alt) {
  InjectKey(virtualKey, true, alt);
  InjectKey(virtualKey, false, alt);
}

void InjectClose() { QueueMessage(gMainWindow, WM_CLOSE, 0, 0); }

void InjectMessage(u32 message, uintptr_t wParam, intptr_t lParam) {
  QueueMessage(gMainWindow, message, wParam, lParam);
}

int ChooseMenuCommand(u32 id) {
  Window* window = gMainWindow;
  if (!Alive(window) || !FindCommand(window->menu, id)) return 0;
  // Queued, not sent: the window's handler has not run yet when this returns 1.
  QueueMessage(window, WM_COMMAND, id, 0);
  return 1;
}

// emptyClient gives the returned reference something to refer to while there is no window.
const Bitmap& ClientPixels() { return gMainWindow ? gMainWindow->client : State().emptyClient; }

// out must already have bits and exactly the frame's size; nothing is resized here.
int CopyFrame(Bitmap* out) {
  Window* window = gMainWindow;
  if (!out || !out->bits || !window) return 0;
  if (out->width != window->frameWidth || out->height != window->frameHeight) return 0;
  const Bitmap& client = window->client;
  if (window->mode != DisplayMode::ScaledFull) {
    BitmapCopy(out, 0, 0, out->width, out->height, &client, 0, 0);
    return 1;
  }
  // The frame fills the screen height, centred horizontally.
  double scale = double(client.height) / window->frameHeight;
  // On a 1920x1080 screen an 800x600 frame has scale 1.8 and is 1440 wide, which leaves (1920 -
  // 1440) / 2 = 240 at each side.
  i32 offset = (client.width - i32(scale * window->frameWidth)) / 2;
  for (i32 y = 0; y < out->height; ++y) {
    i64 sy = std::min<i64>(client.height - 1, i64((y + 0.5) * scale));
    for (i32 x = 0; x < out->width; ++x) {
      i64 sx = i64(std::floor((x + 0.5) * scale)) + offset;
      // On a screen narrower than the scaled frame the offset is negative. At 1024x1080 it is
      // -208, so column 0 falls outside and is returned black.
      bool inside = sx >= 0 && sx < client.width;
      out->bits[size_t(y) * out->width + x] = inside ? client.bits[size_t(sy) * client.width + size_t(sx)] : 0u;
    }
  }
  return 1;
}

u32 PresentCount() { return State().presents; }

void QueuePopupAnswer(u32 id) { State().popupAnswers.push_back(id); }

const std::vector<PopupRecord>& Popups() { return State().popups; }

void SetDefaultAnswer(int answer) { State().defaultAnswer = ScriptedAnswer{answer, false, {}}; }

void QueueAnswer(int answer) { State().answers.push_back(ScriptedAnswer{answer, false, {}}); }

// Sets box to kBoxYes as well, so message boxes and questions that meet this default are answered
// yes.
void SetDefaultFontAnswer(const std::string& faceUtf8) { State().defaultAnswer = ScriptedAnswer{kBoxYes, true, faceUtf8}; }

void QueueFontAnswer(const std::string& faceUtf8) { State().answers.push_back(ScriptedAnswer{kBoxYes, true, faceUtf8}); }

// Queued answers are used up one a call; the default is handed out as a copy and never runs out.
ScriptedAnswer TakeScriptedAnswer() {
  HeadlessState& s = State();
  if (s.answers.empty()) return s.defaultAnswer;
  ScriptedAnswer answer = s.answers.front();
  s.answers.pop_front();
  return answer;
}

const std::vector<MessageBoxRecord>& MessageBoxes() { return State().boxes; }

void SetMessageBoxListener(std::function<void(const MessageBoxRecord&)> listener) {
  State().listener = std::move(listener);
}

}  // namespace headless
}  // namespace plat
