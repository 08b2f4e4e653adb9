// One step of each transition on the 800x600 frame, presented into the
// headless window, against a frame memcpy. The clock stands at half the
// duration, so every timed step is a middle step; the old and the new scene
// differ at every pixel (the worst case of the special effects).
#include <cstring>
#include <vector>

#include "BenchRatio.h"
#include "graphics/Graphics.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

void FillPattern(Surface& s, u32 seed) {
  for (i32 i = 0; i < s.width * s.height; ++i) s.bits[i] = (seed * 2654435761u + i * 40503u) & 0x00FFFFFF;
}

plat::Window* BenchWindow() {
  static plat::Window* window = [] {
    plat::WindowSpec spec;
    spec.proc = plat::DefaultWindowProc;
    return plat::WindowCreate(spec);
  }();
  return window;
}

// Arg: the transition type, and for Special the subtype in the second arg.
void BM_Step(benchmark::State& state) {
  const auto type = static_cast<TransitionType>(state.range(0));
  Graphics g;
  if (!g.Init(BenchWindow())) {
    state.SkipWithError("Init failed");
    return;
  }
  FillPattern(g.previousFrame, 1);
  FillPattern(g.backBuffer, 2);
  g.ruleMask.reset(new u8[800 * 600]);
  for (size_t i = 0; i < 800 * 600; ++i) g.ruleMask[i] = static_cast<u8>(i * 7 + i / 800);
  g.specialSubtype = static_cast<SpecialTransition>(state.range(1));
  g.transitionStart = 1000;
  g.transitionEnd = 2000;
  plat::headless::SetTime(1500);
  for (auto _ : state) {
    g.transitionType = type;
    g.shakeCountdown = 8;
    if (g.StepTransition() != 1) state.SkipWithError("step did not run");
    benchmark::DoNotOptimize(g.workFrame.bits);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(tvnbench::BM_FrameMemcpy)->Name("FrameMemcpy");
BENCHMARK(BM_Step)->Name("Crossfade")->Args({2, 0});
BENCHMARK(BM_Step)->Name("BlindWipe")->Args({3, 0});
BENCHMARK(BM_Step)->Name("Shake")->Args({4, 0});
BENCHMARK(BM_Step)->Name("ScatterLeft")->Args({5, 0});
BENCHMARK(BM_Step)->Name("Wave")->Args({5, 1});
BENCHMARK(BM_Step)->Name("Explode")->Args({5, 2});
BENCHMARK(BM_Step)->Name("DripDown")->Args({5, 3});
BENCHMARK(BM_Step)->Name("RuleWipe")->Args({6, 0});
BENCHMARK(BM_Step)->Name("RuleFade")->Args({7, 0});
// The per-pixel moves of the special effects.
TVN_BENCH_TARGET("ScatterLeft", 8.0);
TVN_BENCH_TARGET("Explode", 8.0);
TVN_BENCH_TARGET("DripDown", 8.0);
TVN_BENCH_MAIN("FrameMemcpy")
