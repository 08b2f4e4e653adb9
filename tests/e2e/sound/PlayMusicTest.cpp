// Music from a script, heard through `tvn play --audio`: the WAV file holds the
// track round and round at the configured level, and a fading stop falls to
// silence over its 2000 ms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "GameFolder.h"
#include "RunTool.h"
#include "SoundFixtures.h"
#include "app/ConfigRecord.h"

namespace {

constexpr u32 kRate = 44100;

class PlayMusic : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.MakeFolder("bgm");
    ASSERT_EQ(folder_.WriteSystemPictures(), 1);
  }
  // The configuration with the music at full level (30 of 30).
  void WriteFullMusicLevel() {
    ConfigRecord config;
    config.SetDefaults();
    config.bgmLevel = 30;
    ASSERT_EQ(folder_.WriteConfig(config), 1);
  }
  // The left side of the captured WAV.
  std::vector<i16> PlayLeft(u32 frames) {
    ToolResult r = RunTvn(folder_.Root(), "play --frames " + std::to_string(frames) + " --audio out.wav");
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    std::vector<u8> wav = folder_.Read("out.wav");
    std::vector<i16> left;
    for (size_t i = 44; i + 3 < wav.size(); i += 4) left.push_back(static_cast<i16>(wav[i] | wav[i + 1] << 8));
    return left;
  }
  GameFolder folder_;
};

TEST_F(PlayMusic, AScriptsMusicLoopsSampleForSampleAtTheConfiguredLevel) {
  WriteFullMusicLevel();
  const std::vector<u8> ogg = ToneOgg(2, kRate, kRate / 2, 700.0);  // half a second
  folder_.Write("bgm/theme.ogg", ogg);
  PcmClip track;
  ASSERT_EQ(ReferenceDecode(ogg, &track), 1);
  ASSERT_EQ(folder_.WriteScripts("script \"init.spt\"\nPlayBgm \"bgm\\theme.ogg\"\nWait 0 0\n"), "");
  ToolResult r = RunTvn(folder_.Root(), "play --frames 150 --audio out.wav");
  ASSERT_EQ(r.exitCode, 0) << r.out << r.err;
  const std::vector<u8> wav = folder_.Read("out.wav");
  std::vector<i16> out;
  for (size_t i = 44; i + 1 < wav.size(); i += 2) out.push_back(static_cast<i16>(wav[i] | wav[i + 1] << 8));
  // The music starts with the script, a frame or so after the sound opened.
  const size_t start = std::find_if(out.begin(), out.end(), [](i16 s) { return s != 0; }) - out.begin();
  ASSERT_LT(start, out.size());
  ASSERT_EQ(start % 2, 0u) << "a frame starts with its left sample";
  // The track's first samples may be 0 themselves: line the two up on the first non-zero one.
  const size_t lead = std::find_if(track.samples.begin(), track.samples.end(), [](i16 s) { return s != 0; }) -
                      track.samples.begin();
  ASSERT_GE(start, lead);
  const size_t from = start - lead;
  const size_t passes = (out.size() - from) / track.samples.size();
  ASSERT_GE(passes, 3u) << "150 frames of 16 ms hold well over three half-second passes";
  for (size_t p = 0; p < passes; ++p)
    EXPECT_TRUE(std::equal(track.samples.begin(), track.samples.end(), out.begin() + from + p * track.samples.size()))
        << "pass " << p;
}

TEST_F(PlayMusic, AFadingStopFallsToSilenceOverTwoSeconds) {
  WriteFullMusicLevel();
  PcmClip level;
  level.channels = 2;
  level.rate = kRate;
  level.samples.assign(2 * kRate, 10000);
  folder_.Write("bgm/level.ogg", OggOf(level));
  ASSERT_EQ(folder_.WriteScripts("script \"init.spt\"\nPlayBgm \"bgm\\level.ogg\"\nWait 1 1000\nStopBgm fade=1\n"
                                 "Wait 0 0\n"),
            "");
  const std::vector<i16> left = PlayLeft(300);  // 4.8 s
  const size_t start = std::find_if(left.begin(), left.end(), [](i16 s) { return s != 0; }) - left.begin();
  ASSERT_LT(start, left.size());
  auto meanAt = [&](double fromMs, double toMs) {
    const size_t a = start + static_cast<size_t>(fromMs * kRate / 1000), b = start + static_cast<size_t>(toMs * kRate / 1000);
    double sum = 0;
    for (size_t i = a; i < b && i < left.size(); ++i) sum += left[i];
    return sum / static_cast<double>(b - a);
  };
  EXPECT_NEAR(meanAt(200, 900), 10000, 200) << "full level before the fade";
  // The fade starts with the command after the 1000 ms wait (give or take a
  // frame of 16 ms) and is linear in amplitude over 2000 ms.
  EXPECT_NEAR(meanAt(1950, 2050), 10000 * 0.5, 300) << "half way";
  EXPECT_NEAR(meanAt(2450, 2550), 10000 * 0.25, 300) << "three quarters of the way";
  const size_t silentFrom = start + static_cast<size_t>(3100.0 * kRate / 1000);
  ASSERT_LT(silentFrom, left.size());
  EXPECT_TRUE(std::all_of(left.begin() + silentFrom, left.end(), [](i16 s) { return s == 0; })) << "stopped";
}

}  // namespace
