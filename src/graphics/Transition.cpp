// Transitions: starting an effect, and the steps of the cut, the crossfade,
// the blind wipe, the shake and the two rule effects. The special effects are
// in TransitionEffects.cpp.
//
// Each step draws the mixture of previousFrame (the old scene) and backBuffer
// (the new one) into workFrame and presents it; the crossfade and the rule
// effects draw straight into the window's picture where it offers one. Once an effect runs out it
// switches to a cut (transitionType Cut, BeginTransition(Cut) composes the
// scene again) and returns 1; the cut step then presents the exact new scene
// and returns 0. Step results: 1 running, 0 done, 2 error (nothing shown; the
// same step runs again next frame).
#include <algorithm>
#include <cstring>

#include "graphics/Graphics.h"
#include "graphics/TransitionCommon.h"
#include "graphics/TransitionKernels.h"

namespace {

using transition::Ended;
using transition::FinishEffect;
using transition::Now;
using transition::FramesMatch;
using transition::Progress;
using transition::TruncClamped;

constexpr size_t kRuleMaskBytes = static_cast<size_t>(Graphics::kFrameWidth) * Graphics::kFrameHeight;

bool ValidType(TransitionType type) {
  const i32 v = static_cast<i32>(type);
  return v >= 0 && v <= 7;
}

bool ValidSubtype(SpecialTransition subtype) {
  const i32 v = static_cast<i32>(subtype);
  return v >= 0 && v <= 3;
}

Rect Whole(const Surface& s) { return Rect{0, 0, s.width, s.height}; }

int PresentWhole(Graphics& g, Surface* s) {
  const Rect r = Whole(*s);
  return g.Present(&r, s, &r);
}

// The output of a step that draws every pixel of the frame: the window's
// own picture where it can take one (nothing to copy when presenting it),
// else workFrame.
u32* StepOutput(Graphics& g) {
  u32* direct = g.DirectFrame(g.workFrame.width, g.workFrame.height);
  return direct ? direct : g.workFrame.bits;
}

int PresentOutput(Graphics& g, const u32* output) {
  return output == g.workFrame.bits ? PresentWhole(g, &g.workFrame) : g.PresentDrawnFrame();
}

int CopyWhole(const Surface& src, Surface* dst) {
  const Rect r = Whole(src);
  return Surface::Blit(&src, &r, &r, dst, 255);
}

// Columns [left, right) of src, all rows, copied to the same place in dst.
int CopyColumns(const Surface& src, Surface* dst, i32 left, i32 right) {
  const Rect r{left, 0, std::min(right, src.width), src.height};
  if (r.right <= r.left) return 1;
  return Surface::Blit(&src, &r, &r, dst, 255);
}

}  // namespace

int transition::FinishEffect(Graphics& g) {
  g.transitionType = TransitionType::Cut;
  return g.BeginTransition(TransitionType::Cut, nullptr) ? 1 : 2;
}

int Graphics::BeginTransition(TransitionType type, const TransitionParams* params) {
  if (!ValidType(type)) return 0;
  transitionType = type;
  switch (type) {
    case TransitionType::None:
      return 1;
    case TransitionType::Cut:
      return ComposeScene();
    case TransitionType::Shake:
      if (!ComposeScene()) return 0;
      shakeCountdown = 16;
      return 1;
    case TransitionType::Crossfade:
    case TransitionType::BlindWipe:
    case TransitionType::Special:
    case TransitionType::RuleWipe:
    case TransitionType::RuleFade:
      break;
  }
  // The timed effects need their record; a special effect also a known
  // subtype (an unknown one would fail every step with nothing shown).
  if (!params) return 0;
  if (type == TransitionType::Special && !ValidSubtype(params->subtype)) return 0;
  if (!SnapshotFrame()) return 0;
  transitionStart = Now();
  transitionEnd = transition::EndTime(transitionStart, params->durationMs);
  if (type == TransitionType::Special) specialSubtype = params->subtype;
  if (type == TransitionType::RuleWipe || type == TransitionType::RuleFade) {
    // A path that fills its whole field has no terminator: refused, never
    // cut short (a shortened path could name another file).
    if (!std::memchr(params->rulePath, 0, sizeof params->rulePath)) return 0;
    if (params->ruleIndex < 0 || !LoadRuleMask(params->rulePath, static_cast<u32>(params->ruleIndex))) return 0;
  }
  return ComposeScene();
}

