// The special transition effects: the old scene's changed pixels slide away
// to the left, drip down or burst outward, or its rows swing away on a sine
// wave, uncovering the new scene.
//
// Each effect copies backBuffer into workFrame, draws pieces of
// previousFrame over it and presents workFrame. Changed pixels are those
// whose four bytes differ between previousFrame and backBuffer; a counter k,
// restarted on every step and advanced (mod 256) for each changed pixel
// visited row by row, picks that pixel's distance. The distances are the
// random factors times the step's scale, computed once per step. The scale
// is a float (t times the full scale, rounded to single precision); each
// distance is formed in double precision from the two single-precision
// operands and truncated toward zero.
#include <algorithm>

#include "graphics/Graphics.h"
#include "graphics/TransitionCommon.h"
#include "graphics/Widgets.h"

namespace {

using transition::FramesMatch;
using transition::TruncClamped;

// The distance scale of the sliding effects at full progress.
constexpr float kSlideScale = 800.0f;
// The burst radius scale of Explode at full progress.
constexpr float kBurstScale = 50.0f;

int Begin(Graphics& g) {
  if (!FramesMatch(g)) return 0;
  const Rect r{0, 0, g.backBuffer.width, g.backBuffer.height};
  return Surface::Blit(&g.backBuffer, &r, &r, &g.workFrame, 255);
}

int Finish(Graphics& g) {
  const Rect r{0, 0, g.workFrame.width, g.workFrame.height};
  return g.Present(&r, &g.workFrame, &r);
}

bool Timed(const Graphics& g) { return transition::Duration(g.transitionStart, g.transitionEnd) != 0; }

double Progress(const Graphics& g, i32 now) { return transition::Progress(g.transitionStart, g.transitionEnd, now); }

// The slide distance of ScatterLeft and DripDown: t x 800 as a float, the
// full 800 when the effect has no duration.
float SlideScale(const Graphics& g, i32 now) {
  return Timed(g) ? static_cast<float>(Progress(g, now) * kSlideScale) : kSlideScale;
}

void Distances(const Graphics& g, float scale, i32 out[Graphics::kRandomFactorCount]) {
  for (int i = 0; i < Graphics::kRandomFactorCount; ++i)
    out[i] = TruncClamped(static_cast<double>(g.randomFactors[i]) * static_cast<double>(scale));
}

// Calls f(x, y, old pixel, k) for each changed pixel of every rowStep-th
// row from the top, each row from the left; k counts the changed pixels
// visited, modulo 256.
template <class F>
void ForEachChanged(const Graphics& g, i32 rowStep, F&& f) {
  const i32 w = g.backBuffer.width;
  const i32 h = g.backBuffer.height;
  u32 k = 0;
  for (i32 y = 0; y < h; y += rowStep) {
    const u32* prev = g.previousFrame.bits + static_cast<size_t>(y) * w;
    const u32* next = g.backBuffer.bits + static_cast<size_t>(y) * w;
    for (i32 x = 0; x < w; ++x) {
      if (prev[x] == next[x]) continue;
      f(x, y, prev[x], k);
      k = (k + 1) & 255;
    }
  }
}

}  // namespace

int Graphics::TransitionScatterLeft(i32 now) {
  if (!Begin(*this)) return 0;
  i32 s[kRandomFactorCount];
  Distances(*this, SlideScale(*this, now), s);
  u32* work = workFrame.bits;
  const i32 w = backBuffer.width;
  u32 sink = 0;
  ForEachChanged(*this, 1, [&](i32 x, i32 y, u32 pixel, u32 k) {
    // Branch-free: a pixel that leaves the frame is written to a sink.
    const i32 d = s[k];
    u32* to = d >= 0 && d < x ? work + static_cast<size_t>(y) * w + (x - d) : &sink;
    *to = pixel;
  });
  return Finish(*this);
}

int Graphics::TransitionDripDown(i32 now) {
  if (!Begin(*this)) return 0;
  i32 d[kRandomFactorCount];
  Distances(*this, SlideScale(*this, now), d);
  u32* work = workFrame.bits;
  const i32 w = backBuffer.width;
  const i32 h = backBuffer.height;
  u32 sink = 0;
  ForEachChanged(*this, 1, [&](i32 x, i32 y, u32 pixel, u32 k) {
    // Distances are never negative and held far below the i32 limit, so
    // the row stays inside 0 <= Y < h.
    const i64 target = static_cast<i64>(y) + std::max(d[k], 0);
    u32* to = target < h ? work + static_cast<size_t>(target) * w + x : &sink;
    *to = pixel;
  });
  return Finish(*this);
}

