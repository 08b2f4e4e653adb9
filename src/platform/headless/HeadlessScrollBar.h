// The headless scroll bars: what the game shows is recorded, and tests and
// `tvn play` act on the bar as a user would.
#pragma once
#include "platform/ScrollBar.h"

namespace plat::headless {

struct ScrollBarRecord {
  Rect place;            // client coordinates, as created
  ScrollRange range;     // as last set, the position clamped
  bool scrolls = false;  // false: greyed, the page covers the whole range
};

// The newest bar still shown, or null.
const ScrollBarRecord* CurrentScrollBar();
// How many bars were created since the process started.
u32 ScrollBarsCreated();

// Queues the WM_VSCROLL that the newest bar sends for `code`, with `position`
// in lParam for SB_THUMBTRACK and SB_THUMBPOSITION (clamped into the bar's
// range, as a real thumb cannot leave it). 0 when no bar is shown, the bar is
// greyed or the window is gone.
int InjectScroll(u32 code, i32 position = 0);

}  // namespace plat::headless
