// The frame's way to the window: a crossfade step on the 800x600 frame
// presented through the GTK backend into a real window, against a frame
// memcpy.
//   CrossfadeFrame/window  the processor time of one whole frame at the
//                          game's pace: the step, the present, and whatever
//                          the toolkit does for it until the next frame
// TVN_NO_XSHM=1 in the environment keeps the window from sharing its picture
// with the X server: the frame then goes the toolkit's way (a redraw of the
// drawing area), for comparison. Needs a display (make bench starts a private
// Xvfb for this program when none is set); without one it says so and
// measures nothing.
#include <gdk/gdk.h>
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "BenchRatio.h"
#include "graphics/Graphics.h"
#include "graphics/TransitionCommon.h"
#include "platform/Window.h"

namespace {

void FillPattern(Surface& s, u32 seed) {
  for (i32 i = 0; i < s.width * s.height; ++i) s.bits[i] = (seed * 2654435761u + i * 40503u) & 0x00FFFFFF;
}

plat::Window* gWindow = nullptr;

// Takes what the window queued and lets the server catch up.
void Settle() {
  plat::Message message;
  while (plat::PeekMessage(&message)) plat::DispatchMessage(message);
  gdk_display_sync(gdk_display_get_default());
}

double ProcessSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

bool Prepare(Graphics& g, benchmark::State& state) {
  if (!g.Init(gWindow)) {
    state.SkipWithError("Init failed");
    return false;
  }
  FillPattern(g.previousFrame, 1);
  FillPattern(g.backBuffer, 2);
  Settle();
  return true;
}

// A crossfade that never ends: every step a middle step.
void Step(Graphics& g, benchmark::State& state) {
  g.transitionType = TransitionType::Crossfade;
  g.transitionStart = transition::Now();
  g.transitionEnd = transition::EndTime(g.transitionStart, 1 << 30);
  if (g.StepTransition() != 1) state.SkipWithError("step did not run");
}

// Frames 16 ms apart, as the game runs them; the time counted is the
// processor's, so the wait between frames costs only what the toolkit does.
void BM_CrossfadeFrame(benchmark::State& state) {
  Graphics g;
  if (!Prepare(g, state)) return;
  for (auto _ : state) {
    const double before = ProcessSeconds();
    const u32 start = plat::TimeMs();
    Step(g, state);
    plat::Message message;
    while (plat::TimeMs() - start < 16) {
      while (plat::PeekMessage(&message)) plat::DispatchMessage(message);
      plat::WaitMessage(16 - (plat::TimeMs() - start));
    }
    state.SetIterationTime(ProcessSeconds() - before);
  }
  gdk_display_sync(gdk_display_get_default());
}

}  // namespace

BENCHMARK(tvnbench::BM_FrameMemcpy)->Name("FrameMemcpy");
BENCHMARK(BM_CrossfadeFrame)->Name("CrossfadeFrame/window")->UseManualTime()->Iterations(250);

int main(int argc, char** argv) {
  plat::WindowSpec spec;
  spec.title = "bench";
  spec.proc = plat::DefaultWindowProc;
  gWindow = plat::WindowCreate(spec);
  if (!gWindow) {
    std::printf("bench_window: no display to open a window on; nothing measured\n");
    return 0;
  }
  plat::WindowShow(gWindow);
  for (int i = 0; i < 50; ++i) Settle();
  const int result = tvnbench::Main(argc, argv, "FrameMemcpy");
  plat::WindowDestroy(gWindow);
  return result;
}
