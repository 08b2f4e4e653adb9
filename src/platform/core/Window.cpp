// The window's message queue, the calls into the window procedure, capture,
// the quit signals, the presenting arithmetic and the display queries both
// backends share.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <csignal>

#include "platform/core/Backend.h"

namespace plat {

Window* gMainWindow = nullptr;

namespace {

// The signal handler does nothing but set this flag; the window work waits until the flag is taken
// in normal code.
std::atomic<bool> gQuitSignal{false};

void OnQuitSignal(int) { gQuitSignal.store(true); }

bool Alive(const Window* window) { return window && window->alive; }

// An empty overlap comes back as all zeros. The callers clip against a rectangle that starts at
// 0,0, so a real overlap has right > 0 and they can test right == 0 for empty.
Rect Intersect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
  if (r.right <= r.left || r.bottom <= r.top) return Rect{};
  return r;
}

bool HasPixels(const Bitmap& b) { return b.bits && b.width > 0 && b.height > 0; }

}  // namespace

void InstallQuitSignals() {
  struct sigaction action = {};
  action.sa_handler = OnQuitSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

// The exchange reads and clears in one step, so a signal arriving around the call is not wiped
// unseen.
bool TakeQuitSignal() { return gQuitSignal.exchange(false); }

void QueueMessage(Window* window, u32 message, uintptr_t wParam, intptr_t lParam) {
  if (!Alive(window)) return;
  window->queue.push_back(Message{message, wParam, lParam});
}

void QueueKeyMessage(Window* window, u32 vk, bool down, bool alt, bool* held) {
  // The mask keeps vk inside the 256 entries of `held`.
  vk &= 0xFFu;
  intptr_t lParam = 1;
  if (alt) lParam |= kKeyAltDown;
  // Must read held[vk] before it is updated below. A first press gives just the repeat count 1, an
  // auto-repeat adds kKeyWasDown, and a release carries both kKeyWasDown and kKeyReleased.
  if (!down || held[vk]) lParam |= kKeyWasDown;
  if (!down) lParam |= kKeyReleased;
  held[vk] = down;
  const u32 message = alt ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
  QueueMessage(window, message, vk, lParam);
}

void QueuePointerMessage(Window* window, u32 message, Point client, u32 keys) {
  if (!Alive(window)) return;
  bool inside = client.x >= 0 && client.y >= 0 && client.x < window->client.width && client.y < window->client.height;
  // The button state and pointer are updated before any message is dropped, so a release outside
  // the drawing area still clears its button.
  if (message == WM_LBUTTONDOWN) window->buttons |= MK_LBUTTON;
  if (message == WM_LBUTTONUP) window->buttons &= ~MK_LBUTTON;
  if (message == WM_RBUTTONDOWN) window->buttons |= MK_RBUTTON;
  if (message == WM_RBUTTONUP) window->buttons &= ~MK_RBUTTON;
  window->pointer = client;
  bool pressOutside = !inside && (message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN);
  // A press outside is dropped even with the capture; moves and releases outside pass only with
  // it. In an 800 wide area, a captured drag to x = 810 is queued, while a press there is not.
  if (pressOutside || (!inside && !window->captured)) return;
  // The caller's left and right button bits are replaced by the tracked ones, so the message shows
  // the state after this event: a left release no longer has MK_LBUTTON.
  u32 wParam = (keys & ~(MK_LBUTTON | MK_RBUTTON)) | window->buttons;
  QueueMessage(window, message, wParam, MakePointParam(client.x, client.y));
}

intptr_t DefaultWindowProc(Window* window, u32 message, uintptr_t, intptr_t) {
  if (message == WM_CLOSE) WindowDestroy(window);
  return 0;
}

Window* MainWindow() { return gMainWindow; }

bool WindowIsAlive(const Window* window) { return Alive(window); }

// Hands out one message per call: queued messages first in order of arrival, then a paint. It
// returns 0 when there is nothing to do, also when there is no main window.
int PeekMessage(Message* out) {
  BackendPump();
  if (TakeQuitSignal()) PostQuit(0);
  Window* window = gMainWindow;
  if (!window) return 0;
  // There is no check for a live window here, because WM_QUIT has to be delivered after the window
  // is destroyed.
  if (!window->queue.empty()) {
    *out = window->queue.front();
    window->queue.pop_front();
    return 1;
  }
  // Paints are a flag and not queue entries, so many invalidations merge into one WM_PAINT, made
  // once the queue is empty. Clearing the flag before the handler runs lets an invalidation during
  // painting ask for another paint.
  if (window->paintPending && window->alive) {
    window->paintPending = false;
    *out = Message{WM_PAINT, 0, 0};
    return 1;
  }
  return 0;
}

void WaitMessage(u32 maxMs) {
  const Window* window = gMainWindow;
  // Mirrors what PeekMessage would return; without this test the loop could sleep while a message
  // or paint is already waiting.
  if (window && (!window->queue.empty() || (window->paintPending && window->alive))) return;
  BackendWait(maxMs);
}

intptr_t DispatchMessage(const Message& message) {
  if (message.message == WM_QUIT) return 0;
  return SendMessage(gMainWindow, message.message, message.wParam, message.lParam);
}

// Calls the window procedure at once, past the queue, so the result is the procedure's own. A dead
// window or one without a procedure gives 0.
intptr_t SendMessage(Window* window, u32 message, uintptr_t wParam, intptr_t lParam) {
  if (!Alive(window) || !window->proc) return 0;
  return window->proc(window, message, wParam, lParam);
}

int PostMessage(Window* window, u32 message, uintptr_t wParam, intptr_t lParam) {
  // QueueMessage would drop the message silently; the check here lets the caller learn of it
  // through the 0.
  if (!Alive(window)) return 0;
  QueueMessage(window, message, wParam, lParam);
  return 1;
}

void PostQuit(int exitCode) {
  // The quit message outlives the window: it is what ends the loop after
  // WM_DESTROY.
  if (!gMainWindow) return;
  // Pushed directly because QueueMessage refuses a window that is no longer alive. Going through
  // intptr_t keeps the sign, so an exit code of -1 can be read back as -1.
  gMainWindow->queue.push_back(Message{WM_QUIT, uintptr_t(intptr_t(exitCode)), 0});
}

void InvalidateWindow(Window* window) {
  if (Alive(window)) window->paintPending = true;
}

void SetCapture(Window* window) {
  if (Alive(window)) window->captured = true;
}

void ReleaseCapture() {
  if (gMainWindow) gMainWindow->captured = false;
}

bool HasCapture(const Window* window) { return Alive(window) && window->captured; }

// Keeps window->menu and menu->attachedTo pointing at each other. The old bar is unlinked but not
// freed, and a null bar just removes the current one.
int WindowSetMenu(Window* window, Menu* bar) {
  if (!Alive(window)) return 0;
  if (bar && !bar->bar) return 0;
  if (window->menu == bar) return 1;
  if (window->menu) window->menu->attachedTo = nullptr;
  // A bar hangs on one window at a time, so it is first taken from the window that had it.
  if (bar && bar->attachedTo) bar->attachedTo->menu = nullptr;
  window->menu = bar;
  if (bar) bar->attachedTo = window;
  // Called after the links are settled, so the backend finds the new menu on the window.
  BackendMenuAttached(window);
  return 1;
}

Menu* WindowGetMenu(const Window* window) { return Alive(window) ? window->menu : nullptr; }

Point ScreenToClient(Window* window, Point screen) {
  Point origin = ClientToScreen(window, Point{});
  return Point{screen.x - origin.x, screen.y - origin.y};
}

int DisplayCanStretch(Window*) { return 1; }

const Bitmap* WindowPicture(Window* window) { return Alive(window) ? BackendPicture(window) : nullptr; }

DisplayMode GetDisplayMode(const Window* window) { return window ? window->mode : DisplayMode::Windowed; }

i32 ClientWidth(const Window* window) { return window ? window->client.width : 0; }
i32 ClientHeight(const Window* window) { return window ? window->client.height : 0; }

// Copies without scaling. The size comes from dst; of srcRect only the left and top corner counts.
Rect PresentInto(Bitmap* client, const Rect& dst, const Bitmap& src, const Rect& srcRect) {
  if (!client || !HasPixels(*client) || !HasPixels(src)) return Rect{};
  i32 w = dst.right - dst.left;
  i32 h = dst.bottom - dst.top;
  if (w <= 0 || h <= 0) return Rect{};
  // The part of the source that exists decides what is drawn.
  Rect from = Intersect(Rect{srcRect.left, srcRect.top, srcRect.left + w, srcRect.top + h},
                        Rect{0, 0, src.width, src.height});
  if (from.right == 0) return Rect{};
  // Whatever was cut from the source's left or top moves the target by as much. With dst.left 10,
  // width 100 and srcRect.left -20, source columns 0..80 land on 30..110.
  Rect to{dst.left + (from.left - srcRect.left), dst.top + (from.top - srcRect.top), 0, 0};
  to.right = to.left + (from.right - from.left);
  to.bottom = to.top + (from.bottom - from.top);
  Rect changed = Intersect(to, Rect{0, 0, client->width, client->height});
  if (changed.right == 0) return Rect{};
  // The window's own picture presented in place (WindowPicture) is already there.
  const bool inPlace = src.bits == client->bits && src.width == client->width && from.left == to.left &&
                       from.top == to.top;
  if (!inPlace)
    BitmapCopy(client, to.left, to.top, from.right - from.left, from.bottom - from.top, &src, from.left, from.top);
  return changed;
}

Rect StretchInto(Bitmap* client, const Rect& dst, const Bitmap& src, const Rect& srcRect, StretchMode mode) {
  if (!client || !HasPixels(*client) || !HasPixels(src)) return Rect{};
  if (dst.right <= dst.left || dst.bottom <= dst.top) return Rect{};
  if (srcRect.right <= srcRect.left || srcRect.bottom <= srcRect.top) return Rect{};
  // Clips only the reported rectangle. BitmapStretch gets the full rectangles, since clipping one
  // of them alone would change the scale.
  Rect changed = Intersect(dst, Rect{0, 0, client->width, client->height});
  if (changed.right == 0) return Rect{};
  if (!BitmapStretch(client, dst.left, dst.top, dst.right - dst.left, dst.bottom - dst.top, &src, srcRect.left,
                     srcRect.top, srcRect.right - srcRect.left, srcRect.bottom - srcRect.top, mode)) {
    return Rect{};
  }
  return changed;
}

Letterbox FitLetterbox(i32 frameWidth, i32 frameHeight, i32 monitorWidth, i32 monitorHeight) {
  Letterbox box;
  // The untouched box has width and height 0, which LetterboxToFrame takes as no picture.
  if (frameWidth <= 0 || frameHeight <= 0 || monitorWidth <= 0 || monitorHeight <= 0) return box;
  double sx = double(monitorWidth) / frameWidth;
  double sy = double(monitorHeight) / frameHeight;
  // The smaller ratio makes the whole frame fit. 800x600 on 1920x1080 gives 2.4 and 1.8, so the
  // picture is 1440x1080 with left 240 and top 0.
  box.scale = std::min(sx, sy);
  box.width = std::min(monitorWidth, i32(std::lround(frameWidth * box.scale)));
  box.height = std::min(monitorHeight, i32(std::lround(frameHeight * box.scale)));
  box.left = (monitorWidth - box.width) / 2;
  box.top = (monitorHeight - box.height) / 2;
  return box;
}

Point LetterboxToFrame(const Letterbox& box, i32 frameWidth, i32 frameHeight, Point monitor) {
  if (box.width <= 0 || box.height <= 0) return monitor;
  // With that 1440 wide box at left 240, monitor x 960 maps to 720 * 800 / 1440 = 400. In the left
  // bar, x 100 gives -78 and is clamped to 0; x 1680 gives 800 and becomes 799. The frame must be
  // at least 1x1 for the clamp bounds to be ordered.
  i64 x = i64(std::floor(double(i64(monitor.x) - box.left) * frameWidth / box.width));
  i64 y = i64(std::floor(double(i64(monitor.y) - box.top) * frameHeight / box.height));
  x = std::clamp<i64>(x, 0, frameWidth - 1);
  y = std::clamp<i64>(y, 0, frameHeight - 1);
  return Point{i32(x), i32(y)};
}

}  // namespace plat
