// The select window: splitting the text choices, text buttons and their
// pictures, drawing, hover by mouse and by arrow keys, the pointer warp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FakeFont.h"
#include "ChoiceFixture.h"
#include "graphics/DisplayScaling.h"
#include "text/MessageWindow.h"
#include "text/SelectWindow.h"

namespace {

// A run ends at the two characters backslash and '0', not at a NUL byte, and text after the last
// such pair is dropped: "A\0B\0C" gives A and B but no C.
TEST(SplitChoiceTexts, RunsEndAtEveryBackslashZero) {
  struct Case {
    std::string bytes;
    std::vector<std::string> choices;
  };
  // A backslash without a zero right behind it stays in the text. In A, backslash, backslash, '0'
  // the first backslash is kept and the second ends the run.
  const Case cases[] = {
      {"A\\0B\\0C", {"A", "B"}},
      {"", {}},
      {"no pair", {}},
      {"\\0", {""}},
      {"\\0\\0", {"", ""}},
      {"A\\", {}},
      {"A\\\\0", {"A\\"}},
      {"A\\1B\\0", {"A\\1B"}},
      // A double-byte character whose second byte is a backslash stays whole
      // unless a zero follows it; the search does not know characters.
      {"\x95\x5C" "x\\0", {"\x95\x5Cx"}},
      {"\x95\x5C" "0rest\\0", {"\x95", "rest"}},
  };
  for (const Case& c : cases) {
    const auto* bytes = reinterpret_cast<const u8*>(c.bytes.data());
    EXPECT_EQ(SplitChoiceTexts(bytes, c.bytes.size()), c.choices) << c.bytes;
  }
  EXPECT_TRUE(SplitChoiceTexts(nullptr, 4).empty());
}

// SetUp readies the quick bar and the font but leaves select.Init to the tests, since they need
// different modes and pictures in place beforehand.
class SelectWindowTest : public ChoiceFixture {
 protected:
  void SetUp() override {
    ChoiceFixture::SetUp();
    // DisplayScaling is shared by the whole program, so it is saved here and put back in TearDown.
    // Otherwise the scaled full screen test would change the pointer positions of later tests.
    savedScaling = DisplayScaling;
    ASSERT_EQ(bar.Init(window, &graphics), 1);
    font.fallback.level = 16;  // full coverage: the text colour itself
    // The source has to be set before choices are added, because the button pictures already hold
    // their text when AddTextChoice returns.
    select.SetGlyphSource(GlyphSource{&FakeFontFetch, &font, FakeFont::kAscent});
  }
  void TearDown() override {
    // Release takes the window's pictures out of graphics, so it runs before the base fixture is
    // torn down.
    select.Release();
    DisplayScaling = savedScaling;
    ChoiceFixture::TearDown();
  }

  // FakeFont's fetch through a canvas it is attached to.
  static int FakeFontFetch(void* context, u16 code, plat::GlyphBitmap* glyph) {
    // The context is the font given to SetGlyphSource. A throwaway canvas is attached to it for
    // the call, so the fetch does not depend on the canvas the select window uses.
    auto* f = static_cast<FakeFont*>(context);
    TextCanvas probe;
    f->Attach(&probe);
    return probe.FetchGlyphBitmap(code, glyph);
  }

  // Text choices over a message composition of one colour.
  void OpenText(const std::vector<std::string>& texts, u32 under = 0x00224466u) {
    // Mode 0 takes its background from the picture under this key, so it is filled before Init and
    // shows up as the colour passed in under.
    ImageEntry* composition = graphics.AcquireImage(kMessageCompositionKey);
    ASSERT_EQ(Surface::Create(&composition->slot.surface, window, 800, 600), 1);
    FillSurface(&composition->slot.surface, under);
    ASSERT_EQ(select.Init(window, &graphics, &bar, 0), 1);
    for (const std::string& t : texts) ASSERT_EQ(select.AddTextChoice(t.c_str(), nullptr), 1) << t;
  }

  static u32 Client(i32 x, i32 y) {
    const plat::Bitmap& b = plat::headless::ClientPixels();
    // The top byte is masked off so that the result compares directly with 0x00RRGGBB colours.
    return b.bits[y * b.width + x] & 0xFFFFFFu;
  }

