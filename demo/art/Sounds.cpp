/*
 * Synthesizes the demo's sounds from sines and seeded noise, so each run computes the same samples
 * without any recorded input. The generators build a Clip of floating-point samples, either by
 * mixing notes into it with Bell or by computing each sample directly. WriteWav and WriteOgg both
 * pass the clip through ToPcm before it is encoded and written. WriteSounds creates the folders
 * first, then makes every file in turn and remembers whether one failed.
 */
#include "Sounds.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "OggEncode.h"
#include "platform/Files.h"
#include "platform/Types.h"

namespace demo {

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 22050;

struct Clip {
  int channels = 1;
  std::vector<float> samples;  // interleaved, -1 .. 1

  // A frame is one sample for each channel, so a stereo clip of 44100 samples has 22050 frames and
  // lasts one second at kRate.
  size_t Frames() const { return samples.size() / channels; }
};

// 16-bit PCM of a clip, at the demo's rate.
PcmClip ToPcm(const Clip& clip) {
  PcmClip pcm;
  pcm.channels = u16(clip.channels);
  pcm.rate = kRate;
  pcm.samples.reserve(clip.samples.size());
  // Mixed notes can add up to more than 1, so the clamp must come before the conversion, or the
  // value could wrap around in 16 bits. A sample of 0.5 becomes 16000 and one of 1.4 becomes
  // 32000.
  for (float s : clip.samples) pcm.samples.push_back(i16(std::lround(std::clamp(s, -1.0f, 1.0f) * 32000)));
  return pcm;
}

bool WriteFile(const fs::path& path, const std::vector<u8>& bytes) {
  if (plat::WriteHostFileAtomic(path.string(), bytes.data(), bytes.size())) return true;
  std::fprintf(stderr, "demo_art: cannot write %s\n", path.string().c_str());
  return false;
}

bool WriteWav(const fs::path& path, const Clip& clip) { return WriteFile(path, BuildWav(ToPcm(clip))); }

bool WriteOgg(const fs::path& path, const Clip& clip) {
  std::vector<u8> ogg;
  if (!EncodeOggVorbis(ToPcm(clip), &ogg, 0.3f)) {
    std::fprintf(stderr, "demo_art: cannot encode %s\n", path.string().c_str());
    return false;
  }
  return WriteFile(path, ogg);
}

// A struck tone: partials 1, 2 and 3 with an exponential decay.
void Bell(Clip& clip, double start, double freq, double seconds, double gain) {
  // Times are in seconds and must not be negative, since they become unsigned frame counts.
  const size_t from = size_t(start * kRate), n = size_t(seconds * kRate);
  // The clip only ever grows, and the new part is silent. A note that ends before the clip does
  // leaves the length alone, so notes may be added in any order.
  if (clip.samples.size() < (from + n) * clip.channels) clip.samples.resize((from + n) * clip.channels);
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / kRate;
    // The decay is tied to the note's length and reaches exp(-6), about 0.0025, at its end, so the
    // cut is hardly heard. The second factor is a 2.5 ms rise that avoids a click at the start.
    const double env = std::exp(-t * 6 / seconds) * std::min(1.0, t * 400);
    const double v = gain * env *
                     (std::sin(2 * M_PI * freq * t) + 0.4 * std::sin(4 * M_PI * freq * t) +
                      0.15 * std::sin(6 * M_PI * freq * t));
    // Added rather than assigned, so that overlapping notes sound together.
    for (int c = 0; c < clip.channels; ++c) clip.samples[(from + i) * clip.channels + c] += float(v);
  }
}

Clip Beeps(std::initializer_list<double> freqs, double step, double length) {
  Clip clip;
  double t = 0;
  // Notes start step seconds apart and each lasts length seconds: two notes with 0.06 and 0.15
  // overlap and make a clip of 0.21 s. A step of 0 sounds them all at once.
  for (double f : freqs) Bell(clip, t, f, length, 0.35), t += step;
  return clip;
}

// Noise bursts shaped like knocks on a door.
Clip Knocks() {
  Clip clip;
  // The buffer must hold the last burst, which ends at 0.44 + 0.12 = 0.56 s. The rest of the
  // second stays silent.
  clip.samples.resize(size_t(kRate * 1.0));
  u32 seed = 99;
  for (double start : {0.0, 0.22, 0.44}) {
    for (size_t i = 0; i < size_t(0.12 * kRate); ++i) {
      // A linear congruential generator that relies on unsigned wrap-around. It is not reseeded
      // for each knock, so the three bursts differ in their noise.
      seed = seed * 1664525 + 1013904223;
      const double t = double(i) / kRate;
      // Takes 16 bits from above the lowest ones, which repeat soonest in such a generator, and
      // maps them to -1 up to just below 1.
      const double noise = ((seed >> 9) & 0xFFFF) / 32768.0 - 1;
      clip.samples[size_t(start * kRate) + i] += float(0.6 * std::exp(-t * 40) * (noise * 0.5 + std::sin(2 * M_PI * 110 * t)));
    }
  }
  return clip;
}

