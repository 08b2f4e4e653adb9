// The music commands on a started game with the headless window, clock and
// audio: the music name they keep, and StopBgm's fade under the music lock.
#include <gtest/gtest.h>

#include <string>

#include "GameFolder.h"
#include "SoundFixtures.h"
#include "app/Game.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"

namespace hl = plat::headless;

namespace {

// Each case runs one script in two updates. The first plays the music and halts at the first "Wait
// 0 0"; the second, once the state is put back to Script, runs the stop command up to the second
// wait. The kept name must be empty after both kinds of stop, even with the music switched off.
TEST(MusicCommands, StopBgmFadesOverTwoSecondsOrStopsAtOnce) {
  struct Case {
    const char* stop;
    i32 bgmOn;
    BgmCommand command;
  };
  const Case cases[] = {
      {"StopBgm fade=1", 1, BgmCommand::FadingOut},
      {"StopBgm fade=0", 1, BgmCommand::Idle},
      {"StopBgm fade=1", 0, BgmCommand::Idle},  // music switched off: no fade to hear
  };
  for (const Case& c : cases) {
    hl::ResetWindow();
    GameFolder folder;
    ASSERT_EQ(folder.WriteSystemPictures(), 1);
    folder.Write("theme.ogg", OggOf(ToneClip(2, 44100, 44100 * 4, 330.0)));
    ASSERT_EQ(folder.WriteScripts(std::string("script \"init.spt\"\nPlayBgm \"theme.ogg\"\nWait 0 0\n") + c.stop +
                                  "\nWait 0 0\n"),
              "");
    plat::WindowSpec spec;
    spec.proc = [](plat::Window*, u32, uintptr_t, intptr_t) -> intptr_t { return 0; };
    Game game;
    ASSERT_EQ(game.Initialize(plat::WindowCreate(spec)), kInitOk);
    // Set before the first update, because that update already runs PlayBgm.
    game.config.bgmOn = c.bgmOn;
    game.config.bgmLevel = 15;
    ASSERT_EQ(game.Update(), 1);
    EXPECT_STREQ(game.bgmName, "theme.ogg");
    EXPECT_EQ(game.state, GameState::ClickWait);
    hl::SetTime(5000);
    // Ends the click wait by hand, without sending a mouse press.
    game.state = GameState::Script;
    ASSERT_EQ(game.Update(), 1);
    EXPECT_STREQ(game.bgmName, "") << c.stop;
    // The block is copied under the mutex and checked afterwards, so the lock is held for the copy
    // alone.
    ASSERT_EQ(game.sound.bgmPlayer.LockMutex(), 1);
    const BgmCommandBlock block = game.sound.bgmPlayer.block;
    game.sound.bgmPlayer.ReleaseMutex();
    EXPECT_EQ(block.command, static_cast<i32>(c.command)) << c.stop << " music on " << c.bgmOn;
    if (c.command == BgmCommand::FadingOut) {
      EXPECT_EQ(block.fadeEnd - block.fadeStart, 2000u);
      EXPECT_FLOAT_EQ(block.fadeStartVolume, 0.5f) << "the music's level 15 of 30 at full master level";
    }
    game.Shutdown();
  }
  // The loop resets the window before each case; this clears up after the last one.
  hl::ResetWindow();
}

}  // namespace
