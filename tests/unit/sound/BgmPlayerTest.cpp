// The music stream's refills, ends and loops, the fade-out steps, the bounded
// lock and the thread's life.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

#include "GameFolder.h"
#include "SoundFixtures.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessClock.h"
#include "sound/SoundSystem.h"

namespace {

constexpr u32 kRate = 44100;
constexpr u32 kHalf = kRate * 4 * 3;  // 3 s of 16-bit stereo

// The bytes of the buffer as they stand (a lock hands out the current contents).
std::vector<i16> Contents(plat::AudioBuffer& b) {
  void* r1 = nullptr;
  void* r2 = nullptr;
  u32 s1 = 0, s2 = 0;
  std::vector<i16> out;
  if (!b.Lock(0, b.Size(), &r1, &s1, &r2, &s2)) return out;
  out.resize(s1 / 2);
  std::memcpy(out.data(), r1, s1);
  b.Unlock();
  return out;
}

// `count` samples of the track played from `from` onwards, round and round
// when looping, silence after its end otherwise.
std::vector<i16> Expected(const std::vector<i16>& track, size_t from, size_t count, bool looping) {
  std::vector<i16> out(count, 0);
  for (size_t i = 0; i < count; ++i) {
    const size_t at = from + i;
    if (looping)
      out[i] = track[at % track.size()];
    else if (at < track.size())
      out[i] = track[at];
  }
  return out;
}

class Music : public ::testing::Test {
 protected:
  // Writes an Ogg music file of `frames` stereo frames into the game folder and
  // returns its reference PCM.
  std::vector<i16> WriteTrack(const char* name, u32 frames, double freq = 330.0) {
    const std::vector<u8> ogg = ToneOgg(2, kRate, frames, freq);
    folder_.Write(name, ogg);
    PcmClip ref;
    EXPECT_EQ(ReferenceDecode(ogg, &ref), 1);
    return ref.samples;
  }
  GameFolder folder_;
};

TEST_F(Music, HalvesAreRefilledOnceTheCursorHasMovedIntoTheHalfFilledLast) {
  const std::vector<i16> track = WriteTrack("long.ogg", kRate * 7);
  BgmStream s;
  ASSERT_EQ(s.Open("long.ogg"), 1);
  EXPECT_EQ(s.bufferSize, 2 * kHalf);
  EXPECT_EQ(s.lastHalf, 0) << "opening fills the first half";
  struct Step {
    const char* name;
    i32 lastHalf;
    u32 cursor;
    i32 lastHalfAfter;
  } steps[] = {
      {"first half playing, second filled", 0, 0, 1},
      {"still in the first half", 1, 1000, 1},
      {"the middle counts as the first half", 1, kHalf, 1},
      {"in the second half, which was filled last", 0, kHalf + 8, 0},
      {"no half: nothing is filled", -1, 0, -1},
      {"no half: nothing is filled either side", -1, kHalf + 4, -1},
      {"into the second half: the first is refilled", 1, kHalf + 4, 0},
  };
  for (const Step& st : steps) {
    s.lastHalf = st.lastHalf;
    ASSERT_EQ(s.buffer.SetPosition(st.cursor), 1);
    EXPECT_EQ(s.Poll(), 0) << st.name;
    EXPECT_EQ(s.lastHalf, st.lastHalfAfter) << st.name;
  }
  // Half 0 was filled at open (0..3 s), half 1 next (3..6 s), then half 0
  // again: the last second of the track and silence.
  const std::vector<i16> now = Contents(s.buffer);
  ASSERT_EQ(now.size(), 2 * kHalf / 2);
  const size_t halfSamples = kHalf / 2;
  EXPECT_EQ(std::vector<i16>(now.begin() + halfSamples, now.end()), Expected(track, halfSamples, halfSamples, false));
  EXPECT_EQ(std::vector<i16>(now.begin(), now.begin() + halfSamples), Expected(track, 2 * halfSamples, halfSamples, false));
  EXPECT_EQ(s.endOffset, static_cast<i64>(kRate) * 4) << "the end is 1 s into the first half";
  s.Close();
  EXPECT_EQ(s.Poll(), 2) << "no buffer";
}

TEST_F(Music, AShortTrackIsHeardWholeAndEndsWhenThePlayCursorPassesItsEnd) {
  const std::vector<i16> track = WriteTrack("short.ogg", kRate);
  BgmStream s;
  s.looping = false;
  ASSERT_EQ(s.Open("short.ogg"), 1);
  const std::vector<i16> now = Contents(s.buffer);
  EXPECT_EQ(std::vector<i16>(now.begin(), now.begin() + kHalf / 2), Expected(track, 0, kHalf / 2, false))
      << "the tail is kept and the rest of the half is silence";
  EXPECT_EQ(s.endOffset, static_cast<i64>(kRate) * 4);
  struct Step {
    u32 cursor;
    int poll;
  } steps[] = {{0, 0}, {kRate * 4 - 4, 0}, {kRate * 4, 1}};
  for (const Step& st : steps) {
    s.buffer.SetPosition(st.cursor);
    EXPECT_EQ(s.Poll(), st.poll) << st.cursor;
  }
  // A poll that comes late, with the cursor already in the next half, still ends it.
  s.buffer.SetPosition(100);
  EXPECT_EQ(s.Poll(), 0);
  s.buffer.SetPosition(kHalf + 400);
  EXPECT_EQ(s.Poll(), 1);
}

TEST_F(Music, ALoopingTrackContinuesFromItsStartWithinTheSameHalf) {
  const std::vector<i16> track = WriteTrack("loop.ogg", kRate * 7 / 10);  // 0.7 s
  BgmStream s;
  s.looping = true;
  ASSERT_EQ(s.Open("loop.ogg"), 1);
  EXPECT_EQ(s.endOffset, -1);
  ASSERT_EQ(s.Poll(), 0);  // fills the second half
  EXPECT_EQ(s.lastHalf, 1);
  EXPECT_EQ(Contents(s.buffer), Expected(track, 0, kHalf, true));
  s.buffer.SetPosition(kHalf + 4);
  ASSERT_EQ(s.Poll(), 0);  // the first half again, where the loop has got to
  const std::vector<i16> now = Contents(s.buffer);
  EXPECT_EQ(std::vector<i16>(now.begin(), now.begin() + kHalf / 2), Expected(track, kHalf, kHalf / 2, true));
}

TEST_F(Music, ADecodeErrorEndsTheStreamEvenWhenLooping) {
  const std::vector<u8> ogg = ToneOgg(2, kRate, kRate * 8);
  std::vector<u8> broken = ogg;
  // Pages lost in the middle: the decoder reports a hole there.
  std::fill(broken.begin() + broken.size() / 2, broken.begin() + broken.size() / 2 + 4000, 0);
  folder_.Write("broken.ogg", broken);
  BgmPlayer p;
  p.bgmStream.looping = true;
  ASSERT_EQ(p.bgmStream.Open("broken.ogg"), 1);
  p.block.stream = &p.bgmStream;
  p.block.loop = 1;
  p.block.command = static_cast<i32>(BgmCommand::Playing);
  ASSERT_EQ(p.bgmStream.Play(), 1);
  // Walk the cursor through the buffer until the stream reports its end.
  bool ended = false;
  for (u32 step = 0; step < 64 && !ended; ++step) {
    p.bgmStream.buffer.SetPosition((step * kHalf / 4) % (2 * kHalf) / 4 * 4);
    p.Step();
    ended = p.block.command == static_cast<i32>(BgmCommand::Idle);
  }
  EXPECT_TRUE(ended) << "no stale fragment repeats for ever";
  EXPECT_TRUE(p.bgmStream.failed);
  EXPECT_EQ(p.bgmStream.GetStatus(), 0u) << "stopped";
}

TEST_F(Music, AFadeFallsLinearlyFromItsLevelToSilenceAndStops) {
  WriteTrack("fade.ogg", kRate * 2);
  BgmPlayer p;
  ASSERT_EQ(p.bgmStream.Open("fade.ogg"), 1);
  p.block.stream = &p.bgmStream;
  p.block.command = static_cast<i32>(BgmCommand::Playing);
  ASSERT_EQ(p.bgmStream.Play(), 1);
  plat::headless::SetTime(0xFFFFF000u);  // across the wrap of the clock
  p.BeginFade(0.5f, 2000);
  EXPECT_EQ(p.block.command, static_cast<i32>(BgmCommand::FadingOut));
  struct Step {
    u32 at;  // ms after the start
    i32 volume;
    bool over;
  } steps[] = {{0, -602, false}, {1000, -1204, false}, {1900, -3204, false}, {1999, -7204, false}, {2000, -10000, true}};
  for (const Step& st : steps) {
    plat::headless::SetTime(0xFFFFF000u + st.at);
    p.Step();
    i32 v = 1;
    p.bgmStream.buffer.GetVolume(&v);
    EXPECT_EQ(v, st.volume) << st.at;
    EXPECT_EQ(p.block.command == static_cast<i32>(BgmCommand::Idle), st.over) << st.at;
  }
  EXPECT_EQ(p.bgmStream.GetStatus(), 0u) << "the stream is stopped";
  EXPECT_EQ(p.block.fadeStart, 0u);
  EXPECT_EQ(p.block.fadeEnd, 0u);
  // Without a stream there is nothing to fade: the fade ends at once.
  p.bgmStream.Close();
  p.block.stream = nullptr;
  p.BeginFade(0.5f, 2000);
  EXPECT_EQ(p.block.command, static_cast<i32>(BgmCommand::Idle));
  p.block.command = static_cast<i32>(BgmCommand::FadingOut);
  p.Step();
  EXPECT_EQ(p.block.command, static_cast<i32>(BgmCommand::Idle));
  plat::headless::SetTime(0);
}

class MusicSystem : public Music {
 protected:
  void SetUp() override { ASSERT_EQ(sound_.Init(nullptr), 1); }
  void TearDown() override { sound_.Shutdown(); }
  SoundSystem sound_;
};

TEST_F(MusicSystem, TheThreadLivesFromInitToShutdown) {
  EXPECT_EQ(sound_.bgmPlayer.active, 1);
  ASSERT_EQ(sound_.bgmPlayer.LockMutex(), 1);
  sound_.bgmPlayer.ReleaseMutex();
  EXPECT_EQ(sound_.bgmPlayer.WaitThreadAlive(1), 1);
  sound_.bgmPlayer.StopThread();
  EXPECT_EQ(sound_.bgmPlayer.active, 0);
  EXPECT_EQ(sound_.bgmPlayer.LockMutex(), 0) << "an inactive player takes no lock";
  EXPECT_EQ(sound_.StopBgm(), 0);
  EXPECT_EQ(sound_.SetBgmVolume(0.5f), 0);
  sound_.bgmPlayer.StopThread();  // twice: nothing
}

TEST_F(MusicSystem, PlayStopAndVolumesOfTheMusic) {
  WriteTrack("bgm.ogg", kRate * 2);
  EXPECT_EQ(sound_.PlayBgm("missing.ogg", 1), 0);
  sound_.SetMasterVolume(1.0f);
  sound_.SetBgmVolume(0.5f);
  ASSERT_EQ(sound_.PlayBgm("bgm.ogg", 1), 1);
  EXPECT_EQ(sound_.GetBgmStatus() & plat::kAudioStatusPlaying, plat::kAudioStatusPlaying);
  i32 v = 1;
  sound_.bgmPlayer.bgmStream.buffer.GetVolume(&v);
  EXPECT_EQ(v, -602);
  EXPECT_EQ(sound_.DuckBgm(0.25f), 1);
  sound_.bgmPlayer.bgmStream.buffer.GetVolume(&v);
  EXPECT_EQ(v, -1204);
  EXPECT_EQ(sound_.bgmVolume, 0.5f) << "ducking does not store the level";
  // During a fade the volume setters leave the buffer alone and succeed.
  ASSERT_EQ(sound_.FadeOutBgm(100000), 1);
  plat::headless::RenderAudioFrames(1);  // the thread takes a fade step after the mix
  EXPECT_EQ(sound_.SetBgmVolume(1.0f), 1);
  ASSERT_EQ(sound_.bgmPlayer.LockMutex(), 1);
  sound_.bgmPlayer.bgmStream.buffer.GetVolume(&v);
  EXPECT_EQ(v, -602) << "the fade's own level, from 0.5 x 1";
  EXPECT_EQ(sound_.bgmPlayer.block.command, static_cast<i32>(BgmCommand::FadingOut));
  sound_.bgmPlayer.ReleaseMutex();
  // A new track while fading: the old stream stops, the new one plays at the current level.
  ASSERT_EQ(sound_.PlayBgm("bgm.ogg", 0), 1);
  ASSERT_EQ(sound_.bgmPlayer.LockMutex(), 1);
  EXPECT_EQ(sound_.bgmPlayer.block.command, static_cast<i32>(BgmCommand::Playing));
  sound_.bgmPlayer.bgmStream.buffer.GetVolume(&v);
  EXPECT_EQ(v, 0);
  sound_.bgmPlayer.ReleaseMutex();
  EXPECT_EQ(sound_.StopBgm(), 1);
  EXPECT_EQ(sound_.GetBgmStatus(), 0u);
}

TEST_F(MusicSystem, ALockThatCannotBeTakenSkipsTheStopAndTheMusicGoesOn) {
  WriteTrack("bgm.ogg", kRate * 2);
  ASSERT_EQ(sound_.PlayBgm("bgm.ogg", 1), 1);
  std::atomic<int> state{0};
  std::thread holder([&] {
    if (sound_.bgmPlayer.LockMutex()) {
      state = 1;
      while (state != 2) std::this_thread::yield();
      sound_.bgmPlayer.ReleaseMutex();
    } else {
      state = 3;
    }
  });
  while (state == 0) std::this_thread::yield();
  ASSERT_EQ(state, 1);
  const u32 normalWait = sound_.bgmPlayer.lockAttemptMs;
  sound_.bgmPlayer.lockAttemptMs = 1;  // the holder keeps it far longer
  EXPECT_EQ(sound_.StopBgm(), 0);
  EXPECT_EQ(sound_.FadeOutBgm(2000), 0);
  EXPECT_EQ(sound_.GetBgmStatus(), 0u) << "a status that cannot be read counts as 0";
  state = 2;
  holder.join();
  sound_.bgmPlayer.lockAttemptMs = normalWait;
  EXPECT_EQ(sound_.GetBgmStatus() & plat::kAudioStatusPlaying, plat::kAudioStatusPlaying) << "the music went on";
  ASSERT_EQ(sound_.bgmPlayer.LockMutex(), 1);
  EXPECT_EQ(sound_.bgmPlayer.block.command, static_cast<i32>(BgmCommand::Playing));
  sound_.bgmPlayer.ReleaseMutex();
}

}  // namespace
