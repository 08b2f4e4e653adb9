// The demo's synthesized sounds, written as 16-bit PCM WAV files:
//   OUTDIR/sse/NN.wav    the eight system sounds
//   OUTDIR/se/NN.wav     sound effects
//   OUTDIR/voice/NN.wav  voices
//   OUTDIR/bgm/NN.wav    music loops
#pragma once
#include <filesystem>

namespace demo {

bool WriteSounds(const std::filesystem::path& out);

}  // namespace demo
