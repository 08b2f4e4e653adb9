// The title screen on its own: the phase table (what ends each phase, and
// what a click does to it), the menus' hover and clicks, the lit items and
// the fade levels in the composed frame, the presents, and its pictures'
// life cycle.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "PictureFixtures.h"
#include "ShownPixel.h"
#include "SystemPictures.h"
#include "TitlePictures.h"
#include "graphics/Graphics.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"
#include "screens/TitleScreen.h"

namespace {

using P = TitlePhase;

// Packs a point as a mouse message's LPARAM does, x in the low word and y in the high word. An x
// of 0xFFFF is what a pointer one pixel left of the window sends, -1 as a signed word.
intptr_t At(u32 x, u32 y) { return intptr_t(x | y << 16); }

// Opens the title screen before each test, so a test starts in FadeIn at clock 1000. The clock
// moves only through SetTime, which makes each phase length exact. Enter and Hover jump straight
// to a phase, so a test need not play through the ones before it.
class TitleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::ResetWindow();
    // Must come before Open, because Init takes the start of the first phase from the clock. A
    // later test expects phaseStart to be 1000.
    plat::headless::SetTime(1000);
    folder = std::make_unique<GameFolder>();
    folder->MakeFolder("image");
    ASSERT_EQ(WriteTitleSystemPictures(folder->Path("image/tvn_sys.pak")), 1);
    plat::WindowSpec spec;
    spec.proc = plat::DefaultWindowProc;
    window = plat::WindowCreate(spec);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(graphics.Init(window), 1);
    ASSERT_EQ(Open(0), 1);
  }
  void TearDown() override {
    title.Release();
    graphics.Release();
    plat::headless::ResetWindow();
    folder.reset();
  }

  // Can be called again on an open screen, as the tests for the extras and for incomplete archives
  // do. params lives only for this call, so Init has to take what it needs from it.
  int Open(i32 startInExtras) {
    TitleParams params;
    params.window = window;
    params.graphics = &graphics;
    params.startInExtras = startInExtras;
    return title.Init(&params);
  }
  // Puts the screen into a phase begun at `start`, as its own changes do.
  void Enter(P phase, u32 start) {
    title.phase = i32(phase);
    title.fullRedraw = 1;
    title.SetPhase(phase, start);
  }
  // A menu with `item` under the pointer (found by a move).
  void Hover(P menu, u32 x, u32 y) {
    // The start time does not matter here, as the menus do not end by time. The item comes from a
    // real move message, so the hit test is used as well.
    Enter(menu, 0);
    title.OnMouse(plat::WM_MOUSEMOVE, At(x, y));
  }
  u32 Composed(i32 x, i32 y) const {
    const Surface& s = title.composition->slot.surface;
    return s.bits[size_t(y) * s.width + x] & 0xFFFFFFu;
  }
  static u32 Shown(i32 x, i32 y) { return ShownPixel(x, y); }

  std::unique_ptr<GameFolder> folder;
  plat::Window* window = nullptr;
  Graphics graphics;
  TitleScreen title;
};

// Each channel as a constant-alpha blit leaves it: 5-bit weights.
u32 Blend5(u32 s, u32 d, i32 alpha) {
  // Three bits are lost here, so alpha 127 becomes 15 of 32 parts and the rest, 17, goes to d.
  // Alpha 255 gives only 31 of 32, not a full copy, which is why the end of FadeIn is compared
  // with the plain backdrop instead.
  const u32 a = u32(alpha) >> 3;
  u32 out = 0;
  for (int shift = 0; shift < 24; shift += 8)
    out |= (((s >> shift & 0xFF) * a + (d >> shift & 0xFF) * (32 - a)) >> 5) << shift;
  return out;
}
// Each channel under black at weight t: 8-bit weights.
u32 Darken(u32 d, i32 t) {
  // At t = 127 a channel of 200 becomes 200 * 128 >> 8 = 100. At t = 0 a channel above 0 still
  // loses one, so this is not an exact copy at the low end.
  u32 out = 0;
  for (int shift = 0; shift < 24; shift += 8) out |= (((d >> shift & 0xFF) * u32(255 - t)) >> 8) << shift;
  return out;
}

