// The configuration screen on its own: which items the mouse finds for which
// values, the sliders' levels at their edges and during a drag, the presses
// and their answers, the rendered page for values an edited file can hold,
// and a page switch whose picture is missing.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "ChannelWeights.h"
#include "ConfigPictures.h"
#include "GameFolder.h"
#include "app/ConfigRecord.h"
#include "graphics/Graphics.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"
#include "screens/ConfigScreen.h"

namespace {

using A = ConfigAction;

intptr_t At(u32 x, u32 y) { return intptr_t(x | y << 16); }

class ConfigScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { config.SetDefaults(); }
  void TearDown() override {
    screen.Release();
    graphics.Release();
    plat::headless::ResetWindow();
  }
  // The screen open on page 0 over `config`, with the pictures but `missing`.
  void Open(const std::vector<u32>& missing = {}) {
    plat::headless::ResetWindow();
    folder = std::make_unique<GameFolder>();
    folder->MakeFolder("image");
    ASSERT_EQ(WriteConfigSystemPictures(folder->Path("image/tvn_sys.pak"), missing), 1);
    plat::WindowSpec spec;
    spec.proc = plat::DefaultWindowProc;
    window = plat::WindowCreate(spec);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(graphics.Init(window), 1);
    ASSERT_EQ(screen.Open(window, &graphics, &config), 1);
  }
  void ToPage1() {
    Up(0, 0);  // no drag going on
    Move(480, 24);
    ASSERT_EQ(Press(480, 24), A::None);
    ASSERT_EQ(screen.page, 1);
  }
  A Move(u32 x, u32 y) { return screen.OnMouse(plat::WM_MOUSEMOVE, At(x, y), window); }
  A Down(u32 x, u32 y) { return screen.OnMouse(plat::WM_LBUTTONDOWN, At(x, y), window); }
  A Up(u32 x, u32 y) { return screen.OnMouse(plat::WM_LBUTTONUP, At(x, y), window); }
  // The pointer onto the point, then the left button there.
  A Press(u32 x, u32 y) {
    Move(x, y);
    return Down(x, y);
  }
  u32 Rendered(i32 x, i32 y) const {
    const Surface& s = screen.renderedPage->slot.surface;
    return s.bits[size_t(y) * s.width + x] & 0xFFFFFFu;
  }

  std::unique_ptr<GameFolder> folder;
  plat::Window* window = nullptr;
  Graphics graphics;
  ConfigRecord config;
  ConfigScreen screen;
};

TEST_F(ConfigScreenTest, AButtonOfTheValueAlreadySetIsAbsentForTheMouse) {
  struct Case {
    const char* what;
    i32 page;
    void (*setUp)(ConfigRecord&);
    u32 x, y;
    i32 item;  // -1: nothing found
  };
  // clang-format off
  const Case cases[] = {
    {"windowed: the window button", 0, [](ConfigRecord& c) { c.screenMode = 0; }, 200, 110, -1},
    {"windowed: the full-screen button", 0, [](ConfigRecord& c) { c.screenMode = 0; }, 300, 110, 2},
    {"full screen: the window button", 0, [](ConfigRecord& c) { c.screenMode = 1; }, 200, 110, 1},
    {"full screen: the full-screen button", 0, [](ConfigRecord& c) { c.screenMode = 1; }, 300, 110, -1},
    {"effects on: on", 0, [](ConfigRecord& c) { c.screenEffects = 1; }, 200, 200, -1},
    {"effects on: off", 0, [](ConfigRecord& c) { c.screenEffects = 1; }, 296, 200, 4},
    {"effects 7: both", 0, [](ConfigRecord& c) { c.screenEffects = 7; }, 200, 200, 3},
    {"right click 2: its button", 0, [](ConfigRecord& c) { c.rightClickAction = 2; }, 200, 352, -1},
    {"right click 2: the popup", 0, [](ConfigRecord& c) { c.rightClickAction = 2; }, 200, 288, 5},
    {"text speed 9: slow", 0, [](ConfigRecord& c) { c.textSpeed = 9; }, 580, 112, 12},
    {"text speed 0: fast", 0, [](ConfigRecord& c) { c.textSpeed = 0; }, 700, 112, -1},
    {"auto speed 3: no wait", 0, [](ConfigRecord& c) { c.autoSpeed = 3; }, 700, 320, -1},
    {"the top-left corner counts", 0, [](ConfigRecord& c) { c.screenMode = 0; }, 276, 100, 2},
    {"the bottom-right corner counts", 0, [](ConfigRecord& c) { c.screenMode = 0; }, 372, 124, 2},
    {"just past it", 0, [](ConfigRecord& c) { c.screenMode = 0; }, 373, 124, -1},
    {"the opacity slider", 0, [](ConfigRecord& c) { c.windowOpacity = 0; }, 472, 528, 26},
    {"the font button", 0, [](ConfigRecord&) {}, 700, 440, 25},
    {"left of the window", 0, [](ConfigRecord&) {}, 0xFFF0, 110, -1},
    {"master on: on", 1, [](ConfigRecord& c) { c.masterOn = 1; }, 300, 80, -1},
    {"master on: off", 1, [](ConfigRecord& c) { c.masterOn = 1; }, 350, 80, 2},
    {"music 5: both", 1, [](ConfigRecord& c) { c.bgmOn = 5; }, 300, 168, 4},
    {"music slider, level as set", 1, [](ConfigRecord& c) { c.bgmLevel = 12; }, 100, 200, 6},
    {"character 3 off: off", 1, [](ConfigRecord& c) { c.charVoiceOn[3] = 0; }, 720, 300, -1},
    {"character 3 off: on", 1, [](ConfigRecord& c) { c.charVoiceOn[3] = 0; }, 680, 300, 22},
    {"character 6 slider", 1, [](ConfigRecord&) {}, 700, 528, 33},
    {"the reset of every voice", 1, [](ConfigRecord&) {}, 700, 80, 34},
  };
  // clang-format on
  Open();
  for (const Case& c : cases) {
    config.SetDefaults();
    c.setUp(config);
    screen.page = c.page;
    EXPECT_EQ(screen.HitTest(c.x, c.y), c.item) << c.what;
    // The mouse gets there: Hover onto an item, None onto nothing.
    screen.hovered = -1;
    EXPECT_EQ(Move(c.x, c.y), c.item == -1 ? A::None : A::Hover) << c.what;
  }
}

