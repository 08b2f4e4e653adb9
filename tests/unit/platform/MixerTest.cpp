// The software mixer: known answers for gain, channel mapping, clipping and
// resampling, and the buffer operations (play, loop, stop, position, lock).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "platform/Audio.h"
#include "platform/core/Mixer.h"

namespace {

using plat::AudioBuffer;

// Fills a buffer with the given interleaved samples through Lock/Unlock.
void Fill(AudioBuffer* b, const std::vector<i16>& samples, u32 offset = 0) {
  // Lock may split the range in two when it runs past the end of the buffer. s1 bytes belong to
  // the first region and the rest, if any, to the second. A failed ASSERT leaves only this helper,
  // not the calling test.
  void* r1 = nullptr;
  void* r2 = nullptr;
  u32 s1 = 0, s2 = 0;
  ASSERT_EQ(b->Lock(offset, static_cast<u32>(samples.size() * 2), &r1, &s1, &r2, &s2), 1);
  std::memcpy(r1, samples.data(), s1);
  if (s2) std::memcpy(r2, reinterpret_cast<const u8*>(samples.data()) + s1, s2);
  ASSERT_EQ(b->Unlock(), 1);
}

// Each call moves every playing buffer forward by the frames it mixes. The output is stereo, so
// frame i is at 2 * i (left) and 2 * i + 1 (right).
std::vector<i16> Render(u32 frames) {
  // Prefilled with a value that is not silence, so that samples the mixer failed to write show up
  // in the checks for 0.
  std::vector<i16> out(frames * 2, 0x5555);
  plat::mixer::Render(out.data(), frames);
  return out;
}

TEST(Mixer, GainIsTenToTheVolumeOver2000OnBothSidesOfAMonoBuffer) {
  struct Case {
    i32 volume;
    i16 expected;  // 10000 * 10^(v / 2000), rounded
  } cases[] = {{0, 10000}, {-602, 5000}, {-2000, 1000}, {-4000, 100}, {-1, 9988}, {-10000, 0}};
  // For example, -602 gives 10000 * 10^-0.301 = 5000.3, rounded to 5000, and -10000 gives 0.1,
  // rounded to 0.
  for (const Case& c : cases) {
    // A new buffer for each case: only 4 of its 64 frames are rendered, so it would still be
    // playing and add to the next case if it outlived the loop body.
    AudioBuffer b;
    ASSERT_EQ(b.Create(1, 44100, 64 * 2), 1);
    Fill(&b, std::vector<i16>(64, 10000));
    ASSERT_EQ(b.SetVolume(c.volume), 1);
    ASSERT_EQ(b.Play(false), 1);
    const std::vector<i16> out = Render(4);
    for (size_t i = 0; i < out.size(); ++i) EXPECT_EQ(out[i], c.expected) << "volume " << c.volume << " sample " << i;
  }
  AudioBuffer b;
  ASSERT_EQ(b.Create(1, 44100, 2), 1);
  EXPECT_EQ(b.SetVolume(1), 0) << "above 0 is refused";
  EXPECT_EQ(b.SetVolume(-10001), 0);
  i32 v = 7;
  ASSERT_EQ(b.GetVolume(&v), 1);
  EXPECT_EQ(v, 0) << "a refused value leaves the volume";
}

TEST(Mixer, StereoKeepsItsSidesAndSumsClipAtTheLimits) {
  AudioBuffer a, b;
  // Eight frames of 4 bytes, two 16-bit samples each.
  ASSERT_EQ(a.Create(2, 44100, 8 * 4), 1);
  ASSERT_EQ(b.Create(2, 44100, 8 * 4), 1);
  std::vector<i16> left(16), right(16);
  for (int i = 0; i < 8; ++i) {
    left[2 * i] = 30000, left[2 * i + 1] = -30000;
    right[2 * i] = static_cast<i16>(1000 * i), right[2 * i + 1] = -5;
  }
  Fill(&a, left);
  Fill(&b, right);
  a.Play(false);
  b.Play(false);
  // Two frames more than the buffers hold; frames 8 and 9, samples 16 to 19, must come out silent.
  const std::vector<i16> out = Render(10);
  for (int i = 0; i < 8; ++i) {
    // The sum reaches 32000 at i = 2 and is still exact; at i = 3 it would be 33000 and is held at
    // 32767.
    EXPECT_EQ(out[2 * i], 30000 + 1000 * i > 32767 ? 32767 : 30000 + 1000 * i) << i;
    EXPECT_EQ(out[2 * i + 1], -30005) << i;
  }
  // Two loud buffers on one side: clipped, not wrapped.
  a.SetPosition(0), b.SetPosition(0);
  // `a` keeps its 30000 and -30000, so the left side cancels to 0 while the right sums to -60000
  // and is held at -32768.
  Fill(&b, std::vector<i16>(16, -30000));
  a.Play(false), b.Play(false);
  const std::vector<i16> clipped = Render(1);
  EXPECT_EQ(clipped[0], 0);
  EXPECT_EQ(clipped[1], -32768);
  // Silence once both ended.
  EXPECT_EQ(out[16], 0);
  EXPECT_EQ(out[19], 0);
}

TEST(Mixer, OtherRatesAreInterpolatedLinearly) {
  // 22,050 Hz: every output frame advances half a source frame, so a ramp of
  // 100 per source frame comes out as 50 per output frame.
  AudioBuffer b;
  ASSERT_EQ(b.Create(1, 22050, 16 * 2), 1);
  std::vector<i16> ramp(16);
  for (int i = 0; i < 16; ++i) ramp[i] = static_cast<i16>(100 * i);
  Fill(&b, ramp);
  b.Play(false);
  // The 16 source frames last 32 output frames. Stopping at 30 keeps to the part with a following
  // sample to interpolate towards: output frame 29 lies at source frame 14.5 and gives 1450.
  const std::vector<i16> out = Render(30);
  for (int i = 0; i < 30; ++i) EXPECT_EQ(out[2 * i], 50 * i) << i;
  // 88,200 Hz: every other source frame.
  AudioBuffer c;
  ASSERT_EQ(c.Create(1, 88200, 16 * 2), 1);
  Fill(&c, ramp);
  // `b` still has two output frames left and would be mixed into the result of `c`.
  b.Stop();
  c.Play(false);
  const std::vector<i16> fast = Render(10);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(fast[2 * i], 200 * i) << i;
  // The source advances two frames per output frame, so 16 frames are used up after 8.
  EXPECT_EQ(fast[2 * 8], 0) << "ended after 8 output frames";
}

TEST(Mixer, PlayOnceLoopStopAndPositionFollowTheirRules) {
  AudioBuffer b;
  ASSERT_EQ(b.Create(1, 44100, 4 * 2), 1);
  Fill(&b, {1, 2, 3, 4});
  u32 status = 0;
  ASSERT_EQ(b.GetStatus(&status), 1);
  EXPECT_EQ(status, 0u) << "a new buffer is stopped";

  // The steps share one buffer, and each starts from the position and play state the previous one
  // left, so they cannot be reordered.
  struct Step {
    const char* name;
    int action;  // 0 play once, 1 play looping, 2 stop, 3 set position 4 bytes, 4 render only
    u32 frames;
    std::vector<i16> left;  // the left side of what is rendered
    u32 statusAfter;
    // In bytes, 2 per mono frame. After playing once to the end it stays at the size, 8, and the
    // next Play starts from 0; a loop wraps instead, so six frames from byte 6 end at byte 2.
    u32 cursorAfter;
  } steps[] = {
      {"plays once to its end", 0, 6, {1, 2, 3, 4, 0, 0}, 0, 8},
      {"after the end it starts from 0", 0, 2, {1, 2}, 1, 4},
      {"stop keeps the position", 2, 2, {0, 0}, 0, 4},
      {"play continues from there", 0, 1, {3}, 1, 6},
      {"looping wraps round", 1, 6, {4, 1, 2, 3, 4, 1}, 1, 2},
      {"a new position is taken while playing", 3, 3, {3, 4, 1}, 1, 2},
      {"stopping a loop and playing it once ends it", 0, 5, {2, 3, 4, 0, 0}, 0, 8},
  };
  for (const Step& s : steps) {
    switch (s.action) {
      case 0: ASSERT_EQ(b.Play(false), 1); break;
      case 1: ASSERT_EQ(b.Play(true), 1); break;
      case 2: ASSERT_EQ(b.Stop(), 1); break;
      case 3: ASSERT_EQ(b.SetPosition(4), 1); break;
      default: break;
    }
    const std::vector<i16> out = Render(s.frames);
    std::vector<i16> left;
    for (u32 i = 0; i < s.frames; ++i) left.push_back(out[2 * i]);
    EXPECT_EQ(left, s.left) << s.name;
    ASSERT_EQ(b.GetStatus(&status), 1);
    EXPECT_EQ(status, s.statusAfter) << s.name;
    // Preset to a value no step expects, so that a cursor left unwritten is noticed.
    u32 play = 99, write = 99;
    ASSERT_EQ(b.GetCursors(&play, &write), 1);
    EXPECT_EQ(play, s.cursorAfter) << s.name;
    EXPECT_EQ(write, play) << "the write cursor never lags what was mixed";
  }
  EXPECT_EQ(b.SetPosition(9), 0) << "past the end";
  // Byte 3 is in the middle of the second frame, so the position becomes 2.
  EXPECT_EQ(b.SetPosition(3), 1);
  u32 play = 0;
  // A caller may pass null for a cursor it does not need.
  b.GetCursors(&play, nullptr);
  EXPECT_EQ(play, 2u) << "rounded down to a whole frame";
}

TEST(Mixer, LockedRegionsAreStagedUntilUnlockAndWrapAtTheEnd) {
  AudioBuffer b;
  ASSERT_EQ(b.Create(1, 44100, 8 * 2), 1);
  Fill(&b, {10, 11, 12, 13, 14, 15, 16, 17});
  void* r1 = nullptr;
  void* r2 = nullptr;
  u32 s1 = 0, s2 = 0;
  // 6 bytes from byte 12: 4 at the end, 2 at the start.
  ASSERT_EQ(b.Lock(12, 6, &r1, &s1, &r2, &s2), 1);
  EXPECT_EQ(s1, 4u);
  EXPECT_EQ(s2, 2u);
  i16 held[3];
  std::memcpy(held, r1, 4);
  std::memcpy(held + 2, r2, 2);
  EXPECT_EQ(held[0], 16);
  EXPECT_EQ(held[1], 17);
  EXPECT_EQ(held[2], 10) << "the staging area holds the current contents";
  void* again = nullptr;
  u32 n = 0;
  // The refused call must leave the first lock intact, because r1 and r2 are written through
  // below.
  EXPECT_EQ(b.Lock(0, 2, &again, &n, nullptr, nullptr), 0) << "already locked";
  const i16 fresh[3] = {-1, -2, -3};
  std::memcpy(r1, fresh, 4);
  std::memcpy(r2, fresh + 2, 2);
  // Playing is allowed during a lock and uses the old contents: frame 0 still gives 10, though -3
  // is already staged for it.
  b.Play(false);
  const std::vector<i16> before = Render(1);
  EXPECT_EQ(before[0], 10) << "not committed before Unlock";
  ASSERT_EQ(b.Unlock(), 1);
  EXPECT_EQ(b.Unlock(), 0);
  // The render above moved on by one frame, so the buffer is rewound to compare it from the start.
  b.Stop();
  b.SetPosition(0);
  b.Play(false);
  const std::vector<i16> after = Render(8);
  const i16 expected[8] = {-3, 11, 12, 13, 14, 15, -1, -2};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(after[2 * i], expected[i]) << i;
  // No bytes at all, 18 bytes in a buffer of 16, and an offset at the very end.
  struct Bad {
    u32 offset, bytes;
  } bad[] = {{0, 0}, {0, 18}, {16, 2}};
  // The lock was released above, so these refusals come from the range and not from a lock still
  // held.
  for (const Bad& c : bad) EXPECT_EQ(b.Lock(c.offset, c.bytes, &r1, &s1, &r2, &s2), 0) << c.offset << " " << c.bytes;
}

TEST(Mixer, BuffersOfNoBytesOrBadShapesAreRefused) {
  AudioBuffer b;
  EXPECT_EQ(b.Create(1, 44100, 0), 0);
  // A stereo frame takes 4 bytes, so 6 bytes would be one and a half.
  EXPECT_EQ(b.Create(2, 44100, 6), 0) << "not whole frames";
  // 12 bytes would be two whole frames of three channels, so it is the channel count that is
  // refused.
  EXPECT_EQ(b.Create(3, 44100, 12), 0);
  EXPECT_EQ(b.Create(1, 0, 2), 0);
  EXPECT_FALSE(b.Exists());
  EXPECT_EQ(b.Play(false), 0);
  // Compared with a starting count, so buffers alive elsewhere do not matter. Create adds one and
  // the end of the block takes it away again.
  const u32 before = plat::mixer::LiveBufferCount();
  {
    AudioBuffer c;
    ASSERT_EQ(c.Create(2, 8000, 4), 1);
    EXPECT_EQ(plat::mixer::LiveBufferCount(), before + 1);
  }
  EXPECT_EQ(plat::mixer::LiveBufferCount(), before);
}

}  // namespace
