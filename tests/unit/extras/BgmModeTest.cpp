// The music room on its own: the track table, the slider's x -> level edges
// (a captured drag past the left edge included), the buttons that never hit,
// previous and next around the group, the volumes kept and given back, the
// fade levels, and the forms drawn for the current track, the bar and the
// playing mark.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "BgmRoomPictures.h"
#include "GameFolder.h"
#include "extras/BgmMode.h"
#include "graphics/Graphics.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"
#include "sound/SoundSystem.h"

namespace {

// The kind of mouse event, passed as OnMouse's second argument. The values are plain codes and not
// a mask of held buttons.
constexpr u32 kMove = 0, kLeftDown = 1, kLeftUp = 2, kRightDown = 4;

// Packs a point the way a window message carries it. A negative x must come back signed when the
// room unpacks it, which the drag test relies on.
intptr_t At(i32 x, i32 y) { return plat::MakePointParam(x, y); }

// The expected names are built from the group and track numbers, so a track in the wrong place
// fails by itself. One past the last track, and -1, must give null.
TEST(BgmTrackTable, SixGroupsOfTwentySixTracksNamedByGroupAndTrack) {
  const i32 counts[kBgmGroupCount] = {4, 3, 5, 4, 5, 5};
  std::string all;
  for (i32 g = 0; g < kBgmGroupCount; ++g) {
    ASSERT_EQ(BgmMode::TrackCount(g), counts[g]) << "group " << g;
    for (i32 t = 0; t < counts[g]; ++t) {
      char expected[32];
      std::snprintf(expected, sizeof expected, "sound\\select%02d_%02d.ogg", g, t);
      ASSERT_NE(BgmTrackFile(g, t), nullptr);
      EXPECT_STREQ(BgmTrackFile(g, t), expected);
      // The line break goes between names, with none after the last. The hash below covers these
      // breaks, so adding one at the end would change it.
      if (!all.empty()) all += '\n';
      all += BgmTrackFile(g, t);
    }
    EXPECT_EQ(BgmTrackFile(g, counts[g]), nullptr) << "past the end of group " << g;
    EXPECT_EQ(BgmTrackFile(g, -1), nullptr);
  }
  // Groups outside 0 to 5 have no tracks, so a loop over TrackCount does nothing for them.
  for (i32 g : {-1, 6, 1000}) {
    EXPECT_EQ(BgmMode::TrackCount(g), 0);
    EXPECT_EQ(BgmTrackFile(g, 0), nullptr);
  }
  // FNV-1a of the 26 names, one a line.
  u32 hash = 0x811C9DC5u;
  // The exclusive-or comes before the multiplication, which wraps at 32 bits. Taking the
  // characters as unsigned keeps a high byte from being sign-extended into the hash.
  for (unsigned char c : all) hash = (hash ^ c) * 0x01000193u;
  EXPECT_EQ(hash, 0xAE946826u);
}

// A level is 8 pixels wide and starts at x 416, clamped to 0 and 25. So 423 gives 0, 424 gives 8 /
// 8 = 1, 615 gives 199 / 8 = 24 and 616 gives 25.
TEST(BgmSlider, XToLevelEdges) {
  const struct {
    i32 x, level;
  } cases[] = {{-32768, 0}, {-20, 0}, {0, 0},    {415, 0},  {416, 0},  {423, 0},  {424, 1},
               {431, 1},    {432, 2}, {608, 24}, {615, 24}, {616, 25}, {617, 25}, {32767, 25}};
  for (const auto& c : cases) EXPECT_EQ(BgmMode::VolumeFromX(c.x), c.level) << "x " << c.x;
}

TEST(BgmSlider, APressAndACapturedDragSetTheLevelFromSignedX) {
  BgmMode room;
  room.state = i32(BgmModeState::Running);
  room.level = 25;
  // The move has to come first: a press acts on the button already hovered, not on the one at its
  // own coordinates.
  room.OnMouse(At(500, 572), kMove);
  ASSERT_EQ(room.hovered, BgmMode::kSlider);
  room.OnMouse(At(500, 572), kLeftDown);
  EXPECT_EQ(room.dragging, BgmMode::kDragging);
  // (500 - 416) / 8 is 10.5, cut to 10.
  EXPECT_EQ(room.level, 10);
  // The pointer is captured: moves keep coming from outside the window.
  const struct { i32 x, level; } drags[] = {{-5, 0}, {900, 25}, {-300, 0}, {440, 3}, {-1, 0}};
  // The negative positions are the point of this list. Read as an unsigned 16-bit value, -5 would
  // be 65531 and jump to level 25 instead of 0.
  for (const auto& d : drags) {
    // Cleared before each move, so that the 1 checked below comes from this move.
    room.fullRedraw = 0;
    room.OnMouse(At(d.x, 572), kMove);
    EXPECT_EQ(room.level, d.level) << "drag to x " << d.x;
    EXPECT_EQ(room.fullRedraw, 1);
    EXPECT_EQ(room.hovered, -1) << "no hover while dragging";
  }
  room.OnMouse(At(-1, 572), kLeftUp);
  EXPECT_EQ(room.dragging, -1);
  // If the drag were still on, x 600 would set level 23.
  room.OnMouse(At(600, 572), kMove);
  EXPECT_EQ(room.level, 0) << "a move after the release only hovers";
  EXPECT_EQ(room.hovered, BgmMode::kSlider);
}

// Hits 0 to 5 are the group buttons, and a track row is 12 plus its index, so 14 is the third row.
// Right and bottom edges belong to a button: x 398 hits and 399 does not. The current group, the
// playing row, play while playing and stop while stopped give -1.
TEST(BgmHitTest, EdgesAndTheButtonsThatNeverHit) {
  struct Case {
    i32 group, track, playing, x, y, hit;
    const char* what;
  };
  const Case cases[] = {
      {1, 0, 0, 16, 26, 0, "group 0's top-left corner"},
      {1, 0, 0, 398, 102, 0, "group 0's bottom-right corner"},
      {1, 0, 0, 399, 60, -1, "right of the group buttons"},
      {1, 0, 0, 100, 106, -1, "between two group buttons"},
      {0, 0, 0, 100, 60, -1, "the current group's button"},
      {0, 0, 0, 100, 150, 1, "another group's button"},
      {0, 0, 0, 296, 572, BgmMode::kPlay, "play while stopped"},
      {0, 0, 1, 296, 572, -1, "play while playing"},
      {0, 0, 0, 340, 572, -1, "stop while stopped"},
      {0, 0, 1, 340, 572, BgmMode::kStop, "stop while playing"},
      {0, 0, 0, 232, 552, BgmMode::kPrevious, "previous"},
      {0, 0, 0, 404, 592, BgmMode::kNext, "next's corner"},
      {0, 0, 0, 416, 568, BgmMode::kSlider, "the slider's corner"},
      {0, 0, 0, 415, 572, -1, "left of the slider"},
      {0, 0, 0, 700, 570, BgmMode::kReturn, "return"},
      {0, 2, 1, 564, 150, -1, "the playing row"},
      {0, 2, 0, 564, 150, 14, "the marked row while stopped"},
      {0, 2, 1, 564, 60, 12, "another row while playing"},
      {0, 0, 0, 564, 184, 15, "group 0's fourth row"},
      {0, 0, 0, 564, 232, -1, "group 0 has no fifth row"},
      {1, 0, 0, 564, 150, 14, "group 1's third row"},
      {1, 0, 0, 564, 200, -1, "group 1 has no fourth row"},
      {1, 0, 0, 564, 250, -1, "group 1 has no fifth row"},
      {2, 0, 0, 564, 250, 16, "group 2's fifth row"},
      {2, 0, 0, 712, 80, 12, "a row's bottom-right corner"},
      {5, 0, 0, 500, 350, 16, "group 5's fifth row"},
      {5, 0, 0, 500, 300, 15, "group 5's fourth row"},
      {5, 0, 0, 500, 60, -1, "group 5 has nothing at the top"},
      {5, 0, 0, 600, 100, -1, "group 5's rows are narrower"},
      {5, 0, 0, 584, 128, 12, "group 5's first row's corner"},
      {5, 0, 0, 500, 250, -1, "the gap in group 5's rows"},
      {5, 4, 1, 500, 350, -1, "group 5's playing row"},
      {5, 0, 0, 100, 480, -1, "group 5's own button"},
  };
  for (const Case& c : cases) {
    BgmMode room;
    room.group = c.group;
    room.track = c.track;
    room.playing = c.playing;
    room.OnMouse(At(c.x, c.y), kMove);
    EXPECT_EQ(room.hovered, c.hit) << c.what;
  }
}

// The second point still lies on the return button, so a pulse already at 20 goes on. The third
// lies on play, a different button, so the pulse starts again from 0 with a full redraw.
TEST(BgmHitTest, AMoveRestartsThePulseOnlyWhenTheHoveredButtonChanges) {
  BgmMode room;
  room.OnMouse(At(700, 570), kMove);
  room.alpha = 20;
  room.fullRedraw = 0;
  room.OnMouse(At(710, 575), kMove);
  EXPECT_EQ(room.alpha, 20);
  EXPECT_EQ(room.fullRedraw, 0);
  room.OnMouse(At(296, 572), kMove);
  EXPECT_EQ(room.alpha, 0);
  EXPECT_EQ(room.fullRedraw, 1);
}

// A sound system that is not started: it keeps its volumes and plays nothing.
TEST(BgmButtons, PreviousAndNextGoRoundTheGroupAndPlayOnlyWhilePlaying) {
  struct Case {
    i32 group, track, button, after;
  };
  // The wrap depends on the size of the group: previous from track 0 goes to 2 in group 1, which
  // has three tracks, and to 4 in group 2, which has five.
  const Case cases[] = {
      {1, 0, BgmMode::kPrevious, 2}, {1, 2, BgmMode::kNext, 0},     {1, 0, BgmMode::kNext, 1},
      {1, 2, BgmMode::kPrevious, 1}, {2, 0, BgmMode::kPrevious, 4}, {5, 4, BgmMode::kNext, 0},
      {0, 3, BgmMode::kNext, 0},
  };
  for (i32 playing : {0, 1}) {
    for (const Case& c : cases) {
      SoundSystem sound;
      BgmMode room;
      room.sound = &sound;
      room.group = c.group;
      room.track = c.track;
      room.playing = playing;
      // Level 10 of 25 is the volume 0.4 expected while playing. A stopped room leaves the sound
      // system at its initial 1.0.
      room.level = 10;
      room.hovered = c.button;
      // The point (0, 0) lies on no button. The press works through the hovered button set above,
      // and clears it.
      room.OnMouse(At(0, 0), kLeftDown);
      EXPECT_EQ(room.track, c.after) << "group " << c.group << " from " << c.track << " button " << c.button;
      EXPECT_EQ(room.hovered, -1);
      // Playing sets the room's level first (the track itself cannot open here).
      EXPECT_FLOAT_EQ(sound.bgmVolume, playing ? 0.4f : 1.0f) << "playing " << playing;
      room.sound = nullptr;
    }
  }
}

// Gives each test a window, graphics, a clock at 1000 ms and a room not yet entered. The volumes
// 0.5 and 0.4 differ from each other and from full, so a volume that is not given back, or is
// swapped with the other, is noticed.
class BgmRoom : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::ResetWindow();
    plat::headless::SetTime(1000);
    folder = std::make_unique<GameFolder>();
    plat::WindowSpec spec;
    spec.proc = plat::DefaultWindowProc;
    window = plat::WindowCreate(spec);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(graphics.Init(window), 1);
    sound.masterVolume = 0.5f;
    sound.bgmVolume = 0.4f;
  }
  void TearDown() override {
    // Some tests have already left the room, so Leave must also bear a second call. It comes
    // before the graphics are released, because leaving takes the room's images out of them.
    room.Leave();
    graphics.Release();
    plat::headless::ResetWindow();
    folder.reset();
  }
  // Entries listed as missing are left out of the picture pack, which is how a test makes Enter
  // fail.
  void WritePictures(const std::vector<u32>& missing = {}) {
    folder->MakeFolder("image");
    ASSERT_EQ(WriteBgmRoomSystemPictures(folder->Path("image/tvn_sys.pak"), missing), 1);
  }
  // Reads a pixel of the room's own screen image, so the room must have been entered and drawn.
  // The top byte is masked off, leaving the colour alone to compare.
  u32 Composed(i32 x, i32 y) const {
    const Surface& s = room.screen->slot.surface;
    return s.bits[size_t(y) * s.width + x] & 0xFFFFFFu;
  }

  std::unique_ptr<GameFolder> folder;
  plat::Window* window = nullptr;
  Graphics graphics;
  SoundSystem sound;
  BgmMode room;
};