// Each row begins one phase, may press once, sets the clock and updates once. A phase ends only
// when more than its length has passed: FadeIn is still there at 500 ms and gone at 501. A press
// cuts most fades short, but not the quit fade and the two choice fades, which have to run to
// their end to give their result.
TEST_F(TitleTest, EachPhaseEndsAfterItsTimeOrAClickWithItsNextPhaseOrResult) {
  struct Case {
    P phase;
    i32 hovered;  // the item the choice fades were started from
    bool click;   // a left press right after the phase began
    u32 elapsed;  // ms from the phase's start to the update
    P next;
    // 0 while the title goes on. A choice fade gives the result of the item it was started from,
    // and for the extras items 2 and 3 these are 8 and 7, not in item order.
    int result;
  };
  // clang-format off
  const Case cases[] = {
    {P::FadeIn, -1, false, 500, P::FadeIn, 0},
    {P::FadeIn, -1, false, 501, P::MainMenu, 0},
    {P::FadeIn, -1, true, 1, P::MainMenu, 0},
    {P::MainMenu, -1, false, 100000, P::MainMenu, 0},
    {P::QuitFade, -1, false, 500, P::QuitFade, 0},
    {P::QuitFade, -1, true, 1, P::QuitFade, 0},
    {P::QuitFade, -1, false, 501, P::QuitFade, 4},
    {P::ExtrasFadeIn, -1, false, 250, P::ExtrasFadeIn, 0},
    {P::ExtrasFadeIn, -1, false, 501, P::ExtrasMenu, 0},
    {P::ExtrasFadeIn, -1, true, 1, P::ExtrasMenu, 0},
    {P::OpenExtras, -1, false, 250, P::OpenExtras, 0},
    {P::OpenExtras, -1, false, 251, P::ExtrasMenu, 0},
    {P::OpenExtras, -1, true, 1, P::ExtrasMenu, 0},
    {P::ExtrasMenu, 2, false, 100000, P::ExtrasMenu, 0},
    {P::ExtrasChoiceFade, 0, false, 501, P::ExtrasChoiceFade, 5},
    {P::ExtrasChoiceFade, 1, false, 501, P::ExtrasChoiceFade, 6},
    {P::ExtrasChoiceFade, 2, false, 501, P::ExtrasChoiceFade, 8},
    {P::ExtrasChoiceFade, 3, false, 501, P::ExtrasChoiceFade, 7},
    {P::ExtrasChoiceFade, 4, false, 501, P::ExtrasMenu, 0},
    {P::ExtrasChoiceFade, -1, false, 501, P::ExtrasMenu, 0},
    {P::ExtrasChoiceFade, 0, true, 1, P::ExtrasChoiceFade, 0},
    {P::ExtrasChoiceFade, 0, false, 500, P::ExtrasChoiceFade, 0},
    {P::CloseExtras, -1, false, 251, P::MainMenu, 0},
    {P::CloseExtras, -1, true, 1, P::MainMenu, 0},
    {P::ToStartBackdrop, -1, false, 250, P::ToStartBackdrop, 0},
    {P::ToStartBackdrop, -1, false, 251, P::OpenStartMenu, 0},
    {P::ToStartBackdrop, -1, true, 1, P::OpenStartMenu, 0},
    {P::FromStartBackdrop, -1, false, 251, P::MainMenu, 0},
    {P::FromStartBackdrop, -1, true, 1, P::MainMenu, 0},
    {P::OpenStartMenu, -1, false, 251, P::StartMenu, 0},
    {P::OpenStartMenu, -1, true, 1, P::StartMenu, 0},
    {P::StartMenu, 1, false, 100000, P::StartMenu, 0},
    {P::StartChoiceFade, 0, false, 501, P::StartChoiceFade, 1},
    {P::StartChoiceFade, 1, false, 501, P::StartChoiceFade, 2},
    {P::StartChoiceFade, 2, false, 501, P::StartChoiceFade, 3},
    {P::StartChoiceFade, 3, false, 501, P::StartMenu, 0},
    {P::StartChoiceFade, -1, false, 501, P::StartMenu, 0},
    {P::StartChoiceFade, 2, true, 250, P::StartChoiceFade, 0},
    {P::CloseStartMenu, -1, false, 251, P::FromStartBackdrop, 0},
    {P::CloseStartMenu, -1, true, 1, P::FromStartBackdrop, 0},
  };
  // clang-format on
  const u32 kStart = 5000;
  for (const Case& c : cases) {
    const std::string what = "phase " + std::to_string(int(c.phase)) + " hovered " + std::to_string(c.hovered) +
                             (c.click ? " click" : "") + " after " + std::to_string(c.elapsed);
    Enter(c.phase, kStart);
    // Set after Enter, so that nothing done on entering the phase can replace it.
    title.hovered = c.hovered;
    plat::headless::SetTime(kStart);
    // A press away from every item: the menus ignore it, the phases skip.
    if (c.click) {
      // The press itself reports 0 and does not move on to the next phase. That happens in the
      // Update below, just 1 ms later in the skip cases, too early for the time alone to end the
      // phase.
      EXPECT_EQ(title.OnMouse(plat::WM_LBUTTONDOWN, At(790, 590)), 0) << what;
    }
    plat::headless::SetTime(kStart + c.elapsed);
    EXPECT_EQ(title.Update(), c.result) << what;
    EXPECT_EQ(title.phase, i32(c.next)) << what;
    if (c.next != c.phase && (c.next == P::MainMenu || c.next == P::ExtrasMenu || c.next == P::StartMenu)) {
      // Otherwise the item chosen before the fade would still be lit, and a click could act on it
      // without any move.
      EXPECT_EQ(title.hovered, -1) << what << ": a menu starts with nothing hovered";
    }
    if (c.result == 4) {
      // The phase stays QuitFade after its result, so a caller that misses one frame gets the 4
      // again.
      EXPECT_EQ(title.Update(), 4) << "the quit result comes on every frame";
    }
  }
}

