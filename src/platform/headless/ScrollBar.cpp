// Scroll bars of the headless window: records of what the game set.
#include <algorithm>
#include <new>
#include <vector>

#include "platform/Window.h"
#include "platform/core/ScrollBarCore.h"
#include "platform/headless/HeadlessScrollBar.h"

namespace plat {

// Allocated by ScrollBarCreate and freed by ScrollBarDestroy. The window pointer is only borrowed.
struct ScrollBar {
  Window* window = nullptr;
  headless::ScrollBarRecord record;
};

namespace {

// The list and the count part ways on purpose: destroying a bar takes it out of shown but never
// lowers created.
struct ScrollBars {
  std::vector<ScrollBar*> shown;  // oldest first
  u32 created = 0;
};

ScrollBars& Bars() {
  static ScrollBars bars;
  return bars;
}

}  // namespace

ScrollBar* ScrollBarCreate(Window* window, const Rect& place) {
  // A place without area is refused: left 10 and right 10 gives no bar.
  if (!WindowIsAlive(window) || place.right <= place.left || place.bottom <= place.top) return nullptr;
  ScrollBar* bar = new (std::nothrow) ScrollBar;
  if (!bar) return nullptr;
  bar->window = window;
  bar->record.place = place;
  Bars().shown.push_back(bar);
  ++Bars().created;
  return bar;
}

void ScrollBarDestroy(ScrollBar* bar) {
  if (!bar) return;
  std::vector<ScrollBar*>& shown = Bars().shown;
  // Taken off the list before the delete, or CurrentScrollBar and InjectScroll would reach freed
  // memory. The window is copied out for the same reason.
  shown.erase(std::remove(shown.begin(), shown.end(), bar), shown.end());
  Window* window = bar->window;
  delete bar;
  // What the bar covered shows again.
  InvalidateWindow(window);
}

int ScrollBarSetRange(ScrollBar* bar, const ScrollRange& range) {
  if (!bar) return 0;
  bar->record.range = ClampScrollRange(range);
  // Worked out from the clamped range, so it has to follow the line above.
  bar->record.scrolls = ScrollRangeScrolls(bar->record.range);
  return 1;
}

ScrollRange ScrollBarGetRange(const ScrollBar* bar) { return bar ? bar->record.range : ScrollRange{}; }

namespace headless {

// The pointer leads into the bar itself and is valid until that bar is destroyed.
const ScrollBarRecord* CurrentScrollBar() {
  const std::vector<ScrollBar*>& shown = Bars().shown;
  return shown.empty() ? nullptr : &shown.back()->record;
}

u32 ScrollBarsCreated() { return Bars().created; }

// Only posts the message. The recorded position stays as it is until ScrollBarSetRange is called.
int InjectScroll(u32 code, i32 position) {
  const std::vector<ScrollBar*>& shown = Bars().shown;
  if (shown.empty()) return 0;
  const ScrollBar* bar = shown.back();
  if (!bar->record.scrolls || !WindowIsAlive(bar->window)) return 0;
  intptr_t lParam = 0;
  // For other codes the position argument is ignored and lParam stays 0.
  if (code == SB_THUMBTRACK || code == SB_THUMBPOSITION) lParam = ScrollPositionFromValue(bar->record.range, position);
  return PostMessage(bar->window, WM_VSCROLL, MakeScrollParam(code), lParam);
}

}  // namespace headless

}  // namespace plat
