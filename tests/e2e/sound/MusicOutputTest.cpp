// Music as the player hears it: streamed through the music thread and the
// headless mixer, captured and compared sample for sample.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "GameFolder.h"
#include "SoundFixtures.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessClock.h"
#include "sound/SoundSystem.h"

namespace {

constexpr u32 kRate = 44100;

class MusicOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(sound_.Init(nullptr), 1);
    ASSERT_EQ(sound_.SetMasterVolume(1.0f), 1);
  }
  void TearDown() override {
    plat::headless::StopAudioCapture();
    sound_.Shutdown();
  }
  std::vector<i16> WriteTrack(const char* name, const PcmClip& clip) {
    const std::vector<u8> ogg = OggOf(clip);
    folder_.Write(name, ogg);
    PcmClip ref;
    EXPECT_EQ(ReferenceDecode(ogg, &ref), 1);
    EXPECT_EQ(ref.Frames(), clip.Frames());
    return ref.samples;
  }
  std::vector<i16> Capture(u32 frames) {
    plat::headless::StartAudioCapture();
    plat::headless::RenderAudioFrames(frames);
    plat::headless::StopAudioCapture();
    return plat::headless::CapturedAudio();
  }
  GameFolder folder_;
  SoundSystem sound_;
};

TEST_F(MusicOutput, ALoopingOneSecondTrackPlayedForFiveSecondsIsTheTrackFiveTimesOver) {
  const std::vector<i16> track = WriteTrack("loop.ogg", ToneClip(2, kRate, kRate, 523.0));
  ASSERT_EQ(sound_.PlayBgm("loop.ogg", 1), 1);
  const std::vector<i16> out = Capture(5 * kRate);
  ASSERT_EQ(out.size(), 5 * track.size());
  for (int pass = 0; pass < 5; ++pass) {
    const bool same = std::equal(track.begin(), track.end(), out.begin() + pass * track.size());
    EXPECT_TRUE(same) << "pass " << pass;
  }
}

TEST_F(MusicOutput, ATrackThatDoesNotLoopIsHeardWholeAndThenTheMusicIsIdle) {
  const std::vector<i16> track = WriteTrack("once.ogg", ToneClip(2, kRate, kRate * 3 / 2, 440.0));
  ASSERT_EQ(sound_.PlayBgm("once.ogg", 0), 1);
  const std::vector<i16> out = Capture(4 * kRate);
  ASSERT_GE(out.size(), track.size());
  EXPECT_TRUE(std::equal(track.begin(), track.end(), out.begin())) << "the whole track, its last part included";
  // The end is noticed within a step of the thread: at most a few
  // milliseconds of what follows the end in the buffer (silence) are heard.
  EXPECT_TRUE(std::all_of(out.begin() + track.size(), out.end(), [](i16 s) { return s == 0; }));
  EXPECT_EQ(sound_.GetBgmStatus(), 0u) << "stopped by itself";
  ASSERT_EQ(sound_.bgmPlayer.LockMutex(), 1);
  EXPECT_EQ(sound_.bgmPlayer.block.command, static_cast<i32>(BgmCommand::Idle));
  sound_.bgmPlayer.ReleaseMutex();
}

TEST_F(MusicOutput, AFadeOutFallsLinearlyInAmplitudeOverItsTimeThenStops) {
  // A constant level on both sides, so that the envelope can be read directly.
  PcmClip level;
  level.channels = 2;
  level.rate = kRate;
  level.samples.assign(2 * kRate * 3, 10000);
  WriteTrack("level.ogg", level);
  ASSERT_EQ(sound_.PlayBgm("level.ogg", 1), 1);
  plat::headless::RenderAudioToNow();  // the output is in step with the clock from here on
  ASSERT_EQ(sound_.FadeOutBgm(1000), 1);
  plat::headless::StartAudioCapture();
  for (int ms = 0; ms < 1200; ms += 5) {
    plat::headless::AdvanceTime(5);
    plat::headless::RenderAudioToNow();
  }
  plat::headless::StopAudioCapture();
  const std::vector<i16>& out = plat::headless::CapturedAudio();
  ASSERT_GE(out.size(), 2u * kRate);
  // The mean level of each 100 ms against 10000 * (1 - t / 1000) at its middle;
  // the thread steps every 5 ms of sound, so the level lags by at most a step.
  for (int window = 0; window < 10; ++window) {
    const size_t from = static_cast<size_t>(window) * kRate / 10 * 2;
    double sum = 0;
    for (size_t i = from; i < from + kRate / 10 * 2; i += 2) sum += out[i];
    const double mean = sum / (kRate / 10);
    const double expected = 10000.0 * (1.0 - (window * 100 + 50) / 1000.0);
    EXPECT_NEAR(mean, expected, 250.0) << "window " << window;
  }
  const size_t after = static_cast<size_t>(kRate) * 2 * 1010 / 1000;
  EXPECT_TRUE(std::all_of(out.begin() + after, out.end(), [](i16 s) { return s == 0; })) << "silent once over";
  EXPECT_EQ(sound_.GetBgmStatus(), 0u);
}

}  // namespace