// Pins what happens when the 32-bit millisecond clock starts again from 0. At 0xFFFFFFFF only 15
// ms have passed and the fade goes on. At 5 it is 21 ms, still far below 500, so the end of the
// phase there comes from the wrap and not from the fade's length.
TEST_F(TitleTest, APhaseBegunJustBeforeTheClockWrapsEndsAtTheFirstUpdateAfterIt) {
  Enter(P::FadeIn, 0xFFFFFFF0u);
  plat::headless::SetTime(0xFFFFFFFFu);
  EXPECT_EQ(title.Update(), 0);
  EXPECT_EQ(title.phase, i32(P::FadeIn));
  plat::headless::SetTime(5);
  EXPECT_EQ(title.Update(), 0);
  EXPECT_EQ(title.phase, i32(P::MainMenu));
}

TEST_F(TitleTest, MenusFollowTheLastMoveAndActOnItsItem) {
  struct Case {
    P menu;
    i32 before;  // hovered before the message
    u32 message;
    u32 x, y;
    // What OnMouse returns: 1 when a move lands on another item, 2 when a press starts a new
    // phase, 3 or 4 for main menu items that act at once and stay in the menu, and 0 otherwise,
    // also for a move off all items.
    int result;
    P phase;
    i32 hovered;
    // Set whenever the hovered item or the phase changes, including a move that leaves an item and
    // returns 0. A move within the same item leaves it at 0.
    i32 fullRedraw;
  };
  // A right press closes the extras and start menus whether or not an item is hovered, and does
  // nothing in the main menu.
  const u32 kMove = plat::WM_MOUSEMOVE, kLeft = plat::WM_LBUTTONDOWN, kRight = plat::WM_RBUTTONDOWN;
  // clang-format off
  const Case cases[] = {
    // Moves: onto an item, straight onto another, off all, the same item again;
    // shared edges belong to the first item in the table.
    {P::MainMenu, -1, kMove, 24, 48, 1, P::MainMenu, 0, 1},
    {P::MainMenu, 0, kMove, 100, 130, 1, P::MainMenu, 1, 1},
    {P::MainMenu, 1, kMove, 232, 104, 1, P::MainMenu, 0, 1},
    {P::MainMenu, 0, kMove, 500, 500, 0, P::MainMenu, -1, 1},
    {P::MainMenu, 2, kMove, 160, 216, 0, P::MainMenu, 2, 0},
    {P::MainMenu, -1, kMove, 161, 200, 0, P::MainMenu, -1, 0},
    {P::MainMenu, -1, kMove, 0xFFFF, 60, 0, P::MainMenu, -1, 0},
    // Left clicks act on the hovered item, wherever the press is.
    {P::MainMenu, 0, kLeft, 700, 500, 2, P::ToStartBackdrop, 0, 1},
    {P::MainMenu, 1, kLeft, 700, 500, 4, P::MainMenu, -1, 1},
    {P::MainMenu, 2, kLeft, 700, 500, 2, P::OpenExtras, 2, 1},
    {P::MainMenu, 3, kLeft, 700, 500, 3, P::MainMenu, -1, 1},
    {P::MainMenu, 4, kLeft, 700, 500, 2, P::QuitFade, 4, 1},
    {P::MainMenu, -1, kLeft, 30, 60, 0, P::MainMenu, -1, 0},
    {P::MainMenu, 0, kRight, 30, 60, 0, P::MainMenu, 0, 0},
    {P::ExtrasMenu, -1, kMove, 384, 272, 1, P::ExtrasMenu, 3, 1},
    {P::ExtrasMenu, 2, kLeft, 0, 0, 2, P::ExtrasChoiceFade, 2, 1},
    {P::ExtrasMenu, 4, kLeft, 0, 0, 2, P::CloseExtras, 4, 1},
    {P::ExtrasMenu, -1, kLeft, 0, 0, 0, P::ExtrasMenu, -1, 0},
    {P::ExtrasMenu, -1, kRight, 0, 0, 2, P::CloseExtras, -1, 1},
    {P::StartMenu, -1, kMove, 520, 504, 1, P::StartMenu, 1, 1},
    {P::StartMenu, -1, kMove, 270, 300, 0, P::StartMenu, -1, 0},
    {P::StartMenu, -1, kMove, 700, 550, 1, P::StartMenu, 3, 1},
    {P::StartMenu, 1, kLeft, 0, 0, 2, P::StartChoiceFade, 1, 1},
    {P::StartMenu, 3, kLeft, 0, 0, 2, P::CloseStartMenu, 3, 1},
    {P::StartMenu, 1, kRight, 0, 0, 2, P::CloseStartMenu, 1, 1},
    // The fades take no hover.
    {P::OpenExtras, -1, kMove, 30, 60, 0, P::OpenExtras, -1, 0},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string what = "menu " + std::to_string(int(c.menu)) + " hovered " + std::to_string(c.before) +
                             " message " + std::to_string(c.message) + " at " + std::to_string(c.x) + "," +
                             std::to_string(c.y);
    Enter(c.menu, 0);
    title.hovered = c.before;
    // Enter has just set this to 1, so it must be cleared or the last check could not tell whether
    // the message asked for a redraw.
    title.fullRedraw = 0;
    EXPECT_EQ(title.OnMouse(c.message, At(c.x, c.y)), c.result) << what;
    EXPECT_EQ(title.phase, i32(c.phase)) << what;
    EXPECT_EQ(title.hovered, c.hovered) << what;
    EXPECT_EQ(title.fullRedraw, c.fullRedraw) << what;
  }
}

