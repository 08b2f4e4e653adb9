// Choices inside the game: opened for the commands, picked by mouse and by
// keys through the window procedure, the result in the local flag, the mode
// flags after the pick, drawing and release.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AppTestFolder.h"
#include "app/Game.h"
#include "app/GameMain.h"
#include "platform/Window.h"
#include "text/SelectWindow.h"

namespace {

// Drives the global game through its window procedure, so each pick takes the path of real mouse
// and key messages. Start must come first, since it sets the window that Send and Key use.
class GameChoice : public AppTestFolder {
 protected:
  Game& Start() {
    WriteGame(kIdleScript);
    Game& game = TheGame();
    window = OpenWindow();
    EXPECT_EQ(game.Initialize(window), kInitOk);
    return game;
  }
  // The message is handled before this returns, so a test can check its effect on the next line.
  void Send(u32 message, uintptr_t wParam, intptr_t lParam = 0) { plat::SendMessage(window, message, wParam, lParam); }
  void Key(u32 key) {
    Send(plat::WM_KEYDOWN, key);
    Send(plat::WM_KEYUP, key, plat::kKeyReleased);
  }
  plat::Window* window = nullptr;
};

TEST_F(GameChoice, AClickOnATextChoiceStoresItsIndexAndTheScriptMovesOn) {
  Game& game = Start();
  // Flag indexes 256 and -1 are refused, and the refusals do not keep the valid choice below from
  // opening.
  EXPECT_EQ(game.OpenTextChoice(256, {"A"}), 0);
  EXPECT_EQ(game.OpenTextChoice(-1, {"A"}), 0);
  ASSERT_EQ(game.OpenTextChoice(7, {"A", "B", "C"}), 1);
  EXPECT_EQ(game.state, GameState::Select);
  ASSERT_EQ(game.Draw(), 1);

  // This point lies on the second of the three choices, which is index 1.
  Send(plat::WM_MOUSEMOVE, 0, plat::MakePointParam(400, 184));
  EXPECT_EQ(game.selectWindow.hovered, 1);
  // A value no choice could store, so the 1 below must come from the click.
  game.localFlags[7] = 99;
  Send(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakePointParam(400, 184));
  EXPECT_EQ(game.localFlags[7], 1);
  EXPECT_EQ(game.state, GameState::Script);
  EXPECT_EQ(game.ScriptPosition(), 1);
  // The pick also releases the choice: its buttons and its work image are gone.
  EXPECT_EQ(game.selectWindow.ButtonCount(), 0);
  EXPECT_EQ(game.graphics.FindImage(kSelectWorkKey), nullptr);
}

TEST_F(GameChoice, ArrowKeysAndEnterPickAndNothingHoveredPicksNothing) {
  Game& game = Start();
  ASSERT_EQ(game.OpenTextChoice(3, {"A", "B", "C"}), 1);
  Key(plat::VK_RETURN);
  EXPECT_EQ(game.state, GameState::Select) << "nothing hovered yet";
  Key(plat::VK_UP);  // none -> the first
  EXPECT_EQ(game.selectWindow.hovered, 0);
  // The end position proves both wraps. Going 0, 2, 0, 1 ends on 1, while stopping at either end
  // of the list would finish on 2.
  Key(plat::VK_UP);  // the first -> the last
  Key(plat::VK_DOWN);  // the last -> the first
  Key(plat::VK_DOWN);
  EXPECT_EQ(game.selectWindow.hovered, 1);
  // The queued moves of the warps arrive later and keep the hover.
  plat::Message m;
  while (plat::PeekMessage(&m)) plat::DispatchMessage(m);
  EXPECT_EQ(game.selectWindow.hovered, 1);
  // Set just before Enter, so that the index found afterwards was stored by this key press.
  game.localFlags[3] = -5;
  Key(plat::VK_RETURN);
  EXPECT_EQ(game.localFlags[3], 1);
  EXPECT_EQ(game.state, GameState::Script);
}

// The flags are saved when the choice opens, and the pick brings back only those whose keep
// setting is on. Releasing Ctrl while the choice is open drops skipping from them even with
// keepSkip set, as the last case shows.
TEST_F(GameChoice, ModeFlagsAfterThePickFollowTheKeepSettings) {
  struct Case {
    i32 keepSkip, keepAuto;
    bool ctrlReleased;
    u8 expected;
  };
  const u8 saved = ModeFlags::AutoPlay | ModeFlags::SkipRead;
  const Case cases[] = {
      {0, 0, false, 0},
      {1, 0, false, ModeFlags::SkipRead},
      {0, 1, false, ModeFlags::AutoPlay},
      {1, 1, false, saved},
      {1, 1, true, ModeFlags::AutoPlay},
  };
  Game& game = Start();
  for (const Case& c : cases) {
    game.config.keepSkipAfterChoice = c.keepSkip;
    game.config.keepAutoAfterChoice = c.keepAuto;
    // The game is started once for all cases, and each pick moves the script on, so position and
    // state are put back by hand.
    game.script.position = 0;
    game.state = GameState::Script;
    // Has to be set before the choice opens, because opening takes the copy that the pick works
    // from.
    game.modeFlags = saved;
    ASSERT_EQ(game.OpenTextChoice(0, {"A", "B"}), 1);
    EXPECT_EQ(game.selectWindow.savedModeFlags, saved);
    if (c.ctrlReleased) Send(plat::WM_KEYUP, plat::VK_CONTROL, plat::kKeyReleased);
    Send(plat::WM_MOUSEMOVE, 0, plat::MakePointParam(130, 100));
    Send(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakePointParam(130, 100));
    EXPECT_EQ(game.state, GameState::Script);
    EXPECT_EQ(game.modeFlags, c.expected) << c.keepSkip << c.keepAuto << c.ctrlReleased;
  }
}

TEST_F(GameChoice, PictureChoicesFromALayoutAndAnEmptyLayoutOffersNothing) {
  Game& game = Start();
  // No pictures, one hit area.
  std::vector<u8> file = {'_', 'I', 'C', 'D', 1, 0, 0, 0};
  // The layout built here is 264 bytes of header, four 0xFF bytes and one 64-byte entry per
  // choice, 332 bytes in all.
  file.resize(264, 0);
  for (u8 b : {0xFF, 0xFF, 0xFF, 0xFF}) file.push_back(b);
  std::vector<u8> entry(64, 0);
  const i32 hit[4] = {200, 200, 300, 260};
  // Writes the hit area as four little-endian 32-bit numbers from byte 48 of the entry: left, top,
  // right, bottom. The right edge 300 is 0x12C, stored as 2C 01 00 00 from byte 56.
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j < 4; ++j) entry[48 + 4 * k + j] = u8(u32(hit[k]) >> (8 * j));
  file.insert(file.end(), entry.begin(), entry.end());
  folder_->Write("one.icd", file);
  EXPECT_EQ(game.OpenImageChoice(2, "missing.icd"), 0);
  ASSERT_EQ(game.OpenImageChoice(2, "one.icd"), 1);
  Send(plat::WM_MOUSEMOVE, 0, plat::MakePointParam(250, 230));
  Send(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakePointParam(250, 230));
  EXPECT_EQ(game.localFlags[2], 0);
  EXPECT_EQ(game.state, GameState::Script);

