// The sound system on the headless output: start-up, sound archives, effects,
// voice, system sounds and the volume rule.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PakWriter.h"
#include "ScriptFixture.h"
#include "SoundFixtures.h"
#include "platform/Audio.h"
#include "platform/core/Mixer.h"
#include "platform/headless/HeadlessAudio.h"
#include "platform/headless/HeadlessWindow.h"
#include "sound/SoundSystem.h"
#include "graphics/PakArchive.h"

namespace {

class SoundFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::SetAudioDeviceAvailable(true);
    folder_.MakeFolder("sound");
    ASSERT_EQ(WriteSystemSoundArchive(folder_.Path("sound/tvn_sse.pak")), 1);
  }
  void TearDown() override {
    sound_.Shutdown();
    plat::headless::SetAudioDeviceAvailable(true);
  }
  TempGameFolder folder_;
  SoundSystem sound_;
};

TEST_F(SoundFolder, StartUpLoadsTheEightSystemSounds) {
  const size_t boxes = plat::headless::MessageBoxes().size();
  const int ok = sound_.Init(nullptr);
  for (size_t i = boxes; i < plat::headless::MessageBoxes().size(); ++i) ADD_FAILURE() << plat::headless::MessageBoxes()[i].text;
  ASSERT_EQ(ok, 1);
  for (const SoundSlot& s : sound_.systemSounds) EXPECT_FALSE(s.Empty());
  EXPECT_EQ(sound_.bgmPlayer.active, 1);
  sound_.Shutdown();
  EXPECT_EQ(sound_.bgmPlayer.active, 0);
  for (const SoundSlot& s : sound_.systemSounds) EXPECT_TRUE(s.Empty());
  sound_.Shutdown();  // twice: nothing left to do
}

}  // namespace