// A voice-like murmur: a glottal buzz through two moving formants.
Clip Murmur(double pitch, double seconds, u32 seed) {
  Clip clip;
  const size_t n = size_t(seconds * kRate);
  clip.samples.resize(n);
  double phase = 0, y1 = 0, y2 = 0, z1 = 0, z2 = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = double(i) / kRate;
    // Runs from 0 to 1 about 5.5 times a second, and the seed shifts where the first syllable
    // begins.
    const double syllable = std::fmod(t * 5.5 + (seed % 7) * 0.1, 1.0);
    const double f0 = pitch * (1 + 0.08 * std::sin(2 * M_PI * 1.3 * t + seed));
    // The pitch wavers by 8 percent, so the phase is accumulated step by step. Computing it from t
    // times the current pitch would make it jump.
    phase += f0 / kRate;
    if (phase >= 1) phase -= 1;
    // The pulse is half a sine over the first 40 percent of the cycle, then silence until the next
    // one.
    const double source = phase < 0.4 ? std::sin(M_PI * phase / 0.4) : 0;
    // Two resonators with formants that move with the syllables.
    auto resonate = [](double x, double f, double& a1, double& a2) {
      // The pole radius r must stay below 1, or the resonator's output would grow without end.
      // Each formant needs its own pair of past outputs, which is why y1, y2 and z1, z2 are kept
      // apart.
      const double r = 0.97, c = 2 * r * std::cos(2 * M_PI * f / kRate);
      const double out = x + c * a1 - r * r * a2;
      a2 = a1, a1 = out;
      return out;
    };
    const double vowel = std::sin(2 * M_PI * (syllable + seed * 0.37));
    const double f1 = 600 + 250 * vowel, f2 = 1500 + 600 * std::cos(2 * M_PI * syllable * 2);
    const double out = 0.02 * resonate(source, f1, y1, y2) + 0.012 * resonate(source, f2, z1, z2);
    // The first factor falls to zero once syllable passes 1 / 1.3, about 0.77, leaving a gap
    // before the next syllable. The second fades the whole clip in and out over 50 ms.
    const double env = std::sin(M_PI * std::min(syllable * 1.3, 1.0)) * std::min({1.0, t * 20, (seconds - t) * 20});
    clip.samples[i] = float(out * env);
  }
  return clip;
}

// A gentle stereo loop: a chord progression with a bass line, `bars` bars of
// four beats at the tempo.
Clip Music(const std::vector<std::vector<double>>& chords, double bpm, double gain) {
  Clip clip;
  clip.channels = 2;
  const double beat = 60 / bpm;
  // Eight bars at 96 beats a minute give 8 * 4 * 0.625 = 20 s, or 441000 frames.
  const size_t frames = size_t(chords.size() * 4 * beat * kRate);
  clip.samples.assign(frames * 2, 0);
  for (size_t bar = 0; bar < chords.size(); ++bar) {
    const std::vector<double>& chord = chords[bar];
    for (int b = 0; b < 4; ++b) {
      const size_t from = size_t((bar * 4 + b) * beat * kRate);
      const size_t n = size_t(beat * kRate);
      // The beats step through the chord's notes and wrap around, so the fourth beat of a
      // three-note chord returns to its first note. A chord must not be empty, as its size is the
      // divisor here.
      const double note = chord[size_t(b) % chord.size()];
      for (size_t i = 0; i < n && from + i < frames; ++i) {
        const double t = double(i) / kRate;
        const double env = std::exp(-t * 3) * std::min(1.0, t * 200);
        const double arp = std::sin(2 * M_PI * note * 2 * t) * env * 0.25;
        // The bass lies an octave below the chord's first note and fades over the last 20 ms of
        // the beat, because its sine starts anew on the next one.
        const double bass = std::sin(2 * M_PI * chord[0] / 2 * t) * 0.22 * std::min(1.0, (beat - t) * 50);
        double pad = 0;
        for (double f : chord) pad += std::sin(2 * M_PI * f * t + f) * 0.06;
        // Only the arpeggio differs between the channels, which places it slightly to the right.
        clip.samples[(from + i) * 2] += float(gain * (arp * 0.8 + bass + pad));
        clip.samples[(from + i) * 2 + 1] += float(gain * (arp * 1.2 + bass + pad));
      }
    }
  }
  return clip;
}