  // Cuts the entry off and sets the count at byte 4 to 0, leaving a layout with no choices.
  file.resize(268);
  file[4] = 0;
  folder_->Write("none.icd", file);
  ASSERT_EQ(game.OpenImageChoice(2, "none.icd"), 1);
  // The 9 must survive two keys and a click where the hit area used to be: with nothing on offer,
  // the choice stays open and stores nothing.
  game.localFlags[2] = 9;
  Key(plat::VK_DOWN);
  Key(plat::VK_RETURN);
  Send(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakePointParam(250, 230));
  EXPECT_EQ(game.state, GameState::Select);
  EXPECT_EQ(game.localFlags[2], 9);
  EXPECT_EQ(game.Draw(), 1) << "the background and the bar still show";
  ASSERT_EQ(game.Redraw(), 1);
  EXPECT_EQ(game.selectWindow.fullRedraw, 1);

  // A restart during the choice lets it go.
  ASSERT_EQ(game.Restart(), 1);
  EXPECT_EQ(game.graphics.FindImage(kSelectBackgroundKey), nullptr);
  EXPECT_EQ(game.selectWindow.graphics, nullptr);
}

}  // namespace

namespace {

class GameChoiceSounds : public GameChoice {
 protected:
  // System sound 1 is the hover sound and 0 the decision sound.
  static bool Playing(Game& game, int index) {
    u32 status = 0;
    game.sound.systemSounds[index].buffer.GetStatus(&status);
    return (status & plat::kAudioStatusPlaying) != 0;
  }
  static void StopAll(Game& game) {
    for (int i = 0; i < 2; ++i) game.sound.systemSounds[i].Stop();
  }
};

TEST_F(GameChoiceSounds, TextChoicesSoundOnHoverAndPickPictureChoicesNot) {
  Game& game = Start();
  ASSERT_EQ(game.OpenTextChoice(0, {"A", "B"}), 1);
  // Silences both sounds so that a playing one can only come from the next message. The same is
  // done again before the repeated move.
  StopAll(game);
  Send(plat::WM_MOUSEMOVE, 0, plat::MakePointParam(130, 100));
  EXPECT_TRUE(Playing(game, 1)) << "hover";
  StopAll(game);
  Send(plat::WM_MOUSEMOVE, 0, plat::MakePointParam(140, 110));
  EXPECT_FALSE(Playing(game, 1)) << "the same choice again";
  // Leaves the hover empty, so the Down key below lands on the first choice and counts as a
  // change.
  Send(plat::WM_MOUSEMOVE, 0, plat::MakePointParam(140, 150));
  EXPECT_FALSE(Playing(game, 1)) << "off every choice";
  Key(plat::VK_DOWN);
  EXPECT_TRUE(Playing(game, 1)) << "the keys move the hover too";
  Send(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakePointParam(130, 100));
  EXPECT_TRUE(Playing(game, 0)) << "decision";

  std::vector<u8> file = {'_', 'I', 'C', 'D', 1, 0, 0, 0};
  file.resize(264, 0);
  for (u8 b : {0xFF, 0xFF, 0xFF, 0xFF}) file.push_back(b);
  std::vector<u8> entry(64, 0);
  // Bytes 56 and 60 are the low bytes of right and bottom; left and top stay 0.
  entry[56] = 100;  // hit (0, 0)-(100, 100)
  entry[60] = 100;
  file.insert(file.end(), entry.begin(), entry.end());
  folder_->Write("one.icd", file);
  game.state = GameState::Script;
  ASSERT_EQ(game.OpenImageChoice(1, "one.icd"), 1);
  StopAll(game);
  Send(plat::WM_MOUSEMOVE, 0, plat::MakePointParam(50, 50));
  // Shows that the move did reach the hit area, so the silence checked below is not that of a
  // miss.
  EXPECT_EQ(game.selectWindow.hovered, 0);
  Send(plat::WM_LBUTTONDOWN, plat::MK_LBUTTON, plat::MakePointParam(50, 50));
  EXPECT_EQ(game.state, GameState::Script);
  EXPECT_FALSE(Playing(game, 1));
  EXPECT_FALSE(Playing(game, 0));
}

}  // namespace
