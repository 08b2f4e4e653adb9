// The small pieces the screens share: where a point falls, how far a fade
// has come, the pulsing highlight, and a slider's level under the pointer.
// (The dialogs' buttons keep their own half-open test, in Dialogs.cpp.)
#pragma once
#include "platform/Types.h"

// The point lies inside `r` or on its edges (right and bottom included).
bool PointInRect(const Rect& r, i64 x, i64 y);

// The level at `now` of a fade from `start` to `end`: 255 / (end - start) x
// (now - start), both differences unsigned 32-bit, truncated, capped at 255;
// 255 when the two times are the same.
i32 FadeLevel(u32 start, u32 end, u32 now);

// The sines of 0..449 degrees (single precision), for the highlights' pulse
// and the transitions' waves.
constexpr int kDegreeSineCount = 450;
const float* DegreeSines();

// A highlight pulses through kPulseSteps counter values, 4 degrees a step.
constexpr i32 kPulseSteps = 45;
// The highlight's alpha at pulse counter `counter`: the sine of 4 x counter
// degrees times `scale` (255 for a lit button, 128 for a white veil),
// truncated toward zero; 0 when 4 x counter is past the table.
i32 PulseAlpha(i32 counter, i32 scale);
// One frame of the pulse: the counter runs 0..44 and starts again.
inline void AdvancePulse(i32* counter) {
  if (++*counter >= kPulseSteps) *counter = 0;
}

// A slider's level under the pointer: one level every kSliderStep pixels
// from the left edge (0 at or left of it), the full level at the right edge
// and beyond.
constexpr i32 kSliderStep = 8;
i32 SliderLevel(i32 x, i32 left, i32 right, i32 maxLevel);