TEST_F(BgmRoom, EnteringPutsTheMasterAtFullAndLeavingGivesBothVolumesBack) {
  WritePictures();
  ASSERT_EQ(room.Enter(window, &graphics, &sound), 1);
  EXPECT_FLOAT_EQ(sound.masterVolume, 1.0f);
  EXPECT_EQ(room.level, 25);
  EXPECT_EQ(room.state, i32(BgmModeState::FadeIn));
  room.hovered = BgmMode::kSlider;
  // (456 - 416) / 8 is level 5, and 5 / 25 is the volume 0.2. It differs from the 0.4 found at
  // entry, so the check after leaving shows a real restore.
  room.OnMouse(At(456, 572), kLeftDown);
  EXPECT_FLOAT_EQ(sound.bgmVolume, 0.2f);
  room.Leave();
  EXPECT_FLOAT_EQ(sound.masterVolume, 0.5f);
  EXPECT_FLOAT_EQ(sound.bgmVolume, 0.4f);
  EXPECT_EQ(graphics.FindImage(kBgmScreenKey), nullptr);
  EXPECT_EQ(graphics.FindImage(kBgmGroupPageKey), nullptr);
  EXPECT_EQ(graphics.FindImage(kBgmPartsSheetKey), nullptr);
}

TEST_F(BgmRoom, LeavingAfterAFailedEntryGivesBackTheVolumesFoundAtEntry) {
  // Each round enters the same room again. If a failed entry left the master volume raised, the
  // next one would take the wrong volumes as those to give back.
  for (u32 missing : {kBgmPartsSheetEntry, kBgmFirstGroupPageEntry}) {
    WritePictures({missing});
    EXPECT_EQ(room.Enter(window, &graphics, &sound), 0) << "entry " << missing;
    EXPECT_EQ(room.Draw(), 0);
    room.Leave();
    EXPECT_FLOAT_EQ(sound.masterVolume, 0.5f) << "entry " << missing;
    EXPECT_FLOAT_EQ(sound.bgmVolume, 0.4f) << "entry " << missing;
  }
}

