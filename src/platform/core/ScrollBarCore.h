// What both backends' scroll bars share: the range rule and the place of a
// bar in the drawing area.
#pragma once
#include "platform/ScrollBar.h"

namespace plat {

// The range with the page at least 0 and the position within minimum ..
// maximum - page + 1 (minimum when the range is empty or inverted).
ScrollRange ClampScrollRange(const ScrollRange& range);
// The bar takes input only when the page does not cover the whole range.
bool ScrollRangeScrolls(const ScrollRange& range);
// A thumb position from the toolkit's value, rounded and clamped.
i32 ScrollPositionFromValue(const ScrollRange& range, double value);

}  // namespace plat