// One of the music room's tracks: a bell melody over a bass note a bar, on a
// pentatonic scale from the seed's key, about four and a half seconds of mono
// (the room's music must outlast the 3 s halves its player streams).
Clip Tune(u32 seed) {
  Clip clip;
  const double scale[] = {0, 2, 4, 7, 9, 12, 14, 16};
  // The seed raises the root by 0 to 6 semitones and picks a beat of 0.25, 0.30 or 0.35 s, which
  // gives 16, 13 or 11 beats. With the last notes ringing out, the clips last 4.25, 4.8 and 4.2 s.
  const double root = 196.0 * std::pow(2.0, double(seed % 7) / 12.0);
  const double beat = 0.25 + 0.05 * double(seed % 3);
  u32 state = seed * 2654435761u + 1;
  const int beats = int(4.0 / beat);
  for (int b = 0; b < beats; ++b) {
    state = state * 1664525u + 1013904223u;
    const double step = scale[(state >> 24) % 8];
    Bell(clip, b * beat, root * 2 * std::pow(2.0, step / 12.0), beat * 2, 0.3);
    if (b % 4 == 0) Bell(clip, b * beat, root / 2, beat * 4, 0.25);
  }
  return clip;
}

}  // namespace

bool WriteSounds(const fs::path& out) {
  for (const char* dir : {"sse", "se", "voice", "bgm", "music"}) fs::create_directories(out / dir);
  // Results are gathered with &=, so one failed file does not stop the others from being written.
  bool ok = true;
  // System sounds 0..7: each a short figure of its own.
  const Clip system[8] = {Beeps({880}, 0, 0.12),        Beeps({660, 990}, 0.06, 0.15), Beeps({523, 659, 784}, 0.07, 0.2),
                          Beeps({784, 523}, 0.08, 0.18), Beeps({1047}, 0, 0.08),        Beeps({440, 440}, 0.1, 0.1),
                          Beeps({587, 880}, 0.09, 0.25), Beeps({330}, 0, 0.3)};
  for (int i = 0; i < 8; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "sse/%02d.wav", i);
    ok &= WriteWav(out / name, system[i]);
  }
  ok &= WriteWav(out / "se/00.wav", Beeps({1319, 1568, 2093}, 0.15, 1.2));  // a chime
  ok &= WriteWav(out / "se/01.wav", Knocks());
  ok &= WriteWav(out / "se/02.wav", Beeps({220, 233}, 0.0, 2.0));  // a low hum
  const double pitches[6] = {300, 310, 180, 290, 175, 320};
  for (int i = 0; i < 6; ++i) {
    char name[24];
    std::snprintf(name, sizeof name, "voice/%02d.wav", i);
    ok &= WriteWav(out / name, Murmur(pitches[i], 1.4 + 0.2 * (i % 3), u32(i + 1)));
  }
  // C - Am - F - G and a slower night theme.
  ok &= WriteOgg(out / "bgm/demo00.ogg", Music({{261.6, 329.6, 392.0}, {220.0, 261.6, 329.6}, {174.6, 220.0, 261.6},
                                            {196.0, 246.9, 293.7}, {261.6, 329.6, 392.0}, {220.0, 261.6, 329.6},
                                            {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7}},
                                           96, 0.8));
  ok &= WriteOgg(out / "bgm/demo01.ogg", Music({{220.0, 261.6, 329.6}, {174.6, 220.0, 261.6}, {196.0, 246.9, 293.7},
                                            {164.8, 207.7, 246.9}},
                                           70, 0.7));
  // The music room's six groups of tracks.
  const int groupTracks[6] = {4, 3, 5, 4, 5, 5};
  for (int g = 0; g < 6; ++g) {
    for (int t = 0; t < groupTracks[g]; ++t) {
      char name[32];
      std::snprintf(name, sizeof name, "music/select%02d_%02d.ogg", g, t);
      // Groups are eight seeds apart and hold at most five tracks, so no two tracks share a seed:
      // group 2, track 3 gets 20.
      ok &= WriteOgg(out / name, Tune(u32(g * 8 + t + 1)));
    }
  }
  return ok;
}

}  // namespace demo
