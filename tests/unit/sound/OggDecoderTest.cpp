// Whole-file and streamed decoding, the memory callbacks and the WAV image.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "SoundFixtures.h"
#include "TempDir.h"
#include "sound/OggDecoder.h"

namespace {

// Decoder results are compared with the PCM that ReferenceDecode gets from the same generated Ogg
// bytes, first for whole files in memory and then for a stream read from disk in pieces.
// Whole-file decodes are judged through header, image and Pcm(), with fields put together byte by
// byte so that host byte order and alignment do not matter. The callback test walks one shared
// OggMemorySource through seeks and reads, so its steps depend on their order. Stream tests need a
// real file, which TempOgg writes and removes.
u32 Le32(const u8* p) { return u32(p[0]) | u32(p[1]) << 8 | u32(p[2]) << 16 | u32(p[3]) << 24; }
u16 Le16(const u8* p) { return static_cast<u16>(p[0] | p[1] << 8); }

// Turns dataSize bytes of PCM into dataSize / 2 samples over both channels, so stereo comes out
// interleaved. It trusts the header for the length, so call it only after a successful decode.
std::vector<i16> PcmOf(const OggDecoder& d) {
  std::vector<i16> out(d.header.dataSize / 2);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<i16>(Le16(d.Pcm() + 2 * i));
  return out;
}

TEST(OggDecoder, WholeFilesDecodeToTheReferencePcmWithTheirHeader) {
  struct Case {
    u16 channels;
    u32 rate;
    u32 frames;
  } cases[] = {{1, 8000, 8000}, {2, 44100, 44100}, {2, 22050, 1234}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + " ch " + std::to_string(c.rate));
    const std::vector<u8> ogg = ToneOgg(c.channels, c.rate, c.frames);
    PcmClip ref;
    ASSERT_EQ(ReferenceDecode(ogg, &ref), 1);
    // Every size below is worked out from c.frames, so the codec must give back exactly that many
    // frames, with no padding.
    ASSERT_EQ(ref.Frames(), c.frames);
    OggDecoder d;
    ASSERT_EQ(d.DecodeMemory(ogg.data(), static_cast<u32>(ogg.size())), 1);
    // Two bytes a sample: 1234 stereo frames give 1234 * 2 * 2 = 4936 bytes of PCM, an image of
    // 4982 bytes and a RIFF size of 4974.
    const u32 bytes = c.frames * c.channels * 2;
    ASSERT_EQ(d.header.dataSize, bytes);
    ASSERT_EQ(d.imageSize, bytes + 46);
    ASSERT_EQ(d.image.size(), bytes + 46u);
    const u8* im = d.image.data();
    // The 46-byte header, field by field.
    EXPECT_EQ(std::memcmp(im, "RIFF", 4), 0);
    // A RIFF size leaves out its own tag and size field, 8 bytes, hence 46 - 8 = 38 on top of the
    // PCM.
    EXPECT_EQ(Le32(im + 4), bytes + 38);
    EXPECT_EQ(std::memcmp(im + 8, "WAVEfmt ", 8), 0);
    // The format chunk's 18 bytes fill offsets 20 to 37, which puts the data tag at 38 and the
    // first sample at 46.
    EXPECT_EQ(Le32(im + 16), 18u);
    EXPECT_EQ(Le16(im + 20), 1);
    EXPECT_EQ(Le16(im + 22), c.channels);
    EXPECT_EQ(Le32(im + 24), c.rate);
    EXPECT_EQ(Le32(im + 28), c.rate * c.channels * 2);
    EXPECT_EQ(Le16(im + 32), c.channels * 2);
    EXPECT_EQ(Le16(im + 34), 16);
    EXPECT_EQ(Le16(im + 36), 18);
    EXPECT_EQ(std::memcmp(im + 38, "data", 4), 0);
    EXPECT_EQ(Le32(im + 42), bytes);
    EXPECT_EQ(d.header.riffSize, bytes + 38);
    EXPECT_EQ(PcmOf(d), ref.samples);
  }
}

TEST(OggDecoder, StereoStartsWithTheFirstLeftThenTheFirstRightSample) {
  // Left a constant 8000, right a constant -8000.
  PcmClip clip = ToneClip(2, 44100, 4410);
  for (size_t i = 0; i < clip.samples.size(); i += 2) clip.samples[i] = 8000;
  for (size_t i = 1; i < clip.samples.size(); i += 2) clip.samples[i] = -8000;
  OggDecoder d;
  const std::vector<u8> ogg = OggOf(clip);
  ASSERT_EQ(d.DecodeMemory(ogg.data(), static_cast<u32>(ogg.size())), 1);
  const std::vector<i16> pcm = PcmOf(d);
  // Guards the two indexes read below. The clip holds 8820 samples, and 2000 and 2001 are the left
  // and right sample of frame 1000, so swapped channels would show as swapped signs.
  ASSERT_GT(pcm.size(), 2000u);
  // Away from the edges the lossy codec keeps the two levels.
  EXPECT_NEAR(pcm[2000], 8000, 600);
  EXPECT_NEAR(pcm[2001], -8000, 600);
}