TEST_F(BgmRoom, ASliderHeldIntoTheFadeOutIsNotHeldOnTheNextVisit) {
  WritePictures();
  ASSERT_EQ(room.Enter(window, &graphics, &sound), 1);
  room.SetState(BgmModeState::Running);
  room.OnMouse(At(500, 572), kMove);
  room.OnMouse(At(500, 572), kLeftDown);
  ASSERT_EQ(room.dragging, BgmMode::kDragging);
  room.OnMouse(At(400, 300), kRightDown);  // the release never reaches the room
  EXPECT_EQ(room.state, i32(BgmModeState::FadeOut));
  EXPECT_NE(room.dragging, BgmMode::kDragging);

  // Held again, and the room left with the slider still down.
  room.dragging = BgmMode::kDragging;
  room.Leave();
  ASSERT_EQ(room.Enter(window, &graphics, &sound), 1);
  room.SetState(BgmModeState::Running);
  // A drag still held would turn x 564 into level 18. The level stays at the 25 of a new visit,
  // and the move simply hovers the first row, 12.
  room.OnMouse(At(564, 60), kMove);
  EXPECT_EQ(room.level, 25) << "a move on the next visit does not drag";
  EXPECT_EQ(room.hovered, 12);
}

TEST_F(BgmRoom, FadesRiseOverFiveHundredMillisecondsAndAClickEndsThem) {
  WritePictures();
  ASSERT_EQ(room.Enter(window, &graphics, &sound), 1);  // at 1000 ms
  const struct {
    u32 now;
    // Alpha is 255 * elapsed / 500, cut to a whole number: 250 ms gives 127 and 499 ms gives 254.
    // At 500 ms the room switches to Running and alpha goes back to 0.
    i32 alpha, state;
  } steps[] = {{1000, 0, 0}, {1250, 127, 0}, {1499, 254, 0}, {1500, 0, 1}};
  for (const auto& s : steps) {
    plat::headless::SetTime(s.now);
    EXPECT_EQ(room.Update(), 0);
    EXPECT_EQ(room.alpha, s.alpha) << s.now << " ms";
    EXPECT_EQ(room.state, s.state) << s.now << " ms";
  }
  // The fade-out starts at the current time, 1500 ms, so 1750 ms is its middle.
  room.SetState(BgmModeState::FadeOut);
  plat::headless::SetTime(1750);
  EXPECT_EQ(room.Update(), 0);
  EXPECT_EQ(room.alpha, 127);
  room.fadeStart = room.fadeEnd = 0;  // what the game does with a left press
  // Update returns 1 once the fade-out is over, where it returned 0 during the fades. With both
  // times at 0 the end has already passed, and alpha goes straight to 255.
  EXPECT_EQ(room.Update(), 1);
  EXPECT_EQ(room.alpha, 255);
  EXPECT_EQ(room.Draw(), 1);
  EXPECT_EQ(Composed(400, 300), 0u) << "black at the end";
  // A number outside the room's states: Update answers 2 and Draw refuses with 0.
  room.state = 3;
  EXPECT_EQ(room.Update(), 2);
  EXPECT_EQ(room.Draw(), 0);
}