namespace {

int StepCut(Graphics& g) {
  if (!PresentWhole(g, &g.backBuffer)) return 2;
  g.transitionType = TransitionType::None;
  g.BeginTransition(TransitionType::None, nullptr);
  return 0;
}

int StepCrossfade(Graphics& g) {
  if (!FramesMatch(g)) return 2;
  const i32 now = Now();
  const double t = Progress(g.transitionStart, g.transitionEnd, now);
  const u32 level = static_cast<u32>(std::min(TruncClamped(t * 255), 255));
  const size_t bytes = static_cast<size_t>(g.backBuffer.width) * g.backBuffer.height * 4;
  u32* out = StepOutput(g);
  transition::CrossfadeBytes(reinterpret_cast<u8*>(out), reinterpret_cast<const u8*>(g.previousFrame.bits),
                             reinterpret_cast<const u8*>(g.backBuffer.bits), bytes, level);
  if (!PresentOutput(g, out)) return 2;
  if (Ended(g.transitionStart, g.transitionEnd, now)) return FinishEffect(g);
  return 1;
}

int StepBlindWipe(Graphics& g) {
  if (!FramesMatch(g)) return 2;
  const i32 now = Now();
  const i32 w = g.backBuffer.width;
  if (Ended(g.transitionStart, g.transitionEnd, now)) {
    if (!PresentWhole(g, &g.backBuffer)) return 2;
    return FinishEffect(g);
  }
  if (!CopyWhole(g.previousFrame, &g.workFrame)) return 2;
  const float level = static_cast<float>(Progress(g.transitionStart, g.transitionEnd, now) * 255);
  const i64 v = TruncClamped(static_cast<double>(level) * (static_cast<double>(w) + 256.0) * 0.00390625);
  const i64 edge = (v / 16 - 16) * 16;
  if (edge > 0 && edge < w && !CopyColumns(g.backBuffer, &g.workFrame, 0, static_cast<i32>(edge))) return 2;
  for (i64 i = 0; i < 16; ++i) {
    const i64 x = edge + 16 * i;
    if (x < 0 || x >= w) continue;
    if (!CopyColumns(g.backBuffer, &g.workFrame, static_cast<i32>(x), static_cast<i32>(x + 16 - i))) return 2;
  }
  if (!PresentWhole(g, &g.workFrame)) return 2;
  return 1;
}

int StepShake(Graphics& g) {
  static constexpr i32 kDx[4] = {-1, 1, 1, -1};
  static constexpr i32 kDy[4] = {-1, 1, -1, 1};
  if (!g.backBuffer.bits || !g.workFrame.bits) return 2;
  Surface::Clear(&g.workFrame);
  // A countdown out of its range (set from outside) still shakes by at most 16.
  const i32 n = std::clamp(g.shakeCountdown, 1, 16);
  const i32 dx = n * kDx[n & 3];
  const i32 dy = n * kDy[n & 3];
  const Rect src = Whole(g.backBuffer);
  const Rect dst{dx, dy, dx + src.right, dy + src.bottom};
  if (!Surface::Blit(&g.backBuffer, &src, &dst, &g.workFrame, 255)) return 2;
  if (!PresentWhole(g, &g.workFrame)) return 2;
  g.shakeCountdown = n - 1;
  if (g.shakeCountdown == 0) return FinishEffect(g);
  return 1;
}

// A rule effect whose mask is missing (or does not cover the frame) shows the
// new scene and ends, so that the screen never keeps the old picture.
int EndRuleWithoutMask(Graphics& g) {
  g.ruleMask.reset();
  if (!PresentWhole(g, &g.backBuffer)) return 2;
  g.transitionType = TransitionType::None;
  return 0;
}

bool RuleMaskCovers(const Graphics& g) {
  return g.ruleMask && static_cast<size_t>(g.backBuffer.width) * g.backBuffer.height <= kRuleMaskBytes;
}

int EndRule(Graphics& g, i32 now) {
  if (!Ended(g.transitionStart, g.transitionEnd, now)) return 1;
  g.ruleMask.reset();
  return FinishEffect(g);
}

int StepRuleWipe(Graphics& g) {
  if (!FramesMatch(g)) return 2;
  if (!RuleMaskCovers(g)) return EndRuleWithoutMask(g);
  const i32 now = Now();
  const i64 level = TruncClamped(Progress(g.transitionStart, g.transitionEnd, now) * 255);
  // Pixels whose mask + level >= 255 show the new scene, the rest the old
  // one (previousFrame and backBuffer are read in one pass).
  const i64 threshold = 255 - level;
  const size_t n = static_cast<size_t>(g.backBuffer.width) * g.backBuffer.height;
  u32* out = StepOutput(g);
  if (threshold <= 0)
    std::memcpy(out, g.backBuffer.bits, n * 4);
  else
    transition::RuleSelectPixels(out, g.previousFrame.bits, g.backBuffer.bits, g.ruleMask.get(), n,
                                 static_cast<u8>(threshold));
  if (!PresentOutput(g, out)) return 2;
  return EndRule(g, now);
}

int StepRuleFade(Graphics& g) {
  if (!FramesMatch(g)) return 2;
  if (!RuleMaskCovers(g)) return EndRuleWithoutMask(g);
  const i32 now = Now();
  const i32 c = std::clamp(TruncClamped(511 * Progress(g.transitionStart, g.transitionEnd, now)) - 255, -255, 510);
  const size_t n = static_cast<size_t>(g.backBuffer.width) * g.backBuffer.height;
  u32* out = StepOutput(g);
  transition::RuleFadePixels(out, g.previousFrame.bits, g.backBuffer.bits, g.ruleMask.get(), n, c);
  if (!PresentOutput(g, out)) return 2;
  return EndRule(g, now);
}

}  // namespace

int Graphics::StepTransition() {
  switch (transitionType) {
    case TransitionType::None:
      return 0;
    case TransitionType::Cut:
      return StepCut(*this);
    case TransitionType::Crossfade:
      return StepCrossfade(*this);
    case TransitionType::BlindWipe:
      return StepBlindWipe(*this);
    case TransitionType::Shake:
      return StepShake(*this);
    case TransitionType::Special:
      return TransitionSpecial();
    case TransitionType::RuleWipe:
      return StepRuleWipe(*this);
    case TransitionType::RuleFade:
      return StepRuleFade(*this);
  }
  return 2;
}