TEST_F(TitleTest, AHoveredItemIsLitAndGoesBackToItsPlainFormWhenThePointerMoves) {
  Hover(P::MainMenu, 30, 60);
  ASSERT_EQ(title.Draw(), 1);
  EXPECT_EQ(title.fullRedraw, 0);
  EXPECT_EQ(Composed(24, 48), TitleLitColour(0, 0));
  // The lit picture ends at (231, 103), while the hit rectangle includes its far edges: a move to
  // (232, 104) still finds item 0.
  EXPECT_EQ(Composed(231, 103), TitleLitColour(0, 0));
  EXPECT_EQ(Composed(232, 60), kTitleBackdropColour);
  EXPECT_EQ(Shown(100, 70), TitleLitColour(0, 0));

  // Without a change only the hovered rectangle is presented again.
  const u32 presents = plat::headless::PresentCount();
  ASSERT_EQ(title.Draw(), 1);
  EXPECT_EQ(plat::headless::PresentCount(), presents + 1);

  // Both the item that was left and the new one must change: the first returns to its plain form
  // and the quit item lights up.
  title.OnMouse(plat::WM_MOUSEMOVE, At(30, 300));  // quit
  ASSERT_EQ(title.Draw(), 1);
  EXPECT_EQ(Composed(100, 70), kTitleBackdropColour);
  EXPECT_EQ(Shown(100, 70), kTitleBackdropColour);
  EXPECT_EQ(Composed(100, 300), TitleLitColour(0, 4));
  // It runs from x 24 to 127, so x 130 is just past it.
  EXPECT_EQ(Composed(130, 300), kTitleBackdropColour) << "the quit item is 104 pixels wide";

  // Off every item: nothing is lit and a later draw presents nothing.
  title.OnMouse(plat::WM_MOUSEMOVE, At(600, 300));
  ASSERT_EQ(title.Draw(), 1);
  EXPECT_EQ(Shown(100, 300), kTitleBackdropColour);
  // Taken after the draw that removed the light, since that draw had to present once more.
  const u32 idle = plat::headless::PresentCount();
  ASSERT_EQ(title.Draw(), 1);
  EXPECT_EQ(plat::headless::PresentCount(), idle);

  // The extras menu lies on its panel; the start menu on its own screen.
  Hover(P::ExtrasMenu, 300, 200);
  ASSERT_EQ(title.Draw(), 1);
  // The panel covers x 24 to 383 in five rows of 56 pixels. Row r starts at y 48 + 56 * r, so row
  // 4 runs from 272 to 327.
  EXPECT_EQ(Composed(24, 48), TitlePanelRowColour(0));
  EXPECT_EQ(Composed(383, 327), TitlePanelRowColour(4));
  EXPECT_EQ(Composed(384, 200), kTitleBackdropColour);
  // Item 2's lit picture stops at x 303, short of the panel's edge, so at x 304 the panel's own
  // row shows again.
  EXPECT_EQ(Composed(303, 215), TitleLitColour(1, 2));
  EXPECT_EQ(Composed(304, 200), TitlePanelRowColour(2));
  Hover(P::StartMenu, 700, 560);
  ASSERT_EQ(title.Draw(), 1);
  EXPECT_EQ(Composed(680, 520), TitleLitColour(2, 3));
  EXPECT_EQ(Composed(100, 100), kTitleStartMenuColour);
  title.OnMouse(plat::WM_MOUSEMOVE, At(300, 300));
  ASSERT_EQ(title.Draw(), 1);
  EXPECT_EQ(Composed(300, 300), TitleLitColour(2, 1));
  EXPECT_EQ(Composed(700, 560), kTitleStartMenuColour);
}