// Zero frames count as a success, not an error: the image is then the 46-byte header alone.
TEST(OggDecoder, AStreamOfNoSamplesDecodesToNothing) {
  const std::vector<u8> ogg = ToneOgg(1, 8000, 0);
  OggDecoder d;
  ASSERT_EQ(d.DecodeMemory(ogg.data(), static_cast<u32>(ogg.size())), 1);
  EXPECT_EQ(d.header.dataSize, 0u);
  EXPECT_EQ(d.imageSize, 46u);
}

TEST(OggDecoder, BrokenDataFailsAndLeavesTheDecoderEmpty) {
  const std::vector<u8> ogg = ToneOgg(2, 44100, 20000);
  std::vector<u8> zeroed = ogg;
  std::fill(zeroed.begin() + zeroed.size() / 3, zeroed.end(), 0);
  // The first Ogg page of a Vorbis stream takes 58 bytes, so 40 bytes end before the first header
  // packet is complete.
  std::vector<u8> headerOnly(ogg.begin(), ogg.begin() + 40);
  std::vector<u8> garbage(3000, 0x5A);
  struct Case {
    const char* name;
    std::vector<u8> bytes;
  } cases[] = {{"empty", {}}, {"cut in the headers", headerOnly}, {"not Ogg", garbage}};
  for (const Case& c : cases) {
    OggDecoder d;
    EXPECT_EQ(d.DecodeMemory(c.bytes.data(), static_cast<u32>(c.bytes.size())), 0) << c.name;
    EXPECT_TRUE(d.image.empty()) << c.name;
    EXPECT_EQ(d.imageSize, 0u) << c.name;
  }
  // Cut or zeroed audio pages: either a clean failure or a shorter sound, never
  // more PCM than the whole file holds, and always whole frames.
  std::vector<u8> truncated(ogg.begin(), ogg.begin() + ogg.size() / 2);
  for (const std::vector<u8>* bytes : {&truncated, &zeroed}) {
    OggDecoder d;
    if (d.DecodeMemory(bytes->data(), static_cast<u32>(bytes->size()))) {
      // The whole file would give 20000 * 4 = 80000 bytes. Both inputs have lost audio, so even an
      // equal size would be too much.
      EXPECT_LT(d.header.dataSize, 20000u * 4);
      EXPECT_EQ(d.header.dataSize % 4, 0u);
      EXPECT_EQ(d.image.size(), d.header.dataSize + 46u);
    } else {
      EXPECT_TRUE(d.image.empty());
    }
  }
}

TEST(OggDecoder, PcmOfAnotherShapeThanTheHeaderFailsTheDecode) {
  // A mono file followed by a stereo one: whatever the library makes of the
  // chain, stereo PCM must not end up under the mono header.
  std::vector<u8> mixed = ToneOgg(1, 8000, 4000), stereo;
  ASSERT_EQ(EncodeOggVorbis(ToneClip(2, 44100, 2000), &stereo, 0.4f, 3), 1);
  // The mono part is a valid file on its own, so a decoder that looked only at the first headers
  // would report success here.
  mixed.insert(mixed.end(), stereo.begin(), stereo.end());
  OggDecoder d;
  EXPECT_EQ(d.DecodeMemory(mixed.data(), static_cast<u32>(mixed.size())), 0);
  EXPECT_TRUE(d.image.empty());
}