int Graphics::TransitionWave(i32 now) {
  if (!Begin(*this)) return 0;
  const float u = Timed(*this) ? static_cast<float>(1.0 - Progress(*this, now)) : 0.0f;
  // The divisor is the single-precision 0.4.
  const i32 phase = TruncClamped(static_cast<double>(u) / static_cast<double>(0.4f) * 360.0);
  const i32 alpha = std::max(TruncClamped(static_cast<double>(u) * 255.0), 0);
  const double amplitude = static_cast<double>(u) * 100.0;
  const i32 w = backBuffer.width;
  const i32 h = backBuffer.height;
  const float* sines = DegreeSines();
  for (i32 y = 0; y < h; ++y) {
    const u32 angle = (static_cast<u32>(phase) + static_cast<u32>(y)) % 360u;
    const i32 dx = TruncClamped(static_cast<double>(sines[angle]) * amplitude);
    const Rect src{0, y, w, y + 1};
    const Rect dst{dx, y, dx + w, y + 1};
    if (!Surface::Blit(&previousFrame, &src, &dst, &workFrame, alpha)) return 0;
  }
  return Finish(*this);
}

int Graphics::TransitionExplode(i32 now) {
  if (!Begin(*this)) return 0;
  // The burst radius is rounded to a float: at t = 0.32, say, it is 16
  // exactly rather than 15.9999996, and a factor of 4 reaches 64, not 63.
  float dist = kBurstScale;
  u32 level = 0;
  if (Timed(*this)) {
    const float t = static_cast<float>(Progress(*this, now));
    dist = t * kBurstScale;
    level = static_cast<u32>(std::clamp(TruncClamped(static_cast<double>(t) * 255.0), 0, 255));
  }
  i32 d[kRandomFactorCount];
  Distances(*this, dist, d);
  // Distance and angle depend only on the counter, so each of the 256
  // displacements is computed once per step.
  i32 offsetX[kRandomFactorCount];
  i32 offsetY[kRandomFactorCount];
  const float* sines = DegreeSines();
  for (int k = 0; k < kRandomFactorCount; ++k) {
    const i32 angle = static_cast<i32>((k & 31) * 11.25);
    const double r = d[k];
    offsetX[k] = TruncClamped(r * static_cast<double>(sines[angle + 90]));
    offsetY[k] = TruncClamped(r * static_cast<double>(sines[angle]));
  }
  const u32 keep = 255 - level;
  u32* work = workFrame.bits;
  const i32 w = backBuffer.width;
  const i32 h = backBuffer.height;
  u32 sink = 0;
  ForEachChanged(*this, 2, [&](i32 x, i32 y, u32 p, u32 k) {
    const i64 tx = static_cast<i64>(x) + offsetX[k];
    const i64 ty = static_cast<i64>(y) + offsetY[k];
    const bool inside = tx >= 0 && tx < w && ty >= 0 && ty < h;
    u32* to = inside ? work + static_cast<size_t>(ty) * w + static_cast<size_t>(tx) : &sink;
    const u32 o = *to;
    // B and R together, then G; the X byte stays.
    const u32 rb = (((p & 0xFF00FFu) * keep + (o & 0xFF00FFu) * level) >> 8) & 0xFF00FFu;
    const u32 gg = (((p & 0xFF00u) * keep + (o & 0xFF00u) * level) >> 8) & 0xFF00u;
    *to = rb | gg | (o & 0xFF000000u);
  });
  return Finish(*this);
}

int Graphics::TransitionSpecial() {
  const i32 now = transition::Now();
  int drawn = 0;
  switch (specialSubtype) {
    case SpecialTransition::ScatterLeft:
      drawn = TransitionScatterLeft(now);
      break;
    case SpecialTransition::Wave:
      drawn = TransitionWave(now);
      break;
    case SpecialTransition::Explode:
      drawn = TransitionExplode(now);
      break;
    case SpecialTransition::DripDown:
      drawn = TransitionDripDown(now);
      break;
    default:
      return 2;
  }
  if (!drawn) return 2;
  if (transition::Ended(transitionStart, transitionEnd, now)) return transition::FinishEffect(*this);
  return 1;
}
