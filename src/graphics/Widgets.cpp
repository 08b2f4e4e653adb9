/*
 * Stateless arithmetic for hit tests, fades, pulses and sliders, apart from one sine table built
 * on first use and then only read.
 */
#include "graphics/Widgets.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Whole degrees to radians as the sine table has always been built (pi taken
// as 3.141592).
constexpr double kDegree = 0.01745328888888889;

std::array<float, kDegreeSineCount> MakeSines() {
  std::array<float, kDegreeSineCount> sines{};
  for (int i = 0; i < kDegreeSineCount; ++i) sines[i] = static_cast<float>(std::sin(i * kDegree));
  return sines;
}

}  // namespace

bool PointInRect(const Rect& r, i64 x, i64 y) { return x >= r.left && x <= r.right && y >= r.top && y <= r.bottom; }

i32 FadeLevel(u32 start, u32 end, u32 now) {
  // Unsigned subtraction keeps the span right when the clock wraps past 2^32 between the two
  // times.
  const u32 span = end - start;
  if (span == 0) return 255;
  const double level = 255.0 / double(span) * double(u32(now - start));
  return level >= 255.0 ? 255 : i32(level);
}

const float* DegreeSines() {
  static const std::array<float, kDegreeSineCount> sines = MakeSines();
  return sines.data();
}

i32 PulseAlpha(i32 counter, i32 scale) {
  // Widened so that a huge counter cannot overflow before the range check; counter 30 gives index
  // 120, and scale 255 then yields 220.
  const i64 index = 4 * i64{counter};
  if (index < 0 || index >= kDegreeSineCount) return 0;
  return i32(DegreeSines()[index] * float(scale));
}

i32 SliderLevel(i32 x, i32 left, i32 right, i32 maxLevel) {
  if (x >= right) return maxLevel;
  if (x <= left) return 0;
  // 31 pixels from the left gives level 3; the cap matters when the track is wider than maxLevel
  // steps.
  return std::min((x - left) / kSliderStep, maxLevel);
}
