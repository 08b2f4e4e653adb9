// The quick bar: hit test, hover and slides from the mouse, the slide
// positions frame by frame, the looks of the buttons and their rows.
#include <gtest/gtest.h>

#include <vector>

#include "ChoiceFixture.h"

namespace {

constexpr u32 kScreen = 0x00123456u;

class QuickBarTest : public ChoiceFixture {
 protected:
  void SetUp() override {
    ChoiceFixture::SetUp();
    ASSERT_EQ(bar.Init(window, &graphics), 1);
    for (int i = 0; i < kQuickBarButtons; ++i) {
      bar.row[i] = i + 1;
      bar.state[i] = 1;
    }
    ASSERT_EQ(Surface::Create(&screen, window, 800, 600), 1);
    FillSurface(&screen, kScreen);
  }
  void TearDown() override {
    Surface::Release(&screen);
    ChoiceFixture::TearDown();
  }

  const Surface& Composite() const { return bar.composite->slot.surface; }

  // The first row (from the top) where column x of the composite is not the
  // screen colour, or 600 when none.
  i32 DrawnTop(i32 x) const {
    for (i32 y = 0; y < 600; ++y)
      if (Pixel(Composite(), x, y) != kScreen) return y;
    return 600;
  }

  Surface screen;
};

TEST_F(QuickBarTest, InitLoadsTheSheetAndStartsHiddenAndReleaseRemovesItsPictures) {
  EXPECT_NE(graphics.FindImage(kQuickBarSheetKey), nullptr);
  EXPECT_NE(graphics.FindImage(kQuickBarCompositeKey), nullptr);
  EXPECT_EQ(bar.mode, QuickBarMode::Hidden);
  EXPECT_EQ(bar.hovered, -1);
  bar.Release();
  EXPECT_EQ(graphics.FindImage(kQuickBarSheetKey), nullptr);
  EXPECT_EQ(graphics.FindImage(kQuickBarCompositeKey), nullptr);
  EXPECT_EQ(bar.Draw(&screen), 0);
  EXPECT_EQ(bar.Present(nullptr), 0);

  // Without the sheet in the archive the bar cannot start.
  ASSERT_EQ(folder->WriteSystemPictures({3}), 1);
  EXPECT_EQ(bar.Init(window, &graphics), 0);
  EXPECT_EQ(bar.Init(window, nullptr), 0);
}

TEST_F(QuickBarTest, HitTestEdgesBelongToTheirButton) {
  struct Case {
    u32 x, y;
    i32 button;
  };
  const Case cases[] = {
      {20, 568, 0},  {140, 600, 0},  {80, 584, 0},   {19, 580, -1},  {141, 580, -1}, {147, 580, -1},
      {148, 568, 1}, {268, 600, 1},  {269, 580, -1}, {276, 580, 2},  {404, 580, 3},  {532, 580, 4},
      {660, 568, 5}, {780, 600, 5},  {781, 580, -1}, {80, 567, -1},  {80, 601, -1},  {0xFFFF, 580, -1},
  };
  const QuickBarMode modes[] = {QuickBarMode::Shown, QuickBarMode::SlidingIn, QuickBarMode::SlidingOut,
                                QuickBarMode::Hidden};
  for (QuickBarMode mode : modes) {
    bar.mode = mode;
    const bool live = mode == QuickBarMode::Shown || mode == QuickBarMode::SlidingIn;
    for (const Case& c : cases)
      EXPECT_EQ(bar.HitTest(c.x, c.y), live ? c.button : -1) << "mode " << int(mode) << " at " << c.x << "," << c.y;
  }
}

TEST_F(QuickBarTest, MouseMovesStartTheSlidesAndHover) {
  struct Step {
    QuickBarMode before;
    i32 x, y;
    QuickBarMode after;
    i32 hovered;
  };
  const Step steps[] = {
      {QuickBarMode::Hidden, 400, 569, QuickBarMode::Hidden, -1},
      {QuickBarMode::Hidden, 400, 570, QuickBarMode::SlidingIn, -1},
      {QuickBarMode::Hidden, 400, 599, QuickBarMode::SlidingIn, -1},
      {QuickBarMode::Hidden, 400, 600, QuickBarMode::Hidden, -1},
      {QuickBarMode::Hidden, 400, 700, QuickBarMode::Hidden, -1},
      {QuickBarMode::SlidingIn, 300, 580, QuickBarMode::SlidingIn, 2},
      {QuickBarMode::SlidingIn, 300, 100, QuickBarMode::SlidingIn, -1},
      {QuickBarMode::Shown, 300, 580, QuickBarMode::Shown, 2},
      // Off the buttons sideways near the bottom: the bar stays.
      {QuickBarMode::Shown, 144, 570, QuickBarMode::Shown, -1},
      {QuickBarMode::Shown, 144, 561, QuickBarMode::Shown, -1},
      {QuickBarMode::Shown, 144, 560, QuickBarMode::SlidingOut, -1},
      {QuickBarMode::Shown, 10, 601, QuickBarMode::SlidingOut, -1},
      // Left of the frame: the 16-bit x reads as a large number.
      {QuickBarMode::Shown, -5, 580, QuickBarMode::Shown, -1},
      {QuickBarMode::SlidingOut, 300, 580, QuickBarMode::SlidingOut, -1},
      {QuickBarMode::SlidingOut, 300, 100, QuickBarMode::SlidingOut, -1},
  };
  for (const Step& s : steps) {
    bar.mode = s.before;
    bar.counter = 3;
    bar.hovered = 4;
    EXPECT_EQ(bar.OnMouse(plat::WM_MOUSEMOVE, plat::MakePointParam(s.x, s.y)), 0);
    EXPECT_EQ(bar.mode, s.after) << s.x << "," << s.y << " from " << int(s.before);
    EXPECT_EQ(bar.hovered, s.hovered) << s.x << "," << s.y << " from " << int(s.before);
    // A mode change restarts the slide counter; otherwise it runs on.
    EXPECT_EQ(bar.counter, s.after != s.before ? 0 : 3) << s.x << "," << s.y;
  }
}

TEST_F(QuickBarTest, PressesReportTheButton) {
  // A left press hit-tests where it lands: while sliding in it already presses.
  bar.mode = QuickBarMode::SlidingIn;
  EXPECT_EQ(bar.OnMouse(plat::WM_LBUTTONDOWN, plat::MakePointParam(700, 590)), 7);
  EXPECT_EQ(bar.OnMouse(plat::WM_LBUTTONDOWN, plat::MakePointParam(144, 590)), 0);
  bar.mode = QuickBarMode::SlidingOut;
  EXPECT_EQ(bar.OnMouse(plat::WM_LBUTTONDOWN, plat::MakePointParam(700, 590)), 0);
  bar.mode = QuickBarMode::Hidden;
  EXPECT_EQ(bar.OnMouse(plat::WM_LBUTTONDOWN, plat::MakePointParam(30, 590)), 0);

  // A right press answers the button the last move hovered, wherever it lands.
  bar.mode = QuickBarMode::Shown;
  bar.OnMouse(plat::WM_MOUSEMOVE, plat::MakePointParam(160, 580));
  EXPECT_EQ(bar.OnMouse(plat::WM_RBUTTONDOWN, plat::MakePointParam(700, 100)), 3);
  bar.OnMouse(plat::WM_MOUSEMOVE, plat::MakePointParam(144, 580));
  EXPECT_EQ(bar.OnMouse(plat::WM_RBUTTONDOWN, plat::MakePointParam(160, 580)), 0);
  EXPECT_EQ(bar.OnMouse(plat::WM_KEYDOWN, plat::MakePointParam(160, 580)), 0);
}

TEST_F(QuickBarTest, SlidesMoveFourPixelsAFrameAndEndOnTheEighth) {
  auto drawnTops = [&]() {
    EXPECT_EQ(bar.Draw(&screen), 1);
    return DrawnTop(30);
  };
  bar.OnMouse(plat::WM_MOUSEMOVE, plat::MakePointParam(400, 580));
  ASSERT_EQ(bar.mode, QuickBarMode::SlidingIn);
  std::vector<i32> in{drawnTops()};
  for (int frame = 0; frame < 8; ++frame) {
    bar.AdvanceSlide(false);
    in.push_back(drawnTops());
  }
  EXPECT_EQ(in, (std::vector<i32>{600, 596, 592, 588, 584, 580, 576, 572, 568})) << "counter 0 draws nothing";
  EXPECT_EQ(bar.mode, QuickBarMode::Shown);

  bar.OnMouse(plat::WM_MOUSEMOVE, plat::MakePointParam(400, 300));
  ASSERT_EQ(bar.mode, QuickBarMode::SlidingOut);
  std::vector<i32> out;
  for (int frame = 0; frame < 8; ++frame) {
    bar.AdvanceSlide(false);
    out.push_back(drawnTops());
  }
  EXPECT_EQ(out, (std::vector<i32>{572, 576, 580, 584, 588, 592, 596, 600}));
  EXPECT_EQ(bar.mode, QuickBarMode::Hidden);

  // Always shown: the bar stands at once, whatever it was doing.
  bar.mode = QuickBarMode::SlidingOut;
  bar.counter = 5;
  bar.AdvanceSlide(true);
  EXPECT_EQ(bar.mode, QuickBarMode::Shown);
  EXPECT_EQ(drawnTops(), 568);
}

TEST_F(QuickBarTest, LooksAndRowsPickTheSheetCell) {
  struct Case {
    i32 state;
    bool hovered;
    i32 row;
    i32 column;    // expected sheet column
    i32 drawnRow;  // expected sheet row
  };
  const Case cases[] = {
      {1, false, 4, 0, 4}, {1, true, 4, 1, 4}, {2, false, 6, 2, 6}, {2, true, 6, 2, 6},
      {0, false, 9, 3, 9}, {0, true, 9, 3, 9}, {1, false, 10, 0, 10},
      // Rows from the button file that the sheet does not hold draw the first row.
      {1, false, 11, 0, 0}, {1, false, 255, 0, 0}, {1, false, -1, 0, 0},
  };
  bar.mode = QuickBarMode::Shown;
  for (const Case& c : cases) {
    bar.state[2] = c.state;
    bar.row[2] = c.row;
    bar.hovered = c.hovered ? 2 : -1;
    ASSERT_EQ(bar.Draw(&screen), 1);
    // Button 2 spans x 276..396; its cell is 128 wide, so it covers 276..403.
    const u32 expected = Blended(SheetCellColour(c.column, c.drawnRow));
    for (i32 x : {276, 396, 403}) EXPECT_EQ(Pixel(Composite(), x, 580), expected) << "state " << c.state << " row " << c.row << " x " << x;
    EXPECT_EQ(Pixel(Composite(), 404, 580), Blended(SheetCellColour(0, 4))) << "button 3 untouched by the others";
    EXPECT_EQ(Pixel(Composite(), 300, 567), kScreen);
  }
  bar.state[2] = 3;
  EXPECT_EQ(bar.Draw(&screen), 0) << "a state outside the sheet's columns fails the draw";
}

TEST_F(QuickBarTest, HiddenBarCopiesTheScreenAndPresentsIt) {
  ASSERT_EQ(bar.Draw(&screen), 1);
  EXPECT_EQ(DrawnTop(30), 600);
  EXPECT_EQ(bar.Draw(nullptr), 0);
  bar.mode = QuickBarMode::Shown;
  ASSERT_EQ(bar.Draw(&screen), 1);
  const Rect lower{0, 536, 800, 600};
  ASSERT_EQ(bar.Present(&lower), 1);
  const plat::Bitmap& client = plat::headless::ClientPixels();
  EXPECT_EQ(client.bits[580 * client.width + 30] & 0xFFFFFFu, Blended(SheetCellColour(0, 1)));
  EXPECT_EQ(client.bits[540 * client.width + 30] & 0xFFFFFFu, kScreen);
  EXPECT_EQ(client.bits[500 * client.width + 30] & 0xFFFFFFu, 0u) << "outside the rectangle nothing is presented";
}

TEST_F(QuickBarTest, TheButtonRowFollowsTheScreenUnderItFromFrameToFrame) {
  // Frames with the same look over the same screen may reuse the last row;
  // any change of the screen under it must show.
  bar.mode = QuickBarMode::Shown;
  const Rect band{0, 528, 800, 600};
  ASSERT_EQ(bar.Draw(&screen, &band), 1);
  ASSERT_EQ(bar.Draw(&screen, &band), 1);
  EXPECT_EQ(Pixel(Composite(), 30, 580), Blended(SheetCellColour(0, 1)));
  EXPECT_EQ(Pixel(Composite(), 10, 590), kScreen);
  constexpr u32 kOther = 0x00654321u;
  const Rect spots[] = {{10, 590, 11, 591}, {799, 599, 800, 600}, {0, 568, 1, 569}};
  for (const Rect& spot : spots) {
    FillSurface(&screen, kScreen);
    ASSERT_EQ(bar.Draw(&screen, &band), 1);
    screen.bits[spot.top * screen.width + spot.left] = kOther;
    ASSERT_EQ(bar.Draw(&screen, &band), 1);
    EXPECT_EQ(Pixel(Composite(), spot.left, spot.top), kOther) << spot.left << "," << spot.top;
  }
  bar.hovered = 0;
  ASSERT_EQ(bar.Draw(&screen, &band), 1);
  EXPECT_EQ(Pixel(Composite(), 30, 580), Blended(SheetCellColour(1, 1))) << "a new look shows at once";
}

}  // namespace
