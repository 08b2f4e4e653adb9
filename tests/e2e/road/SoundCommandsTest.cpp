// The script's sound commands as the player hears them: tvn play writes the
// mix, and the loudness of stretches of it tells what played when.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RoadFixture.h"

namespace {

class SoundCommands : public Road {
 protected:
  // The effect archive "sound\se.pak": entry 0 a one-second tone.
  void WriteEffects() { ASSERT_EQ(WriteSoundArchive(folder_->Path("sound/se.pak"), {ToneOgg(1, 22050, 22050)}), 1); }
  void WriteMusic() { folder_->Write("bgm.ogg", OggOf(ToneClip(2, kOutputRate, kOutputRate * 5, 330.0))); }
};

TEST_F(SoundCommands, EffectsPlayWhenAskedAndNotWhileSkippingOrSwitchedOff) {
  WriteEffects();
  struct Case {
    const char* name;
    const char* script;
    i32 seOn;
    const char* input;
    bool heardEarly;  // 100..400 ms
    bool heardLate;   // 700..950 ms
  };
  // Every script holds still with the skip lock, so that skipping cannot run
  // past its end.
  const Case cases[] = {
      {"loaded and played at once", "LoadSe \"sound\\se.pak\" 0 key=1 play=1 loop=0\nSystem 7\nWait 0 0\n", 1, "",
       true, true},
      {"stopped after half a second",
       "LoadSe \"sound\\se.pak\" 0 key=1 play=1 loop=1\nWait 1 500\nStopSe 1\nSystem 7\nWait 0 0\n", 1, "", true,
       false},
      {"loaded, played later", "LoadSe \"sound\\se.pak\" 0 key=4 play=0\nWait 1 500\nPlaySe 4 0\nSystem 7\nWait 0 0\n",
       1, "", false, true},
      {"effects switched off",
       "LoadSe \"sound\\se.pak\" 0 key=1 play=1\nWait 1 500\nPlaySe 1 0\nSystem 7\nWait 0 0\n", 0, "", false,
       false},
      {"skipping: neither loaded-and-played nor played",
       "LoadSe \"sound\\se.pak\" 0 key=1 play=1\nPlaySe 1 0\nSystem 7\nWait 0 0\n", 1, "0 key F2", false, false},
  };
  for (const Case& c : cases) {
    config_.seOn = c.seOn;
    config_.skipMode = 1;
    WriteGame(std::string("script \"init.spt\"\n") + c.script);
    const std::vector<i16> mix = Hear(64, c.input);
    ASSERT_GE(mix.size(), size_t{kOutputRate});
    EXPECT_EQ(Loudness(mix, 100, 400) > 1000, c.heardEarly) << c.name << " " << Loudness(mix, 100, 400);
    EXPECT_EQ(Loudness(mix, 700, 950) > 1000, c.heardLate) << c.name << " " << Loudness(mix, 700, 950);
  }
}

TEST_F(SoundCommands, PlaySeSetsTheEffectVolumeFromTheConfiguredLevel) {
  WriteEffects();
  double loud[2] = {};
  const i32 levels[2] = {30, 15};
  for (int i = 0; i < 2; ++i) {
    config_.seLevel = levels[i];
    WriteGame("script \"init.spt\"\nLoadSe \"sound\\se.pak\" 0 key=1 play=0\nPlaySe 1 0\nWait 0 0\n");
    loud[i] = Loudness(Hear(40), 100, 500);
  }
  ASSERT_GT(loud[1], 1000);
  EXPECT_NEAR(loud[0] / loud[1], 2.0, 0.1) << "level 15 of 30 is half the amplitude";
}

TEST_F(SoundCommands, MusicPlaysDucksToAQuarterComesBackAndStops) {
  WriteMusic();
  config_.bgmLevel = 12;  // 0.4; ducked: trunc(12 * 0.25) = 3, 0.1
  WriteGame("script \"init.spt\"\nPlayBgm \"bgm.ogg\"\nWait 1 500\nSystem 4\nWait 1 500\nSystem 5\nWait 1 500\n"
            "StopBgm 0\nWait 0 0\n");
  const std::vector<i16> mix = Hear(140);
  const double full = Loudness(mix, 100, 450);
  const double ducked = Loudness(mix, 620, 950);
  const double back = Loudness(mix, 1120, 1450);
  ASSERT_GT(full, 500);
  EXPECT_NEAR(ducked / full, 0.25, 0.02);
  EXPECT_NEAR(back / full, 1.0, 0.02);
  EXPECT_LT(Loudness(mix, 1650, 2200), 1.0) << "stopped at once";
}

TEST_F(SoundCommands, AVoiceIsHeardAtItsCharactersLevelTimesTheVoiceLevel) {
  WriteVoice(800);
  struct Case {
    i32 charOn, charLevel, voiceLevel;
    double relative;  // to levels 25 and 30; 0: silent
  };
  const Case cases[] = {
      {1, 25, 30, 1.0}, {1, 10, 30, 0.4}, {1, 25, 15, 0.5}, {1, 0, 30, 0.0}, {0, 25, 30, 0.0},
  };
  double reference = 0;
  for (const Case& c : cases) {
    config_.charVoiceOn[4] = c.charOn;
    config_.charVoiceLevel[4] = c.charLevel;
    config_.voiceLevel = c.voiceLevel;
    WriteGame("script \"init.spt\"\nSetVoiceArchive \"voice\\v.pak\"\nMessage \"\" \"声\" voice=0 slot=4\nWait 0 0\n");
    const double loud = Loudness(Hear(40), 100, 500);
    if (reference == 0) reference = loud;
    ASSERT_GT(reference, 300);
    EXPECT_NEAR(loud / reference, c.relative, 0.03)
        << "character " << c.charOn << "/" << c.charLevel << " voice " << c.voiceLevel;
  }
}

}  // namespace