TEST_F(BgmRoom, TheFrameShowsTheMarkedRowTheBarAndThePlayingMark) {
  WritePictures();
  ASSERT_EQ(room.Enter(window, &graphics, &sound), 1);
  // Skips the fade-in, so that the colours below are not darkened by it.
  room.SetState(BgmModeState::Running);
  room.track = 2;
  room.level = 10;
  room.playing = 1;
  ASSERT_EQ(room.Draw(), 1);
  EXPECT_EQ(Composed(564, 150), BgmMarkedRowColour(2));
  EXPECT_EQ(Composed(564, 60), BgmPageColour(0));
  // Drawn through the sheet's mask: a full channel comes out one lower.
  const u32 bar = kBgmBarColour - 0x000101u;
  EXPECT_EQ(Composed(416, 570), bar);
  // Level 10 makes the bar 80 pixels wide, from 416 to 495, so 496 already shows the page.
  EXPECT_EQ(Composed(495, 570), bar) << "8 pixels a level";
  EXPECT_EQ(Composed(496, 570), BgmPageColour(0));
  EXPECT_EQ(Composed(296, 572), kBgmPlayingColour);

  // The last group's rows have their own forms and places.
  room.hovered = 5;
  // Pressing another group's button changes the group and also stops the playing track.
  room.OnMouse(At(0, 0), kLeftDown);
  ASSERT_EQ(room.group, 5);
  EXPECT_EQ(room.playing, 0);
  room.track = 3;
  // The track was changed directly and not through OnMouse, so the full redraw has to be asked for
  // by hand.
  room.fullRedraw = 1;
  ASSERT_EQ(room.Draw(), 1);
  EXPECT_EQ(Composed(470, 300), BgmMarkedRowColour(3));
  EXPECT_EQ(Composed(540, 300), BgmPageColour(5)) << "row 3 is 112 wide";
  EXPECT_EQ(Composed(296, 572), BgmPageColour(5)) << "the play button plain once stopped";
}

}  // namespace
