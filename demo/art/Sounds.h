// The demo's synthesized sounds, as 16-bit PCM WAV files for `tvn pak` and
// the music as Ogg Vorbis files:
//   OUTDIR/sse/NN.wav    the eight system sounds
//   OUTDIR/se/NN.wav     sound effects
//   OUTDIR/voice/NN.wav  voices
//   OUTDIR/bgm/demoNN.ogg  music loops
//   OUTDIR/music/selectGG_TT.ogg  the music room's tracks, group GG, track TT
#pragma once
#include <filesystem>

namespace demo {

bool WriteSounds(const std::filesystem::path& out);

}  // namespace demo