TEST(OggMemoryCallbacks, SeekAndReadFollowTheWhenceRulesAndNeverReadPastTheEnd) {
  const u8 data[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  OggMemorySource src{data, 0, 10};
  // Each row starts from the position the row before it left: set 4, read 3 to reach 7, then back
  // 2 to 5. Adding or moving a row changes what the later ones must expect.
  struct Step {
    const char* name;
    i64 offset;
    int whence;  // -1: read `offset` bytes instead of seeking
    // Compared for seeks only; read rows are judged by readCount.
    int result;
    // The position after the step. A refused seek must leave it as it was, which is why it stays
    // 25 in the last rows.
    i32 pos;
    size_t readCount;
  } steps[] = {
      {"set 4", 4, SEEK_SET, 0, 4, 0},
      {"read 3", 3, -1, 3, 7, 3},
      {"cur -2", -2, SEEK_CUR, 0, 5, 0},
      {"end 0 sees the whole file", 0, SEEK_END, 0, 10, 0},
      {"read at the end", 4, -1, 0, 10, 0},
      {"end -3", -3, SEEK_END, 0, 7, 0},
      {"read more than is left", 100, -1, 3, 10, 3},
      {"past the end", 25, SEEK_SET, 0, 25, 0},
      {"read past the end copies nothing", 5, -1, 0, 25, 0},
      {"before the start is refused", -30, SEEK_CUR, -1, 25, 0},
      {"huge offset is refused", i64{1} << 40, SEEK_SET, -1, 25, 0},
      {"unknown whence changes nothing", 3, 7, 0, 25, 0},
  };
  for (const Step& s : steps) {
    u8 out[16];
    std::memset(out, 0xEE, sizeof out);
    if (s.whence == -1) {
      // Taken before the read because OggMemRead moves pos, and the copied bytes must come from
      // the old position.
      const i32 before = src.pos;
      EXPECT_EQ(OggMemRead(out, 1, static_cast<size_t>(s.offset), &src), s.readCount) << s.name;
      for (size_t i = 0; i < s.readCount; ++i) EXPECT_EQ(out[i], data[before + i]) << s.name;
      // The first byte after the copied ones must still hold the fill value. Asking for 100 bytes
      // at position 7 copies 3, so out[3] is checked; readCount must stay below 16 for this index
      // to be valid.
      EXPECT_EQ(out[s.readCount], 0xEE) << s.name;
    } else {
      EXPECT_EQ(OggMemSeek(&src, s.offset, s.whence), s.result) << s.name;
    }
    EXPECT_EQ(src.pos, s.pos) << s.name;
    EXPECT_EQ(OggMemTell(&src), s.pos) << s.name;
  }
  u8 out[4];
  EXPECT_EQ(OggMemRead(nullptr, 1, 4, &src), 0u);
  EXPECT_EQ(OggMemRead(out, 1, 4, nullptr), 0u);
  EXPECT_EQ(OggMemSeek(nullptr, 0, SEEK_SET), -1);
  EXPECT_EQ(OggMemTell(nullptr), 0);
  EXPECT_EQ(OggMemClose(&src), 0);
}

class TempOgg {
 public:
  // In a folder of its own: tests in other processes write theirs meanwhile.
  explicit TempOgg(const std::vector<u8>& bytes) : path_(folder_ / "stream.ogg") {
    std::FILE* f = std::fopen(path_.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  }
  ~TempOgg() { std::remove(path_.c_str()); }
  const std::string& Path() const { return path_; }

 private:
  // Must stay declared before path_: members are initialised in declaration order and path_ is
  // built from this folder. The destructor removes the file first, and the folder member goes
  // after it.
  TempDir folder_{"tvn-stream"};
  std::string path_;
};

TEST(OggDecoder, StreamsGiveTheSamePcmAndRewindToTheStart) {
  const std::vector<u8> ogg = ToneOgg(2, 44100, 44100);
  PcmClip ref;
  ASSERT_EQ(ReferenceDecode(ogg, &ref), 1);
  // Declared before the decoder, so it is destroyed after it and the file outlives any open
  // stream, even when an ASSERT leaves the test early.
  TempOgg file(ogg);
  OggDecoder d;
  ASSERT_EQ(d.OpenStreamHost(file.Path()), 1);
  EXPECT_TRUE(d.image.empty());
  EXPECT_EQ(d.header.format.channels, 2);
  EXPECT_EQ(d.header.format.samplesPerSec, 44100u);
  EXPECT_EQ(d.header.dataSize, 44100u * 4) << "the estimate from the length, in whole frames";
  // The second pass reads after a Rewind and must give the same bytes from the first sample on,
  // with nothing left over from the first pass.
  for (int pass = 0; pass < 2; ++pass) {
    std::vector<u8> bytes;
    u8 chunk[3000];  // odd sizes: reads in pieces of any length
    // 2998 is not a multiple of the 4-byte frame. The loop stops on 0 and on a negative error
    // alike; the size check after it catches an error that came too early.
    for (long got; (got = d.Read(chunk, 2998)) > 0;) bytes.insert(bytes.end(), chunk, chunk + got);
    ASSERT_EQ(bytes.size(), ref.samples.size() * 2) << "pass " << pass;
    EXPECT_EQ(std::memcmp(bytes.data(), ref.samples.data(), bytes.size()), 0) << "pass " << pass;
    ASSERT_EQ(d.Rewind(), 1);
  }
  d.Release();
  EXPECT_FALSE(d.IsStreaming());
  d.Release();  // releasing again closes nothing
}

TEST(OggDecoder, AFailedOpenHoldsNoFile) {
  TempOgg notOgg(std::vector<u8>(500, 7));
  OggDecoder d;
  // This file opens but does not parse, so the handle must be given back on the way out; the next
  // path fails already at opening.
  EXPECT_EQ(d.OpenStreamHost(notOgg.Path()), 0);
  EXPECT_FALSE(d.IsStreaming());
  EXPECT_EQ(d.OpenStreamHost("/nonexistent/tvn.ogg"), 0);
  EXPECT_FALSE(d.IsStreaming());
  // Both opens failed, so there is no stream to read and the answer is -1, not a count of 0 bytes.
  EXPECT_EQ(d.Read(nullptr, 0), -1);
  d.Release();
}

}  // namespace
