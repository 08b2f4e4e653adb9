// The composer over a game folder of flat pictures: the set file read with
// its edge cases, the slot and background buttons with their wraps, the slot
// draw order, and a caption frame taller than the room below the caption's
// top edge.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ChannelWeights.h"
#include "CharaPictures.h"
#include "GameFolder.h"
#include "extras/CharaMode.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

u32 Pixel(const Surface& s, i32 x, i32 y) { return s.bits[size_t(y) * s.width + x] & 0xFFFFFFu; }

u32 Masked(u32 c) { return MaskedFull(c); }

class Composer : public ::testing::Test {
 protected:
  void SetUp() override { plat::headless::ResetWindow(); }
  void TearDown() override {
    composer.Leave();
    graphics.Release();
    plat::headless::ResetWindow();
  }
  void Open(u32 captionHeight = 162) {
    ASSERT_EQ(WriteCharaPictures(*folder, captionHeight), 1);
    plat::WindowSpec spec;
    spec.title = "Tovarine";
    spec.proc = plat::DefaultWindowProc;
    window = plat::WindowCreate(spec);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(graphics.Init(window), 1);
    CharaModeArgs args;
    args.window = window;
    args.graphics = &graphics;
    ASSERT_EQ(composer.Enter(&args), 1);
    composer.state = i32(CharaModeState::Panel);
    ASSERT_EQ(composer.SetState(CharaModeState::Panel), 1);
  }
  // A move onto the button's centre, then a press.
  int Click(CharaButton button) {
    const Rect& r = kCharaButtons[i32(button)].hit;
    composer.OnMouse(plat::WM_MOUSEMOVE, plat::MakePointParam((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    return composer.OnMouse(plat::WM_LBUTTONDOWN, 0);
  }
  void ExpectSlot(i32 slot, i32 character, i32 pose, i32 variant) {
    EXPECT_EQ(composer.slots[slot].character, character) << "slot " << slot;
    EXPECT_EQ(composer.slots[slot].pose, pose) << "slot " << slot;
    EXPECT_EQ(composer.slots[slot].variant, variant) << "slot " << slot;
  }

  std::unique_ptr<GameFolder> folder = std::make_unique<GameFolder>();
  plat::Window* window = nullptr;
  Graphics graphics;
  CharaMode composer;
};

TEST_F(Composer, TheSetFileWithItsEdgeCases) {
  struct Case {
    const char* what;
    std::vector<u8> file;
    i32 background;
    CharaSlot slots[3];
  };
  const Case cases[] = {
      {"no file", {}, 0, {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
      {"a whole set", SetFile({5, 1, 4, 1, 7, 2, 16, 61, 2, 6}), 5, {{1, 4, 1}, {7, 2, 16}, {61, 2, 6}}},
      {"4 bytes: character 0 in every slot", SetFile({3}), 3, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"6 bytes: the rest as before", {3, 0, 0, 0, 1, 0}, 3, {{1, 0, 0}, {0, 0, 0}, {0, 0, 0}}},
      {"character 62 empties its slot only",
       SetFile({2, 4, 0, 9, 62, 0, 0, 0, 1, 0}),
       2,
       {{4, 0, 9}, {-1, 0, 0}, {0, 1, 0}}},
      {"-1 and huge numbers lie outside",
       SetFile({2, 0, -1, 0, 0, 0, 0x7FFFFFFF, -1, 0, 0}),
       2,
       {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
      {"a variant one past its pose",
       SetFile({2, 7, 2, 17, 7, 2, 16, -1, -1, -1}),
       2,
       {{-1, 0, 0}, {7, 2, 16}, {-1, 0, 0}}},
      {"background 100 ignores the file",
       SetFile({100, 1, 0, 0, 1, 0, 0, 1, 0, 0}),
       0,
       {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
      {"background -1 ignores the file",
       SetFile({-1, 1, 0, 0, 1, 0, 0, 1, 0, 0}),
       0,
       {{-1, 0, 0}, {-1, 0, 0}, {-1, 0, 0}}},
  };
  bool first = true;
  for (const Case& c : cases) {
    folder = std::make_unique<GameFolder>();
    folder->MakeFolder("save");
    if (!c.file.empty()) folder->Write("save/tvn_cset.dat", c.file);
    if (!first) {
      composer.Leave();
      graphics.Release();
      plat::headless::ResetWindow();
    }
    first = false;
    Open();
    SCOPED_TRACE(c.what);
    EXPECT_EQ(composer.backgroundNumber, c.background);
    for (i32 s = 0; s < 3; ++s) ExpectSlot(s, c.slots[s].character, c.slots[s].pose, c.slots[s].variant);
    for (i32 s = 0; s < 3; ++s) EXPECT_EQ(composer.slotPictures[s] != nullptr, c.slots[s].character != -1) << s;
    // The centre of the background tells which picture it is.
    EXPECT_EQ(Pixel(composer.background->slot.surface, 10, 10),
              CharaBackgroundTop(u32(kCharaBackgroundTable[c.background])));
  }
}

TEST_F(Composer, CharacterPoseVariantAndBackgroundButtonsWrap) {
  folder->MakeFolder("save");
  Open();
  // Characters: 61 -> empty -> 0, and back.
  composer.currentSlot = 1;
  ASSERT_EQ(Click(CharaButton::PrevCharacter), 2);
  ExpectSlot(1, 61, 0, 0);
  ASSERT_EQ(Click(CharaButton::NextCharacter), 2);
  ExpectSlot(1, -1, -1, -1);
  EXPECT_NE(composer.slotPictures[1], nullptr);  // still loaded, no longer drawn
  ASSERT_EQ(Click(CharaButton::NextCharacter), 2);
  ExpectSlot(1, 0, 0, 0);
  ASSERT_EQ(Click(CharaButton::PrevCharacter), 2);
  ExpectSlot(1, -1, -1, -1);
  // Pose and variant on an empty slot: nothing.
  ASSERT_EQ(Click(CharaButton::NextPose), 2);
  ASSERT_EQ(Click(CharaButton::NextVariant), 2);
  ExpectSlot(1, -1, -1, -1);
  // Character 7 at its third pose's last variant (17 variants).
  ASSERT_EQ(composer.LoadCharacter(1, 7, 2, 16), 1);
  ASSERT_EQ(Click(CharaButton::NextPose), 2);
  ExpectSlot(1, 7, 3, 13);
  ASSERT_EQ(Click(CharaButton::PrevPose), 2);
  ExpectSlot(1, 7, 2, 13);
  // Pose 0 back to the last pose (a count of 3), the variant kept below it.
  ASSERT_EQ(composer.LoadCharacter(1, 7, 0, 13), 1);
  ASSERT_EQ(Click(CharaButton::PrevPose), 2);
  ExpectSlot(1, 7, 4, 2);
  ASSERT_EQ(Click(CharaButton::NextPose), 2);
  ExpectSlot(1, 7, 0, 2);
  // Variants wrap over the pose's count.
  ASSERT_EQ(composer.LoadCharacter(1, 7, 2, 0), 1);
  ASSERT_EQ(Click(CharaButton::PrevVariant), 2);
  ExpectSlot(1, 7, 2, 16);
  ASSERT_EQ(Click(CharaButton::NextVariant), 2);
  ExpectSlot(1, 7, 2, 0);
  // The other slots were never touched.
  ExpectSlot(0, -1, 0, 0);
  ExpectSlot(2, -1, 0, 0);
  // Backgrounds: 0 -> 99 -> 0.
  ASSERT_EQ(Click(CharaButton::PrevBackground), 2);
  EXPECT_EQ(composer.backgroundNumber, 99);
  ASSERT_EQ(Click(CharaButton::NextBackground), 2);
  EXPECT_EQ(composer.backgroundNumber, 0);
  // The edited slot's tab neither lights nor acts; another tab does.
  EXPECT_EQ(Click(CharaButton::SlotTab1), 0);
  EXPECT_EQ(Click(CharaButton::SlotTab2), 2);
  EXPECT_EQ(composer.currentSlot, 2);
}

TEST_F(Composer, TheCentreSlotIsDrawnOverTheOthersAndThePanelViewIsDarkened) {
  folder->MakeFolder("save");
  folder->Write("save/tvn_cset.dat", SetFile({0, 0, 0, 0, 4, 0, 0, 7, 0, 0}));
  Open();
  ASSERT_EQ(composer.ComposeScene(), 1);
  const Surface& scene = composer.scene->slot.surface;
  EXPECT_EQ(Pixel(scene, 100, 10), Masked(CharaFigureColour(0)));
  EXPECT_EQ(Pixel(scene, 300, 10), Masked(CharaFigureColour(4)));  // over slot 0
  EXPECT_EQ(Pixel(scene, 500, 10), Masked(CharaFigureColour(4)));  // over slot 2
  EXPECT_EQ(Pixel(scene, 700, 10), Masked(CharaFigureColour(7)));
  EXPECT_EQ(Pixel(scene, 400, 310), CharaBackgroundBottom(0));
  ASSERT_EQ(composer.ComposeWithPanel(), 1);
  EXPECT_NE(Pixel(scene, 400, 310), CharaBackgroundBottom(0));
}

TEST_F(Composer, ACaptionFrameTallerThanTheRoomBelowIsClippedToTheScene) {
  folder->MakeFolder("save");
  Open(200);
  composer.caption = "ABC";
  ASSERT_EQ(composer.ComposeScene(), 1);
  const Surface& scene = composer.scene->slot.surface;
  // The frame over the lower background at alpha 200, and white text in it.
  const auto blend = [](u32 s, u32 d) {
    u32 out = 0;
    for (int shift = 0; shift < 24; shift += 8)
      out |= ((((s >> shift) & 0xFFu) * 200 + ((d >> shift) & 0xFFu) * 55) >> 8) << shift;
    return out;
  };
  EXPECT_EQ(Pixel(scene, 799, 599), blend(kCharaCaptionFrameColour, CharaBackgroundBottom(0)));
  EXPECT_EQ(Pixel(scene, 10, 437), CharaBackgroundBottom(0));
  int white = 0;
  for (i32 y = 438; y < 600; ++y)
    for (i32 x = 0; x < 800; ++x) white += Pixel(scene, x, y) == 0xFFFFFFu;
  EXPECT_GT(white, 20);
}

}  // namespace
