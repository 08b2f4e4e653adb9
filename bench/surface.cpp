// Surface operations on 800 x 600 frames, as ratios to copying one frame with memcpy.
#include <cstring>
#include <vector>

#include "BenchRatio.h"
#include "graphics/Surface.h"

namespace {

// Times single Surface operations on a shared pair of 800 x 600 frames against a memcpy from one
// to the other. F() builds the pair on first use, outside the timed loops, and all benchmarks
// share it. They write into dst and nothing resets it, so each starts from whatever the previous
// iteration or benchmark left there.
constexpr i32 kW = 800;
constexpr i32 kH = 600;
constexpr size_t kFrameBytes = size_t(kW) * kH * 4;

// Two frames with busy, different pictures; the source has a soft-edged mask.
struct Frames {
  Surface src, dst;
  Frames() {
    Surface::Create(&src, nullptr, kW, kH);
    Surface::Create(&dst, nullptr, kW, kH);
    std::vector<u8> mask(size_t(kW) * kH);
    for (i32 y = 0; y < kH; ++y)
      for (i32 x = 0; x < kW; ++x) {
        src.bits[y * kW + x] = u32(x * 2654435761u ^ y * 40503u) & 0x00FFFFFFu;
        dst.bits[y * kW + x] = u32(x * 7 + y * 13) * 0x010101u;
        // A diagonal ramp that runs through every mask value from 0 to 255, so fully clear,
        // partial and fully opaque pixels all occur.
        mask[size_t(y) * kW + x] = u8((x + y) % 256);
      }
    Surface::SetAlphaMask(&src, mask.data(), kW, kH);
  }
};

Frames& F() {
  static Frames frames;
  return frames;
}

void Frame(benchmark::State& state) { state.SetBytesProcessed(i64(state.iterations()) * i64(kFrameBytes)); }

void BM_Memcpy(benchmark::State& state) {
  Frames& f = F();
  for (auto _ : state) {
    std::memcpy(f.dst.bits, f.src.bits, kFrameBytes);
    // Makes the compiler treat the written pixels as read, so that it cannot drop the copy.
    benchmark::ClobberMemory();
  }
  Frame(state);
}

void BM_Blit(benchmark::State& state) {
  Frames& f = F();
  const i32 alpha = i32(state.range(0));
  for (auto _ : state) {
    // The source comes first here, while BlitMasked and the zoom functions take the destination
    // first.
    Surface::Blit(&f.src, nullptr, nullptr, &f.dst, alpha);
    benchmark::ClobberMemory();
  }
  Frame(state);
}

void BM_BlitMasked(benchmark::State& state) {
  Frames& f = F();
  for (auto _ : state) {
    Surface::BlitMasked(&f.dst, &f.src, nullptr, nullptr, 255);
    benchmark::ClobberMemory();
  }
  Frame(state);
}

void BM_FillBlend(benchmark::State& state) {
  Frames& f = F();
  for (auto _ : state) {
    Surface::FillBlend(nullptr, 0x204060, &f.dst, 128);
    benchmark::ClobberMemory();
  }
  Frame(state);
}

void BM_Clear(benchmark::State& state) {
  Frames& f = F();
  for (auto _ : state) {
    Surface::Clear(&f.dst);
    benchmark::ClobberMemory();
  }
  Frame(state);
}

// The 160 x 120 thumbnail of a frame.
template <int (*ZoomFn)(Surface*, const Surface*, const Point*, double, double)>
void BM_Thumbnail(benchmark::State& state) {
  Frames& f = F();
  // At scale 0.2 the frame shrinks to 160 x 120, so this centre puts the thumbnail in the top left
  // corner of dst.
  Point centre{80, 60};
  for (auto _ : state) {
    ZoomFn(&f.dst, &f.src, &centre, 0.2, 0.2);
    benchmark::ClobberMemory();
  }
}

void BM_Blur5x5(benchmark::State& state) {
  Frames& f = F();
  for (auto _ : state) {
    // Works in place: each iteration blurs the result of the one before.
    Surface::Blur5x5(&f.dst);
    benchmark::ClobberMemory();
  }
  Frame(state);
}

}  // namespace

BENCHMARK(BM_Memcpy)->Name("memcpy");
BENCHMARK(BM_Blit)->Name("Blit")->Arg(255)->Arg(128);
BENCHMARK(BM_BlitMasked)->Name("BlitMasked");
BENCHMARK(BM_FillBlend)->Name("FillBlend");
BENCHMARK(BM_Clear)->Name("Clear");
BENCHMARK(BM_Thumbnail<&Surface::ZoomBilinear>)->Name("ZoomBilinear/0.2");
// The name says Halftone, but the function measured is ZoomStretch; the target below must use the
// registered name.
BENCHMARK(BM_Thumbnail<&Surface::ZoomStretch>)->Name("ZoomHalftone/0.2");
BENCHMARK(BM_Blur5x5)->Name("Blur5x5");

// Matches only the run with alpha 128. The family name "Blit" would also give Blit/255 a target.
TVN_BENCH_TARGET("Blit/128", 4.0);
TVN_BENCH_TARGET("BlitMasked", 4.0);
TVN_BENCH_TARGET("FillBlend", 4.0);
TVN_BENCH_TARGET("ZoomHalftone/0.2", 10.0);
TVN_BENCH_TARGET("Blur5x5", 25.0);

TVN_BENCH_MAIN("memcpy")
