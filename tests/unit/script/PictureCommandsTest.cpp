// The picture and transition commands against the graphics object: what each
// command loads, and which transition it starts (a cut while skipping or with
// screen effects off).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "GameFolder.h"
#include "PictureFixtures.h"
#include "app/Game.h"

namespace {

class PictureCommandsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.MakeFolder("image");
    // Entry 0: a 16x8 sprite with alpha; entry 1: a 32x16 picture without.
    ASSERT_EQ(WritePictureArchive(folder_.Path("image/pics.pak"), 2,
                                  {CodedLzssEntry(16, 8, true), CodedLzssEntry(32, 16, false)}),
              1);
    // A rule mask of the frame's size.
    ASSERT_EQ(WritePictureArchive(folder_.Path("image/rule.pak"), 2, {CodedLzssEntry(800, 600, false)}), 1);
  }

  // Runs "init.spt" (the given commands, then Quit) one command at a time,
  // ending each transition at once, until Quit or a failure. Returns the
  // transition types started, in order, as digits; 'F' marks a failure.
  std::string Run(const std::string& commands, bool effects = true, u8 modeFlags = 0) {
    EXPECT_EQ(folder_.WriteScripts("script \"init.spt\"\n" + commands + "\nQuit\n"), "");
    game_ = std::make_unique<Game>();
    EXPECT_EQ(game_->graphics.Init(nullptr), 1);
    game_->config.screenEffects = effects ? 1 : 0;
    game_->modeFlags = modeFlags;
    std::string started;
    if (!game_->StartScript("init.spt")) return "F";
    for (int i = 0; i < 50 && !game_->quitRequested; ++i) {
      if (!game_->ExecuteCommand()) return started + "F";
      if (game_->state == GameState::Graphics) {
        started += char('0' + int(game_->graphics.transitionType));
        game_->state = GameState::Script;
      }
    }
    return started;
  }

  GameFolder folder_;
  std::unique_ptr<Game> game_;
};

TEST_F(PictureCommandsTest, TransitionTypesAndTheCutRule) {
  struct Case {
    const char* commands;
    const char* normal;     // effects on, not skipping
    const char* plain;      // effects off, or skipping
  } cases[] = {
      {"LoadBackground \"image\\pics.pak\" 1 type=2 param=500", "2", "1"},
      {"LoadSprite \"image\\pics.pak\" 0 key=5 x=1 y=2 type=3 param=400", "3", "1"},
      {"LoadSprite \"image\\pics.pak\" 0 key=5 type=1\nRemoveSprite 5 type=4", "14", "11"},
      {"LoadBackground \"image\\pics.pak\" 1 type=0\nClearBackground type=0\nTransition type=2 param=100", "2",
       "1"},
      {"SpecialTransition subtype=2 ms=300", "5", "1"},
      {"RuleTransition \"image\\rule.pak\" 0 ms=300 variant=0", "6", "1"},
      {"RuleTransition \"image\\rule.pak\" 0 ms=300 variant=1", "7", "1"},
      {"Transition type=9 param=100", "", "1"},  // an unknown type starts nothing, but the cut rule still cuts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Run(c.commands), c.normal) << c.commands;
    EXPECT_EQ(Run(c.commands, false), c.plain) << c.commands << " (effects off)";
    EXPECT_EQ(Run(c.commands, true, ModeFlags::SkipRead), c.plain) << c.commands << " (skipping)";
  }
}

TEST_F(PictureCommandsTest, SpritesTakeTheirPlaceAndMoveByFlags) {
  ASSERT_EQ(Run("Calc L[7] = 321\nCalc L[8] = -40\n"
                "LoadSprite \"image\\pics.pak\" 0 key=9 x=100 y=200 type=0 blur=1\n"
                "MoveSprite key=9 x=L[7] y=L[8] type=0\n"
                "LoadBackground \"image\\pics.pak\" 1 type=0\n"
                "LoadPicture \"image\\pics.pak\" 1 key=77"),
            "");
  const SpriteEntry* sprite = game_->graphics.FindSprite(9);
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->x, 321);
  EXPECT_EQ(sprite->y, -40);
  EXPECT_EQ(sprite->blur, 1);
  EXPECT_EQ(sprite->slot.surface.width, 16);
  EXPECT_EQ(game_->graphics.background.entryIndex, 1);
  ASSERT_NE(game_->graphics.FindImage(77), nullptr);
  EXPECT_EQ(game_->graphics.FindImage(77)->slot.surface.height, 16);
}

TEST_F(PictureCommandsTest, MissingPicturesAndSpritesFail) {
  struct Case {
    const char* commands;
    const char* result;
  } cases[] = {
      {"LoadSprite \"image\\pics.pak\" 5 key=1 type=1", "F"},        // no such entry: the error box
      {"LoadSprite \"image\\none.pak\" 0 key=1 type=1", "F"},        // no such archive
      {"LoadBackground \"image\\..\\image\\pics.pak\" 1 type=1", "F"},  // ".." never resolves
      {"LoadBackground \"/etc/passwd\" 0 type=1", "F"},              // nor does an absolute path
      {"MoveSprite key=3 x=0 y=0 type=1", "F"},                      // no sprite with that key
      {"MoveSprite key=L[300] x=0 y=0 type=1", "F"},                 // flag index out of range
      {"RuleTransition \"image\\none.pak\" 0 ms=300 variant=0", "F"},
      {"RemoveSprite 3 type=1", "1"},  // removing what is not there is no error
  };
  for (const Case& c : cases) EXPECT_EQ(Run(c.commands), c.result) << c.commands;
}

TEST_F(PictureCommandsTest, ANameThatDoesNotFitItsFieldFailsBeforeLoading) {
  const std::string longName(300, 'a');
  EXPECT_EQ(Run("LoadBackground \"" + longName + "\" 0 type=1"), "F");
  EXPECT_EQ(Run("RuleTransition \"" + longName + "\" 0 ms=300 variant=0"), "F");
}

}  // namespace
