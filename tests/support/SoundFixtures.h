// Sounds for tests: PCM clips with recognisable content, encoded as Ogg Vorbis
// with libvorbisenc, and sound archives (kind 4) of them.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "OggEncode.h"
#include "platform/Types.h"

// A sine of freq Hz at amplitude amp (0..32767); stereo gets a second sine of
// twice the frequency on the right so that the sides can be told apart.
// (Defined here: the fuzz targets, built without the test framework, use it.)
inline PcmClip ToneClip(u16 channels, u32 rate, u32 frames, double freq = 440.0, double amp = 12000.0) {
  PcmClip clip;
  clip.channels = channels;
  clip.rate = rate;
  clip.samples.resize(static_cast<size_t>(frames) * channels);
  for (u32 i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    clip.samples[static_cast<size_t>(i) * channels] =
        static_cast<i16>(std::lround(amp * std::sin(2 * M_PI * freq * t)));
    if (channels == 2)
      clip.samples[static_cast<size_t>(i) * 2 + 1] = static_cast<i16>(std::lround(amp * std::sin(4 * M_PI * freq * t)));
  }
  return clip;
}
// The clip encoded; fails the calling test when the encoder fails.
std::vector<u8> OggOf(const PcmClip& clip);
std::vector<u8> ToneOgg(u16 channels, u32 rate, u32 frames, double freq = 440.0);

// Decodes Ogg bytes with vorbisfile's own file reading (a reference that does
// not go through the engine's decoder): interleaved 16-bit samples.
int ReferenceDecode(const std::vector<u8>& ogg, PcmClip* out);

// Writes a kind-4 archive of the given Ogg files; 1/0.
int WriteSoundArchive(const std::string& hostPath, const std::vector<std::vector<u8>>& oggs);
