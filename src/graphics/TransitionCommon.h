// The transitions' clock and progress, and the common end of an effect,
// shared by the effect steps.
//
// Every effect reads the millisecond timer masked to 31 bits. The start and
// end times are kept on that clock; the duration is their difference taken
// modulo 2^31, and the elapsed time is (now - start) modulo 2^31 as well, so
// neither the end time nor the elapsed time ever overflows or turns negative
// when the clock wraps. A duration of 0 (asked for as 0 or less) means the
// effect is already complete: progress 1, and the first step ends it.
#pragma once
#include <cmath>

#include "graphics/Graphics.h"
#include "platform/Time.h"
#include "platform/Types.h"

namespace transition {

constexpr u32 kClockMask = 0x7FFFFFFFu;

inline i32 Now() { return static_cast<i32>(plat::TimeMs() & kClockMask); }

// The end time for a start and a requested duration (0 when that is 0 or less).
inline i32 EndTime(i32 start, i32 durationMs) {
  const u32 duration = durationMs > 0 ? static_cast<u32>(durationMs) : 0u;
  return static_cast<i32>((static_cast<u32>(start) + duration) & kClockMask);
}

inline u32 Duration(i32 start, i32 end) { return (static_cast<u32>(end) - static_cast<u32>(start)) & kClockMask; }

inline u32 Elapsed(i32 start, i32 now) { return (static_cast<u32>(now) - static_cast<u32>(start)) & kClockMask; }

// Progress from the two differences; 1 for an empty duration. Not clamped.
inline double Progress(i32 start, i32 end, i32 now) {
  const u32 duration = Duration(start, end);
  if (duration == 0) return 1.0;
  return static_cast<double>(Elapsed(start, now)) / static_cast<double>(duration);
}

// Whether the clock has passed the end time.
inline bool Ended(i32 start, i32 end, i32 now) {
  const u32 duration = Duration(start, end);
  return duration == 0 || Elapsed(start, now) > duration;
}

// Truncation toward zero of a product that may be large on the step that
// notices the end (progress far above 1 after a long pause): held well inside
// the i32 range, so that no conversion is undefined and no sum with a
// coordinate overflows. Every clamped value lies far outside the frame.
inline i32 TruncClamped(double v) {
  constexpr double kLimit = 1 << 28;
  if (!(v > -kLimit)) return -(1 << 28);
  if (v > kLimit) return 1 << 28;
  return static_cast<i32>(v);
}

// The three frames hold pixels of one size.
inline bool FramesMatch(const Graphics& g) {
  const Surface& b = g.backBuffer;
  return b.bits && g.previousFrame.bits && g.workFrame.bits && b.width > 0 && b.height > 0 &&
         g.previousFrame.width == b.width && g.previousFrame.height == b.height && g.workFrame.width == b.width &&
         g.workFrame.height == b.height;
}

// The end of an effect: the type becomes Cut and BeginTransition(Cut)
// composes the scene again, so that the next step presents it exactly.
// 1, or 2 when the composition fails.
int FinishEffect(Graphics& g);

}  // namespace transition