  FakeFont font;
  SelectWindow select;
  DisplayScalingValues savedScaling;
};

TEST_F(SelectWindowTest, TextChoicesLieDownTheFrameAtTheFramesSize) {
  OpenText({"A", "B", "C", "D"});
  ASSERT_EQ(select.ButtonCount(), 4);
  for (i32 i = 0; i < 4; ++i) {
    // Tops are 64 apart and frames 48 high, which leaves 16 rows between buttons: 96..144,
    // 160..208, 224..272, 288..336.
    const Rect expected{120, 96 + 64 * i, 120 + i32(kChoiceFrameWidth), 96 + 64 * i + i32(kChoiceFrameHeight)};
    const SelectButton* b = select.GetButton(i);
    EXPECT_EQ(b->hit, expected) << i;
    EXPECT_EQ(b->normalDst, expected) << i;
    EXPECT_EQ(b->hoverDst, expected) << i;
    EXPECT_EQ(b->normal.width, i32(kChoiceFrameWidth));
    EXPECT_EQ(b->hover.height, i32(kChoiceFrameHeight));
  }
  EXPECT_EQ(select.GetButton(4), nullptr);
  EXPECT_EQ(select.GetButton(-1), nullptr);
  EXPECT_EQ(graphics.FindImage(kSelectFrameKey), nullptr) << "the frame goes once its button is built";
  EXPECT_EQ(select.fullRedraw, 1);
}

TEST_F(SelectWindowTest, TextIsCentredByItsBytesWhiteAndYellowWhenHovered) {
  const std::string text = "AB";  // two bytes: one full cell of 26
  OpenText({text});
  // A reference canvas lays out the same text with the same fake font. Its coverage map then tells
  // which button pixels must be text and which must be bare frame.
  TextCanvas canvas;
  const FontSpec spec{"x", 26, -1};
  ASSERT_EQ(canvas.Create(nullptr, 780, 52, &spec), 1);
  font.Attach(&canvas);
  ASSERT_EQ(canvas.Layout(text.c_str()), 1);
  // The text box is one cell of 26 in a frame of 560 x 48, so it starts at x 267 and y 11.
  const i32 x0 = (560 - 26) / 2, y0 = (48 - 26) / 2;
  const u32 frame = Blended(kChoiceFrameColour);
  const SelectButton* b = select.GetButton(0);
  int full = 0;
  for (i32 y = 0; y < i32(kChoiceFrameHeight); ++y) {
    for (i32 x = 0; x < i32(kChoiceFrameWidth); ++x) {
      const i32 cx = x - x0, cy = y - y0;
      // Frame pixels outside the reference canvas count as uncovered. The range check comes first
      // because cx and cy are negative left of and above the text.
      const u8 v = cx >= 0 && cy >= 0 && cx < 780 && cy < 52 ? canvas.CoverageAt(cx, cy) : 0;
      // Coverage 0 must leave the blended frame and 15 must give the pure text colour. Values
      // between would be mixtures and are not compared.
      if (v == 0) {
        ASSERT_EQ(Pixel(b->normal, x, y), frame) << x << "," << y;
        ASSERT_EQ(Pixel(b->hover, x, y), frame) << x << "," << y;
      } else if (v == 15) {
        ++full;
        ASSERT_EQ(Pixel(b->normal, x, y), 0xFFFFFFu) << x << "," << y;
        ASSERT_EQ(Pixel(b->hover, x, y), 0xFFFF00u) << x << "," << y;
      }
    }
  }
  // Without this check a blank reference canvas would let the loops pass on frame pixels alone.
  EXPECT_GT(full, 0);
}

TEST_F(SelectWindowTest, TextWiderThanTheFrameShowsTheFrameAlone) {
  // 44 bytes are 22 cells of 26: 572 pixels, wider than the 560 of the frame.
  OpenText({std::string(44, 'W'), std::string(43, 'W')});
  // The width comes from whole pairs of bytes: 43 / 2 is 21 cells, or 546 pixels, which fits in
  // 560. The choice that is too wide is still added successfully, just without its text.
  const u32 frame = Blended(kChoiceFrameColour);
  for (i32 which : {0, 1}) {
    const SelectButton* b = select.GetButton(which);
    int other = 0;
    for (i32 y = 0; y < b->normal.height; ++y)
      for (i32 x = 0; x < b->normal.width; ++x) other += Pixel(b->normal, x, y) != frame;
    if (which == 0) EXPECT_EQ(other, 0) << "no text";
    else EXPECT_GT(other, 0) << "43 bytes are 21 cells and fit";
  }
}

TEST_F(SelectWindowTest, BackgroundIsThePageForTextAndTheSceneForPictures) {
  struct Case {
    i32 mode;
    bool composition;
    u32 expected;
  };
  // The three colours differ, so the pixel read back names its source: the composition in mode 0,
  // black when that is missing, and the back buffer in mode 1 even though a composition exists.
  const Case cases[] = {{0, true, 0x00224466u}, {0, false, 0u}, {1, true, 0x00778899u}};
  for (const Case& c : cases) {
    // The composition of the previous case would otherwise still be there for the case that
    // expects none.
    graphics.RemoveImage(kMessageCompositionKey);
    if (c.composition) {
      ImageEntry* composition = graphics.AcquireImage(kMessageCompositionKey);
      ASSERT_EQ(Surface::Create(&composition->slot.surface, window, 800, 600), 1);
      FillSurface(&composition->slot.surface, 0x00224466u);
    }
    FillSurface(&graphics.backBuffer, 0x00778899u);
    // Init runs again here without a Release in between, so it has to accept a window that is
    // already set up.
    ASSERT_EQ(select.Init(window, &graphics, &bar, c.mode), 1);
    ASSERT_EQ(select.Draw(), 1);
    EXPECT_EQ(Client(10, 10), c.expected) << "mode " << c.mode;
    // A successful Draw uses up the redraw request. The next one then presents the quick bar's
    // band alone unless something asks for a full redraw again.
    EXPECT_EQ(select.fullRedraw, 0);
  }
  EXPECT_EQ(select.Init(window, &graphics, nullptr, 0), 0);
  EXPECT_EQ(select.Init(window, nullptr, &bar, 0), 0);
}

TEST_F(SelectWindowTest, DrawComposesTheHoveredButtonAndOtherwiseOnlyTheBarsBand) {
  OpenText({"A", "B"});
  select.hovered = 1;
  ASSERT_EQ(select.Draw(), 1);
  const SelectButton* b0 = select.GetButton(0);
  const SelectButton* b1 = select.GetButton(1);
  for (i32 y = 0; y < 48; ++y)
    for (i32 x = 0; x < 560; ++x) {
      ASSERT_EQ(Client(120 + x, 96 + y), Pixel(b0->normal, x, y));
      ASSERT_EQ(Client(120 + x, 160 + y), Pixel(b1->hover, x, y));
    }
  EXPECT_EQ(Client(10, 10), 0x00224466u);

  // Without a redraw request only the band of the quick bar is presented.
  const plat::Bitmap& client = plat::headless::ClientPixels();
  // Clearing the client makes untouched pixels read 0, so whatever the second Draw presents stands
  // out.
  std::fill(client.bits, client.bits + client.width * client.height, 0u);
  bar.mode = QuickBarMode::Shown;
  for (i32& st : bar.state) st = 1;
  ASSERT_EQ(select.Draw(), 1);
  // This point lies inside the first button, above the band, so it keeps the cleared value. The
  // next two lie in the band: bare background at y 540 and the bar's first button at y 580.
  EXPECT_EQ(Client(120, 100), 0u);
  EXPECT_EQ(Client(10, 540), 0x00224466u);
  EXPECT_EQ(Client(30, 580), Blended(SheetCellColour(0, 0)));

  // TearDown calls Release once more after this, so a second call must do no harm.
  select.Release();
  EXPECT_EQ(graphics.FindImage(kSelectWorkKey), nullptr);
  EXPECT_EQ(graphics.FindImage(kSelectBackgroundKey), nullptr);
  EXPECT_EQ(select.ButtonCount(), 0);
  EXPECT_EQ(select.Draw(), 0);
}

TEST_F(SelectWindowTest, MouseHoverUsesInclusiveEdgesAndTheFirstOfOverlappingButtons) {
  ASSERT_EQ(select.Init(window, &graphics, &bar, 1), 1);
  select.AddButton()->hit = Rect{100, 100, 200, 150};
  select.AddButton()->hit = Rect{150, 120, 300, 200};  // overlaps the first
  struct Case {
    i32 x, y, hovered;
  };
  // Right and bottom edges count as inside: (200, 150) hits button 0 and (201, 110) misses. (175,
  // 130) lies in both rectangles and the lower index wins.
  const Case cases[] = {{100, 100, 0}, {200, 150, 0}, {201, 110, -1}, {175, 130, 0}, {250, 130, 1},
                        {300, 200, 1}, {301, 200, -1}, {99, 100, -1}, {-1, 130, -1}};
  for (const Case& c : cases) {
    select.fullRedraw = 0;
    // The hover carries over from case to case, so the expected redraw depends on their order:
    // moving from (100, 100) to (200, 150) stays on button 0 and requests nothing.
    const i32 before = select.hovered;
    select.OnInput(plat::WM_MOUSEMOVE, 0, plat::MakePointParam(c.x, c.y));
    EXPECT_EQ(select.hovered, c.hovered) << c.x << "," << c.y;
    EXPECT_EQ(select.fullRedraw, before != c.hovered ? 1 : 0) << c.x << "," << c.y;
  }
}

TEST_F(SelectWindowTest, ArrowKeysWrapAndPutThePointerOnTheButtonsCentre) {
  ASSERT_EQ(select.Init(window, &graphics, &bar, 1), 1);
  select.AddButton()->hit = Rect{120, 96, 680, 144};   // centre (400, 120)
  // The odd sums round down: (120 + 681) / 2 gives 400 and (160 + 209) / 2 gives 184.
  select.AddButton()->hit = Rect{120, 160, 681, 209};  // centre (400, 184)
  select.AddButton()->hit = Rect{0, 0, 1, 1};          // centre (0, 0)
  struct Case {
    i32 from;
    u32 key;
    i32 to;
  };
  // Up and left step back, down and right step forward, and both wrap among the three buttons.
  // From -1 all four keys pick button 0, so up does not go to the last one.
  const Case cases[] = {
      {-1, plat::VK_UP, 0},   {-1, plat::VK_LEFT, 0}, {-1, plat::VK_DOWN, 0}, {-1, plat::VK_RIGHT, 0},
      {0, plat::VK_UP, 2},    {0, plat::VK_DOWN, 1},  {1, plat::VK_LEFT, 0},  {1, plat::VK_RIGHT, 2},
      {2, plat::VK_DOWN, 0},  {2, plat::VK_UP, 1},
  };
  const Point centres[] = {{400, 120}, {400, 184}, {0, 0}};
  for (const Case& c : cases) {
    select.hovered = c.from;
    select.fullRedraw = 0;
    moves.clear();
    select.OnInput(plat::WM_KEYDOWN, c.key, 0);
    EXPECT_EQ(select.hovered, c.to) << c.from << " key " << c.key;
    EXPECT_EQ(select.fullRedraw, 1);
    const Point p = centres[c.to];
    EXPECT_EQ(plat::GetPointerPos(window), p);
    // The move sent at once carries the centre, not the origin.
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0], plat::MakePointParam(p.x, p.y));
    // The warp queued the same move.
    plat::Message m;
    ASSERT_EQ(plat::PeekMessage(&m), 1);
    EXPECT_EQ(m.message, plat::WM_MOUSEMOVE);
    EXPECT_EQ(m.lParam, plat::MakePointParam(p.x, p.y));
    // The queue is emptied so that the next case does not read a move left over from this one.
    while (plat::PeekMessage(&m)) {
    }
  }
  // Other keys and messages move nothing.
  select.hovered = 1;
  select.OnInput(plat::WM_KEYDOWN, plat::VK_RETURN, 0);
  // Stepping happens on the key press, so releasing an arrow key must leave the hover alone.
  select.OnInput(plat::WM_KEYUP, plat::VK_DOWN, 0);
  EXPECT_EQ(select.hovered, 1);
}

