// The game object's start-up, restart and shutdown with the sound system.
#include <gtest/gtest.h>

#include "GameFolder.h"
#include "SoundFixtures.h"
#include "app/Game.h"
#include "app/GameMain.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

// Takes one game object through its whole life and looks at the sound system after each stage.
// Start-up must carry the configured levels over and load the system sounds. Music, an effect and
// a voice are then all set playing, so that the restart has something of each kind to stop. Music
// is started once more before the shutdown, which unlike the restart must also end the music
// thread, drop the system sounds and close the output.
TEST(GameSound, StartUpSetsTheConfiguredVolumesAndRestartAndShutdownSilenceEverything) {
  GameFolder folder;
  ASSERT_EQ(folder.WriteGame("script \"init.spt\"\nWait 0 0\n"), "");
  folder.Write("bgm.ogg", ToneOgg(2, 44100, 44100));
  ASSERT_EQ(WriteSoundArchive(folder.Path("sound/voice.pak"), {ToneOgg(1, 22050, 22050)}), 1);
  plat::WindowSpec spec;
  spec.title = "Tovarine";
  spec.proc = MainWindowProc;
  {
    Game game;
    ASSERT_EQ(game.Initialize(plat::WindowCreate(spec)), kInitOk);
    SoundSystem& s = game.sound;
    // The default configuration's levels, each over 30, master included.
    EXPECT_FLOAT_EQ(s.masterVolume, MasterVolumeFromConfig(game.config));
    EXPECT_FLOAT_EQ(s.bgmVolume, ChannelVolumeFromConfig(game.config.bgmOn, game.config.bgmLevel));
    EXPECT_FLOAT_EQ(s.seVolume, ChannelVolumeFromConfig(game.config.seOn, game.config.seLevel));
    EXPECT_FLOAT_EQ(s.voiceVolume, ChannelVolumeFromConfig(game.config.voiceOn, game.config.voiceLevel));
    for (const SoundSlot& slot : s.systemSounds) EXPECT_FALSE(slot.Empty());

    ASSERT_EQ(s.PlayBgm("bgm.ogg", 1), 1);
    // The effect's node must exist before a sound can be loaded into its slot; PlaySe then finds
    // it by the same number, 3.
    SeNode* se = s.AcquireSe(3);
    ASSERT_EQ(s.LoadPakSound(&se->slot, 0, "sound\\voice.pak"), 1);
    ASSERT_EQ(s.PlaySe(3, 1), 1);
    ASSERT_EQ(s.PlayVoice("sound\\voice.pak", 0), 1);
    // Masked, since the status may carry other bits beside the playing one.
    EXPECT_EQ(s.GetBgmStatus() & plat::kAudioStatusPlaying, plat::kAudioStatusPlaying);

    ASSERT_EQ(game.Restart(), 1);
    EXPECT_EQ(s.GetBgmStatus(), 0u) << "the music stopped";
    EXPECT_EQ(s.seHead, nullptr) << "every effect freed";
    EXPECT_TRUE(s.voice.Empty());
    EXPECT_EQ(s.bgmPlayer.active, 1) << "the music thread lives on";
    EXPECT_FALSE(s.systemSounds[0].Empty()) << "system sounds stay";

    ASSERT_EQ(s.PlayBgm("bgm.ogg", 1), 1);
    game.Shutdown();
    EXPECT_EQ(s.bgmPlayer.active, 0);
    EXPECT_TRUE(s.systemSounds[0].Empty());
    EXPECT_FALSE(plat::AudioOutputIsOpen());
    game.Shutdown();  // again: nothing left
  }
  plat::headless::ResetWindow();
}

}  // namespace
