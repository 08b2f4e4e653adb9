// `tvn pak --kind sound` and `tvn play --audio`, run as the tools they are.
#include <gtest/gtest.h>

#include <cstring>

#include "GameFolder.h"
#include "OggEncode.h"
#include "RunTool.h"
#include "SoundFixtures.h"
#include "sound/OggDecoder.h"

namespace {

// Builds sound archives with the tool and checks the way back: listing must show each entry's
// channels, rate and length, and extracting must yield a WAV file. Le32 reads the little-endian
// header fields of such files, whose samples start at byte 44. The same helper serves the play
// test, which checks the header and length of the captured sound. Bad inputs and an output path
// that cannot be written must end in an error instead.
u32 Le32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }

TEST(SoundPak, WavInputsAreEncodedAndExtractGivesThePcmTheEngineDecodes) {
  GameFolder folder;
  const PcmClip mono = ToneClip(1, 22050, 5000, 600.0);
  const PcmClip stereo = ToneClip(2, 44100, 3000, 200.0);
  folder.Write("a.wav", BuildWav(mono));
  folder.Write("b.wav", BuildWav(stereo));
  folder.Write("c.ogg", ToneOgg(1, 8000, 800));
  // The argument order fixes the entry numbers used below: a.wav is 0, b.wav 1 and c.ogg 2.
  ToolResult r = RunTvn(folder.Root(), "pak create s.pak --kind sound a.wav b.wav c.ogg");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  r = RunTvn(folder.Root(), "pak list s.pak");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_NE(r.out.find("kind 4 (sound) magic 0x00000000 count 3"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ogg 1 ch 22050 Hz 5000 frames"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ogg 2 ch 44100 Hz 3000 frames"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("ogg 1 ch 8000 Hz 800 frames"), std::string::npos) << r.out;

  // The third entry is the .ogg file byte for byte; extracting it gives what
  // the engine's decoder gives.
  const std::vector<u8> ogg = folder.Read("c.ogg");
  OggDecoder d;
  ASSERT_EQ(d.DecodeMemory(ogg.data(), static_cast<u32>(ogg.size())), 1);
  r = RunTvn(folder.Root(), "pak extract s.pak 2 c.wav");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  const std::vector<u8> wav = folder.Read("c.wav");
  ASSERT_EQ(wav.size(), 44u + d.header.dataSize);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  // Byte 24 of the header holds the sample rate and byte 40 the size of the sample data.
  EXPECT_EQ(Le32(wav.data() + 24), 8000u);
  EXPECT_EQ(Le32(wav.data() + 40), d.header.dataSize);
  EXPECT_EQ(std::memcmp(wav.data() + 44, d.Pcm(), d.header.dataSize), 0);

  // The encoded WAV comes back with its shape and close to its samples.
  r = RunTvn(folder.Root(), "pak extract s.pak 1 b2.wav");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  PcmClip back;
  std::string error;
  ASSERT_EQ(ParseWav(folder.Read("b2.wav"), &back, &error), 1) << error;
  EXPECT_EQ(back.channels, 2);
  EXPECT_EQ(back.rate, 44100u);
  ASSERT_EQ(back.samples.size(), stereo.samples.size());
  double err = 0, sig = 0;
  for (size_t i = 0; i < back.samples.size(); ++i) {
    // Worked in double because a difference of two 16-bit samples can reach 65535, whose square
    // does not fit in 32 bits.
    const double e = double(back.samples[i]) - stereo.samples[i];
    err += e * e;
    sig += double(stereo.samples[i]) * stereo.samples[i];
  }
  // Vorbis is lossy, so the samples cannot be compared for equality; the error's energy must stay
  // below a hundredth of the signal's.
  EXPECT_LT(err / sig, 0.01) << "within 20 dB of the input";
}

TEST(SoundPak, BadSoundInputsFailWithOneLine) {
  GameFolder folder;
  PcmClip eightBit = ToneClip(1, 8000, 100);
  std::vector<u8> wav8 = BuildWav(eightBit);
  // Byte 34 is the low byte of the bits per sample. Only the header changes, so the file is a
  // well-formed WAV in all but its sample size.
  wav8[34] = 8;
  folder.Write("eight.wav", wav8);
  folder.Write("junk.wav", std::vector<u8>(100, 1));
  folder.Write("junk.ogg", std::vector<u8>(100, 1));
  for (const char* input : {"eight.wav", "junk.wav", "junk.ogg", "missing.wav"}) {
    ToolResult r = RunTvn(folder.Root(), std::string("pak create s.pak --kind sound ") + input);
    EXPECT_NE(r.exitCode, 0) << input;
    // The message must name the file at fault.
    EXPECT_NE(r.err.find(input), std::string::npos) << r.err;
  }
}

TEST(PlayAudio, TheWavFileHoldsWhatWasMixedFromTheStartOfTheSound) {
  GameFolder folder;
  ASSERT_EQ(folder.WriteGame("script \"init.spt\"\nWait 0 0\n"), "");
  ToolResult r = RunTvn(folder.Root(), "play --frames 30 --audio out.wav");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<u8> wav = folder.Read("out.wav");
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
  EXPECT_EQ(Le32(wav.data() + 24), 44100u);
  const u32 dataBytes = Le32(wav.data() + 40);
  EXPECT_EQ(wav.size(), 44u + dataBytes);
  // 30 frames of 16 ms, less what start-up took before the sound began.
  EXPECT_GT(dataBytes, 44100u * 4 * 400 / 1000);
  // A frame of stereo 16-bit sound is 4 bytes, so 30 * 16 = 480 ms is at most 84672 bytes, with
  // one sound frame more allowed for rounding. The lower bound of 400 ms, 70560 bytes, leaves
  // start-up 80 ms.
  EXPECT_LE(dataBytes, 44100u * 4 * 480 / 1000 + 4);
  r = RunTvn(folder.Root(), "play --frames 3 --audio /nonexistent-folder/out.wav");
  EXPECT_EQ(r.exitCode, 3);
  EXPECT_NE(r.err.find("cannot write"), std::string::npos) << r.err;
}

}  // namespace
