// Sound: decoding and mixing, as ratios to a memcpy of one second of output
// (44,100 Hz stereo 16-bit, 176,400 bytes).
//   memcpy               the baseline
//   mix/8                rendering one second with 8 effects of 44,100 Hz
//                        stereo playing (looping), gain below 0 dB
//   mix/music+8          the same with 44,100 Hz stereo music and 8 effects
//                        at 22,050 Hz mono (the resampling path); target:
//                        under 1% of one core, i.e. under 10 ms per second
//   decode/ours/10s      OggDecoder::DecodeMemory on a 10 s stereo track
//   decode/vorbisfile/10s the same bytes decoded by vorbisfile straight into a
//                        buffer (target: ours <= 1.05x of it)
//   decode/ours/1s       one second of the same track
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "OggEncode.h"
#include "platform/Audio.h"
#include "platform/core/Mixer.h"
#include "sound/OggDecoder.h"

namespace {

constexpr u32 kRate = 44100;
constexpr size_t kSecondBytes = size_t(kRate) * 4;

PcmClip Music(u16 channels, u32 rate, u32 seconds) {
  PcmClip c;
  c.channels = channels;
  c.rate = rate;
  const u64 frames = u64(rate) * seconds;
  c.samples.resize(frames * channels);
  for (u64 i = 0; i < frames; ++i) {
    const double t = double(i) / rate;
    const double v = 6000 * std::sin(2 * M_PI * 220 * t) + 3000 * std::sin(2 * M_PI * 331 * t) +
                     1500 * std::sin(2 * M_PI * 1250 * t) * std::sin(2 * M_PI * 0.5 * t);
    for (u16 ch = 0; ch < channels; ++ch) c.samples[i * channels + ch] = i16(v * (ch ? 0.8 : 1.0));
  }
  return c;
}

void FillBuffer(plat::AudioBuffer* b, const PcmClip& c) {
  b->Create(c.channels, c.rate, u32(c.samples.size() * 2));
  void *r1, *r2;
  u32 s1, s2;
  b->Lock(0, b->Size(), &r1, &s1, &r2, &s2);
  std::memcpy(r1, c.samples.data(), s1);
  b->Unlock();
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<u8> a(kSecondBytes, 1), b(kSecondBytes);
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * i64(kSecondBytes));
}

void Mix(benchmark::State& state, bool withMusic) {
  std::vector<std::unique_ptr<plat::AudioBuffer>> buffers;
  const PcmClip stereo = Music(2, kRate, 2);
  const PcmClip mono = Music(1, kRate / 2, 2);
  if (withMusic) {
    buffers.push_back(std::make_unique<plat::AudioBuffer>());
    FillBuffer(buffers.back().get(), stereo);
  }
  for (int i = 0; i < 8; ++i) {
    buffers.push_back(std::make_unique<plat::AudioBuffer>());
    FillBuffer(buffers.back().get(), withMusic ? mono : stereo);
  }
  for (auto& b : buffers) {
    b->SetVolume(-600);
    b->Play(true);
  }
  std::vector<i16> out(size_t(kRate) * 2);
  for (auto _ : state) {
    // In pieces of 2048 frames, as the output device asks for them.
    for (u32 done = 0; done < kRate; done += 2048) plat::mixer::Render(out.data() + 2 * done, std::min<u32>(2048, kRate - done));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * i64(kSecondBytes));
}

void BM_Mix8(benchmark::State& state) { Mix(state, false); }
void BM_MixMusic8(benchmark::State& state) { Mix(state, true); }

const std::vector<u8>& Track(u32 seconds) {
  static std::vector<u8> ten, one;
  std::vector<u8>& t = seconds == 10 ? ten : one;
  if (t.empty()) EncodeOggVorbis(Music(2, kRate, seconds), &t);
  return t;
}

void BM_DecodeOurs(benchmark::State& state) {
  const std::vector<u8>& ogg = Track(u32(state.range(0)));
  for (auto _ : state) {
    OggDecoder d;
    if (!d.DecodeMemory(ogg.data(), u32(ogg.size()))) state.SkipWithError("decode failed");
    benchmark::DoNotOptimize(d.image.data());
  }
  state.SetBytesProcessed(state.iterations() * i64(kSecondBytes) * state.range(0));
}

struct Mem {
  const std::vector<u8>* bytes;
  size_t pos;
};
size_t MemRead(void* dst, size_t size, size_t count, void* src) {
  Mem* m = static_cast<Mem*>(src);
  size_t n = std::min(size * count, m->bytes->size() - m->pos);
  std::memcpy(dst, m->bytes->data() + m->pos, n);
  m->pos += n;
  return n;
}
int MemSeek(void* src, ogg_int64_t off, int whence) {
  Mem* m = static_cast<Mem*>(src);
  const i64 base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? i64(m->pos) : i64(m->bytes->size());
  m->pos = size_t(base + off);
  return 0;
}
long MemTell(void* src) { return long(static_cast<Mem*>(src)->pos); }

void BM_DecodeVorbisfile(benchmark::State& state) {
  const std::vector<u8>& ogg = Track(10);
  std::vector<char> out(kSecondBytes * 10 + 65536);
  for (auto _ : state) {
    Mem m{&ogg, 0};
    OggVorbis_File vf;
    ov_open_callbacks(&m, &vf, nullptr, 0, ov_callbacks{MemRead, MemSeek, nullptr, MemTell});
    size_t done = 0;
    for (long got; (got = ov_read(&vf, out.data() + done, int(out.size() - done), 0, 2, 1, nullptr)) > 0;) done += size_t(got);
    ov_clear(&vf);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(state.iterations() * i64(kSecondBytes) * 10);
}

}  // namespace

BENCHMARK(BM_Memcpy)->Name("memcpy");
BENCHMARK(BM_Mix8)->Name("mix/8")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MixMusic8)->Name("mix/music+8")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DecodeOurs)->Name("decode/ours/10s")->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeVorbisfile)->Name("decode/vorbisfile/10s")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DecodeOurs)->Name("decode/ours/1s")->Arg(1)->Unit(benchmark::kMillisecond);
TVN_BENCH_MAIN("memcpy")