// Compares single pixels against the same integer arithmetic as the blits, so a change in rounding
// or in a phase's length shows up. Changes between two pictures use Blend5 with the coming picture
// as the source, while fades to or from black at the quit, the choices and the returning extras
// use Darken.
TEST_F(TitleTest, FadesRecomposeTheWholeFrameAtTheirLevel) {
  struct Case {
    P phase;
    u32 elapsed;
    i32 x, y;
    u32 colour;
  };
  const u32 bd = kTitleBackdropColour, sm = kTitleStartMenuColour, sb = kTitleStartBackdropColour;
  // Row 1 spans y 104 to 159, so the samples at (100, 120) are on the panel. Those at (500, 120)
  // are to the right of it and show the backdrop alone.
  const u32 panel = TitlePanelRowColour(1);
  // Level t = elapsed / duration * 255, truncated.
  // clang-format off
  const Case cases[] = {
    {P::FadeIn, 0, 100, 100, 0},
    {P::FadeIn, 250, 100, 100, Blend5(bd, 0, 127)},
    {P::FadeIn, 500, 100, 100, bd},  // 255 copies
    {P::QuitFade, 250, 100, 100, Darken(bd, 127)},
    {P::ExtrasFadeIn, 100, 100, 120, Darken(panel, 255 - 51)},
    {P::ExtrasFadeIn, 100, 500, 120, Darken(bd, 255 - 51)},
    {P::OpenExtras, 125, 100, 120, Blend5(panel, bd, 127)},
    {P::OpenExtras, 125, 500, 120, bd},
    {P::ExtrasChoiceFade, 400, 100, 120, Darken(panel, 204)},
    {P::CloseExtras, 50, 100, 120, Blend5(panel, bd, 255 - 51)},
    {P::ToStartBackdrop, 200, 400, 300, Blend5(sb, bd, 204)},
    {P::FromStartBackdrop, 200, 400, 300, Blend5(bd, sb, 204)},
    {P::OpenStartMenu, 200, 400, 300, Blend5(sm, sb, 204)},
    {P::StartChoiceFade, 100, 400, 300, Darken(sm, 51)},
    {P::CloseStartMenu, 200, 400, 300, Blend5(sb, sm, 204)},
  };
  // clang-format on
  for (const Case& c : cases) {
    const std::string what = "phase " + std::to_string(int(c.phase)) + " after " + std::to_string(c.elapsed);
    // Draw is called without an Update, so it has to work out the level from the clock by itself.
    // For CloseExtras 50 of 250 ms give 51, and the panel keeps 255 - 51 = 204.
    Enter(c.phase, 7000);
    plat::headless::SetTime(7000 + c.elapsed);
    ASSERT_EQ(title.Draw(), 1) << what;
    EXPECT_EQ(Composed(c.x, c.y), c.colour) << what;
    EXPECT_EQ(Shown(c.x, c.y), c.colour) << what << ": the whole frame is presented";
  }
}

