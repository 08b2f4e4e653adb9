// Scene composition against a frame memcpy.
#include <algorithm>
#include <cstring>
#include <vector>

#include "BenchRatio.h"
#include "graphics/Graphics.h"

namespace {

// Measures how long Graphics::ComposeScene takes for a full scene, once with masked and once with
// opaque sprites. SetUpScene fills the surfaces with FillPattern, a different seed for each,
// before the timed loop, so only the composition is measured.
void FillPattern(Surface& s, u32 seed) {
  for (i32 i = 0; i < s.width * s.height; ++i) s.bits[i] = (seed * 2654435761u + i * 40503u) & 0x00FFFFFF;
}

// A background and eight character-sized sprites with soft-edged masks,
// overlapping across the frame; `masked` chooses masks or opaque sprites.
void SetUpScene(Graphics& g, bool masked) {
  g.Init(nullptr);
  Surface::Create(&g.background.surface, nullptr, 800, 600);
  FillPattern(g.background.surface, 1);
  g.background.entryIndex = 0;
  const i32 w = 240, h = 480;
  std::vector<u8> mask(static_cast<size_t>(w) * h);
  for (i32 y = 0; y < h; ++y)
    for (i32 x = 0; x < w; ++x) {
      // Distance to the nearest border, which makes a 32-pixel ramp: 0 gives 0, 31 gives 248. The
      // cap at 32 is needed because 32 * 8 = 256 would wrap to 0 in a u8.
      i32 edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
      mask[y * w + x] = static_cast<u8>(edge >= 32 ? 255 : edge * 8);
    }
  for (u32 k = 0; k < 8; ++k) {
    SpriteEntry* s = g.AcquireSprite(k + 10);
    Surface::Create(&s->slot.surface, nullptr, w, h);
    FillPattern(s->slot.surface, k + 2);
    if (masked) Surface::SetAlphaMask(&s->slot.surface, mask.data(), w, h);
    s->slot.entryIndex = 0;
    s->x = 100 + 85 * static_cast<i32>(k);
    s->y = 300 + (k % 2) * 40;
  }
}

void BM_ComposeScene(benchmark::State& state) {
  Graphics g;
  SetUpScene(g, state.range(0) != 0);
  for (auto _ : state) {
    if (!g.ComposeScene()) state.SkipWithError("ComposeScene failed");
    benchmark::DoNotOptimize(g.backBuffer.bits);
    benchmark::ClobberMemory();
  }
}

}  // namespace

BENCHMARK(tvnbench::BM_FrameMemcpy)->Name("FrameMemcpy");
BENCHMARK(BM_ComposeScene)->Name("ComposeScene/masked")->Arg(1);
BENCHMARK(BM_ComposeScene)->Name("ComposeScene/opaque")->Arg(0);
// The arguments become part of the names (ComposeScene/masked/1, ComposeScene/opaque/0), so this
// family name covers both.
TVN_BENCH_TARGET("ComposeScene", 10.0);
TVN_BENCH_MAIN("FrameMemcpy")
