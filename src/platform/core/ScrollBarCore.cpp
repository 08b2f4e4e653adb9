/*
 * Works out how far a scroll bar's thumb may travel and forces positions into that span. Clamping
 * a range and converting a toolkit value share one upper limit, so both agree on the last
 * position: 0..99 with a page of 10 ends at 90.
 */
#include "platform/core/ScrollBarCore.h"

#include <algorithm>
#include <cmath>

namespace plat {

namespace {

// The highest position, in 64 bits so that no range overflows.
i64 LastPosition(const ScrollRange& r) {
  const i64 last = i64{r.maximum} - std::max<i64>(r.page, 0) + 1;
  // A page larger than the range would put the limit below the minimum, and std::clamp needs
  // ordered bounds.
  return std::max<i64>(last, r.minimum);
}

}  // namespace

ScrollRange ClampScrollRange(const ScrollRange& range) {
  ScrollRange r = range;
  r.page = std::max(r.page, 0);
  r.position = static_cast<i32>(std::clamp<i64>(r.position, r.minimum, LastPosition(r)));
  return r;
}

bool ScrollRangeScrolls(const ScrollRange& range) {
  return i64{range.maximum} - range.minimum + 1 > std::max<i64>(range.page, 0);
}

i32 ScrollPositionFromValue(const ScrollRange& range, double value) {
  // NaN would pass through std::clamp, and casting it to an integer is undefined.
  if (!std::isfinite(value)) return range.minimum;
  const double rounded = std::floor(value + 0.5);
  return static_cast<i32>(std::clamp<double>(rounded, range.minimum, static_cast<double>(LastPosition(range))));
}

}  // namespace plat