// With no buttons there is no index to wrap to, so the hover stays -1, no redraw is requested and
// the pointer is not moved.
TEST_F(SelectWindowTest, ArrowKeysWithoutButtonsDoNothing) {
  ASSERT_EQ(select.Init(window, &graphics, &bar, 1), 1);
  moves.clear();
  const Point before = plat::GetPointerPos(window);
  for (u32 key : {plat::VK_UP, plat::VK_DOWN, plat::VK_LEFT, plat::VK_RIGHT}) {
    select.fullRedraw = 0;
    select.OnInput(plat::WM_KEYDOWN, key, 0);
    EXPECT_EQ(select.hovered, -1);
    EXPECT_EQ(select.fullRedraw, 0);
  }
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(plat::GetPointerPos(window), before);
}

TEST_F(SelectWindowTest, InScaledFullScreenThePointerGoesWhereTheCentreIsShown) {
  DisplayScaling.enabled = 1;
  DisplayScaling.scale = 1.28;
  DisplayScaling.xOffset = 128;
  ASSERT_EQ(select.Init(window, &graphics, &bar, 1), 1);
  select.AddButton()->hit = Rect{300, 250, 500, 350};  // centre (400, 300)
  // The mode is switched after Init, so it has to be read when the key arrives.
  graphics.displayMode = 1;
  moves.clear();
  select.OnInput(plat::WM_KEYDOWN, plat::VK_DOWN, 0);
  ASSERT_EQ(moves.size(), 1u);
  // The centre is scaled and then shifted: 400 * 1.28 + 128 = 640 across, and 300 * 1.28 = 384
  // down, where no offset applies.
  EXPECT_EQ(moves[0], plat::MakePointParam(640, 384));
  // Windowed, the same scaling values are not applied.
  graphics.displayMode = 0;
  moves.clear();
  // With a single button the step wraps from 0 back to 0, and the pointer is still sent to its
  // centre.
  select.OnInput(plat::WM_KEYDOWN, plat::VK_DOWN, 0);
  ASSERT_EQ(moves.size(), 1u);
  EXPECT_EQ(moves[0], plat::MakePointParam(400, 300));
}

}  // namespace
