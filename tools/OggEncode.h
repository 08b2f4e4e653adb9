// Ogg Vorbis encoding (libvorbisenc) and plain 16-bit PCM WAV files, for
// `tvn pak --kind sound`, the demo and test fixtures.
#pragma once
#include <string>
#include <vector>

#include "platform/Types.h"

// 16-bit PCM, interleaved.
struct PcmClip {
  u16 channels = 1;
  u32 rate = 44100;
  std::vector<i16> samples;

  u64 Frames() const { return channels ? samples.size() / channels : 0; }
};

// Encodes a clip (1 or 2 channels; zero frames give a valid, empty stream).
// quality -0.1..1 as libvorbisenc takes it; serial is the stream's serial
// number (files chained one after the other need different ones). 1/0.
int EncodeOggVorbis(const PcmClip& clip, std::vector<u8>* out, float quality = 0.4f, int serial = 0x54564E31);

// Reads a RIFF/WAVE file of 16-bit PCM (format 1, 1 or 2 channels). 0 with a
// one-line *error.
int ParseWav(const std::vector<u8>& bytes, PcmClip* clip, std::string* error);
// A 16-bit PCM WAV image with the ordinary 44-byte header.
std::vector<u8> BuildWav(const PcmClip& clip);