TEST_F(ConfigScreenTest, APressOnAnAbsentButtonDoesNothingAndTheOtherModeButtonAsksForTheSwitch) {
  config.screenMode = 0;
  Open();
  EXPECT_EQ(Press(200, 110), A::None);
  EXPECT_EQ(Press(300, 110), A::ToggleScreenMode);
  EXPECT_EQ(config.screenMode, 0) << "the game switches the mode, not the screen";
  EXPECT_EQ(Press(296, 200), A::Changed);
  EXPECT_EQ(config.screenEffects, 0);
  EXPECT_EQ(screen.hovered, -1) << "on page 0 the highlight stops at the press";
  EXPECT_EQ(screen.dirty, 1);
}

TEST_F(ConfigScreenTest, ASliderPressStoresTheLevelOfItsPlaceAtTheEdges) {
  struct Case {
    i32 page;
    u32 x, y;
    i32 level;
  };
  // The opacity slider from 472, the music slider from 88, character 2's from 560.
  const Case cases[] = {
      {0, 472, 528, 0}, {0, 479, 528, 0}, {0, 480, 528, 1}, {0, 711, 528, 29}, {0, 712, 528, 30},
      {1, 88, 200, 0},  {1, 95, 200, 0},  {1, 96, 200, 1},  {1, 327, 200, 29}, {1, 328, 200, 30},
      {1, 560, 272, 0}, {1, 567, 272, 0}, {1, 568, 272, 1}, {1, 759, 272, 24}, {1, 760, 272, 25},
  };
  Open();
  for (const Case& c : cases) {
    config.SetDefaults();
    config.bgmOn = 0;
    config.charVoiceOn[2] = 0;
    if (c.page == 1 && screen.page == 0) ToPage1();
    Up(c.x, c.y);
    const A answer = Press(c.x, c.y);
    if (c.page == 0) {
      EXPECT_EQ(answer, A::Changed) << c.x;
      EXPECT_EQ(config.windowOpacity, c.level) << c.x;
    } else if (c.y == 200) {
      // Whether or not the level changed; the press switches the channel on.
      EXPECT_EQ(answer, A::BgmLevel) << c.x;
      EXPECT_EQ(config.bgmLevel, c.level) << c.x;
      EXPECT_EQ(config.bgmOn, 1) << c.x;
    } else {
      EXPECT_EQ(answer, A::CharacterVoiceLevel) << c.x;
      EXPECT_EQ(config.charVoiceLevel[2], c.level) << c.x;
      EXPECT_EQ(config.charVoiceOn[2], 1) << c.x;
    }
    EXPECT_EQ(screen.dragging, screen.HitTest(c.x, c.y)) << c.x;
  }
  // The static mappings agree with the presses.
  EXPECT_EQ(ConfigScreen::OpacityFromX(712), 30);
  EXPECT_EQ(ConfigScreen::VolumeFromX(100000), 30);
  EXPECT_EQ(ConfigScreen::VoiceVolumeFromX(-50), 0);
}