// A press during a fade takes effect at the next Update, and a frame may be drawn in between. That
// frame must neither fail nor show the old level.
TEST_F(TitleTest, ARepaintBetweenASkipAndTheNextUpdateDrawsThePhaseAtLevelZero) {
  Enter(P::ToStartBackdrop, 7000);
  // 200 of 250 ms would be level 204. The check below expects the plain backdrop, so the press has
  // replaced that level with 0.
  plat::headless::SetTime(7200);
  title.OnMouse(plat::WM_LBUTTONDOWN, At(10, 10));
  title.fullRedraw = 1;
  ASSERT_EQ(title.Draw(), 1);
  EXPECT_EQ(Composed(400, 300), kTitleBackdropColour);
  // Only now does the phase change. The level 0 frame was still drawn as ToStartBackdrop.
  EXPECT_EQ(title.Update(), 0);
  EXPECT_EQ(title.phase, i32(P::OpenStartMenu));
}

TEST_F(TitleTest, StartedForAReturningGalleryTheExtrasFadeInFromBlackAndTheirMenuFollows) {
  // Opens the screen a second time over the one from SetUp. The clock still stands at 1000, so the
  // new phase starts there too.
  ASSERT_EQ(Open(1), 1);
  EXPECT_EQ(title.phase, i32(P::ExtrasFadeIn));
  ASSERT_EQ(title.Draw(), 1);
  EXPECT_EQ(Composed(100, 120), 0u) << "black at the start";
  // 501 ms after the start at 1000, the first moment at which a 500 ms phase is over.
  plat::headless::SetTime(1501);
  EXPECT_EQ(title.Update(), 0);
  EXPECT_EQ(title.phase, i32(P::ExtrasMenu));
  ASSERT_EQ(title.Draw(), 1);
  EXPECT_EQ(Composed(100, 120), TitlePanelRowColour(1));
}

// Follows the pictures by their keys in Graphics: present after Init, gone after Release, and gone
// as well after an Init that failed and was then released.
TEST_F(TitleTest, InitLoadsFivePicturesThatReleaseRemoves) {
  const u32 keys[] = {kTitleCompositionKey, kTitleStartBackdropKey, kTitleBackdropKey, kTitleStartMenuKey,
                      kTitlePartsSheetKey};
  for (u32 key : keys) EXPECT_NE(graphics.FindImage(key), nullptr) << std::hex << key;
  EXPECT_EQ(title.phase, i32(P::FadeIn));
  EXPECT_EQ(title.phaseDuration, 500u);
  EXPECT_EQ(title.phaseStart, 1000u);
  title.Release();
  for (u32 key : keys) EXPECT_EQ(graphics.FindImage(key), nullptr) << std::hex << key;
  // -1 stands for no phase. Draw, Update and OnMouse then return 0 without touching the pictures
  // that are gone.
  EXPECT_EQ(title.phase, -1);
  EXPECT_EQ(title.hovered, -1);
  EXPECT_EQ(title.Draw(), 0) << "nothing to draw once released";
  EXPECT_EQ(title.Update(), 0);
  EXPECT_EQ(title.OnMouse(plat::WM_LBUTTONDOWN, 0), 0);

  // Incomplete parameters, or a picture the archive lacks.
  EXPECT_EQ(title.Init(nullptr), 0);
  TitleParams noGraphics;
  noGraphics.window = window;
  EXPECT_EQ(title.Init(&noGraphics), 0);
  // The entries are built anew on each turn, so exactly one picture is empty at a time and each of
  // the four is shown to be needed.
  for (u32 missing : {9u, 15u, 16u, 17u}) {
    std::vector<std::vector<u8>> entries = TitleSystemPictureEntries();
    entries[missing].clear();
    ASSERT_EQ(WritePictureArchive(folder->Path("image/tvn_sys.pak"), 2, entries), 1);
    EXPECT_EQ(Open(0), 0) << "entry " << missing;
    EXPECT_EQ(title.Draw(), 0) << "entry " << missing;
    // Clears what the failed Init may have loaded before it stopped, so the next turn cannot find
    // a picture left from this one.
    title.Release();
    for (u32 key : keys) EXPECT_EQ(graphics.FindImage(key), nullptr) << "entry " << missing << " key " << key;
  }
}

}  // namespace