TEST_F(ConfigScreenTest, ADragMovesTheLevelOnlyInsideTheWindowAndEndsAtTheRelease) {
  Open();
  ASSERT_EQ(Press(600, 528), A::Changed);  // opacity (600 - 472) / 8 = 16
  ASSERT_EQ(config.windowOpacity, 16);
  struct Step {
    u32 x, y;
    A answer;
    i32 level;
  };
  const Step steps[] = {
      {600, 100, A::None, 16},     // same level, anywhere in the window
      {473, 300, A::Changed, 0},   // left of the level's first step
      {300, 10, A::None, 0},       // far left: still 0
      {800, 600, A::Changed, 30},  // the window's far corner
      {801, 300, A::None, 30},     // right of the window
      {0xFFF8, 300, A::None, 30},  // left of it (a negative x)
      {600, 0xFFF8, A::None, 30},  // above it
      {600, 601, A::None, 30},     // below it
      {488, 300, A::Changed, 2},
  };
  for (const Step& s : steps) {
    EXPECT_EQ(Move(s.x, s.y), s.answer) << s.x << "," << s.y;
    EXPECT_EQ(config.windowOpacity, s.level) << s.x << "," << s.y;
  }
  // A right press during the drag closes the screen.
  EXPECT_EQ(screen.OnMouse(plat::WM_RBUTTONDOWN, At(488, 300), window), A::Close);
  EXPECT_EQ(Up(488, 300), A::None);
  EXPECT_EQ(screen.dragging, -1);
  EXPECT_EQ(Move(712, 528), A::Hover) << "after the release a move hovers again";
  EXPECT_EQ(config.windowOpacity, 2);

  // Page 1: a channel's drag changes the level, never the switch.
  ToPage1();
  ASSERT_EQ(Press(200, 376), A::VoiceLevel);  // voice slider
  config.voiceOn = 0;
  EXPECT_EQ(Move(300, 376), A::VoiceLevel);
  EXPECT_EQ(config.voiceLevel, (300 - 88) / 8);
  EXPECT_EQ(config.voiceOn, 0);
  EXPECT_EQ(Move(900, 376), A::None);
  EXPECT_EQ(config.voiceLevel, (300 - 88) / 8);
}

TEST_F(ConfigScreenTest, PageOneButtonsKeepTheirHighlightAndTheResetSetsEveryCharacter) {
  config.charVoiceOn[12] = 0;
  config.charVoiceLevel[19] = 3;
  Open();
  ToPage1();
  EXPECT_EQ(Press(350, 80), A::MasterSwitch);
  EXPECT_EQ(config.masterOn, 0);
  EXPECT_EQ(screen.hovered, 2) << "the pressed switch keeps pulsing until the pointer moves";
  EXPECT_EQ(Press(680, 110), A::None) << "character 0 is already on";
  EXPECT_EQ(Press(720, 110), A::CharacterVoiceSwitch);
  EXPECT_EQ(config.charVoiceOn[0], 0);
  EXPECT_EQ(Press(700, 80), A::CharacterVoiceLevel);
  for (i32 k = 0; k < ConfigRecord::kCharacterCount; ++k) {
    EXPECT_EQ(config.charVoiceOn[k], 1) << k;
    EXPECT_EQ(config.charVoiceLevel[k], 25) << k;
  }
  // Back to page 0: nothing hovered, no drag, the pulse restarted.
  Move(300, 24);
  screen.pulse = 30;
  EXPECT_EQ(Down(300, 24), A::None);
  EXPECT_EQ(screen.page, 0);
  EXPECT_EQ(screen.hovered, -1);
  EXPECT_EQ(screen.pulse, 0);
}

TEST_F(ConfigScreenTest, TheRestoreQuestionRestoresOnlyOnYes) {
  config.textSpeed = 7;
  Open();
  const ConfigRecord before = config;
  struct Case {
    int answer;
    A action;
  };
  // A question that cannot be shown, No and Yes, on both pages' buttons.
  const Case cases[] = {{plat::kBoxCancel, A::None}, {plat::kBoxNo, A::None}, {plat::kBoxYes, A::RestoreDefaults}};
  for (int page = 0; page < 2; ++page) {
    if (page == 1) ToPage1();
    for (const Case& c : cases) {
      plat::headless::QueueAnswer(c.answer);
      EXPECT_EQ(Press(400, 576), c.action) << "page " << page << ", answer " << c.answer;
      // The screen only reports the wish: the game core restores.
      EXPECT_EQ(std::memcmp(&before, &config, sizeof config), 0);
    }
  }
  EXPECT_EQ(screen.OnMouse(plat::WM_LBUTTONDBLCLK, At(400, 576), window), A::None);
  EXPECT_EQ(Press(700, 576), A::Close);
}

TEST_F(ConfigScreenTest, LevelsPastTheSlidersAreDrawnAsFullBarsAndStayInTheRecord) {
  config.windowOpacity = 255;
  config.masterLevel = 1000;
  config.bgmLevel = -5;
  config.charVoiceLevel[0] = 99;
  config.charVoiceOn[1] = 0;
  config.charVoiceLevel[1] = 26;
  // A face that fills its field without a terminator.
  std::memset(config.fontFace, 'W', sizeof config.fontFace);
  Open();
  ASSERT_EQ(screen.Draw(), 1);
  // Opacity: the bar ends at the slider's right edge, the preview is black.
  EXPECT_NE(Rendered(711, 528), kConfigPage0Colour);
  EXPECT_EQ(Rendered(713, 528), kConfigPage0Colour);
  EXPECT_EQ(Rendered(600, 500), 0u) << "the preview at alpha 255";
  EXPECT_EQ(config.windowOpacity, 255);

  ToPage1();
  ASSERT_EQ(screen.Draw(), 1);
  struct Probe {
    i32 x, y;
    bool bar;
  };
  const Probe probes[] = {
      {327, 110, true}, {330, 110, false}, {384, 110, false},  // master 1000: the bar stops at 328
      {90, 200, false},                                        // music -5: no bar
      {759, 144, true}, {762, 144, false},                     // character 0 at 99
      {759, 208, true}, {762, 208, false},                     // character 1 at 26, off
  };
  for (const Probe& p : probes) EXPECT_EQ(Rendered(p.x, p.y) != kConfigPage1Colour, p.bar) << p.x << "," << p.y;
  // The bars are blended through the sheet's mask (opaque: each byte
  // times 255 / 256); the off voice's comes from the off row at y 240, the
  // on one's from y 96.
  auto masked = MaskedFull;
  EXPECT_EQ(Rendered(561, 208), masked(ConfigSheetColour(353, 244)));
  EXPECT_EQ(Rendered(561, 144), masked(ConfigSheetColour(353, 100)));
  EXPECT_EQ(config.masterLevel, 1000);
  EXPECT_EQ(config.bgmLevel, -5);
  EXPECT_EQ(config.charVoiceLevel[0], 99);
}

TEST_F(ConfigScreenTest, TheLitButtonsShowTheirSetCellsAndTheHoveredItemItsHoverCell) {
  config.screenMode = 0;
  config.rightClickAction = 9;  // no button lit
  Open();
  ASSERT_EQ(screen.Draw(), 1);
  // Item 1 (windowed) is lit: its set cell (0, 104) is copied at (180, 100).
  EXPECT_EQ(Rendered(180, 100), ConfigSheetColour(0, 104));
  EXPECT_EQ(Rendered(200, 110), ConfigSheetColour(20, 114));
  EXPECT_EQ(Rendered(200, 290), kConfigPage0Colour);
  // The hover cell pulses over the item in the output only.
  ASSERT_EQ(Move(300, 110), A::Hover);
  screen.pulse = 22;  // sin(88 degrees): almost opaque
  ASSERT_EQ(screen.Draw(), 1);
  const Surface& out = screen.output->slot.surface;
  const u32 shown = out.bits[110 * out.width + 300] & 0xFFFFFF;
  EXPECT_NE(shown, Rendered(300, 110));
  EXPECT_EQ(Rendered(300, 110), kConfigPage0Colour);
}

TEST_F(ConfigScreenTest, APageWhosePictureIsMissingFailsToDrawWithoutTouchingIt) {
  Open({kConfigPage1Entry});
  ASSERT_EQ(screen.Draw(), 1);
  Move(480, 24);
  EXPECT_EQ(Down(480, 24), A::Error);
  EXPECT_EQ(screen.page, 1);
  EXPECT_EQ(screen.pagePicture, nullptr);
  EXPECT_EQ(screen.Draw(), 0);
  EXPECT_EQ(screen.Draw(), 0) << "and on every later frame";
  // Without the parts sheet the screen does not open at all.
  screen.Release();
  graphics.Release();
  Open({});
  screen.Release();
  EXPECT_EQ(screen.Open(window, &graphics, nullptr), 0);
  EXPECT_EQ(screen.Draw(), 0);
}

}  // namespace
