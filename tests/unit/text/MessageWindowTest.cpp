// The message window on the headless backend with the virtual clock: page
// composition, typing one node a frame, pauses, the click icon, the phases,
// presenting, the history and start-up failures.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "MessageFixture.h"
#include "platform/Codepage.h"
#include "platform/Png.h"
#include "platform/Time.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

constexpr u32 kWhite = 0x00FFFFFF;
constexpr u32 kBlack = 0x00000000;

class MessageWindowTest : public MessageFixture {
 protected:
  void SetUp() override {
    MessageFixture::SetUp();
    WriteSystemPictures();
    Open();
    // Every character is a 4 x 6 box of full coverage, centred in a half
    // cell: canvas columns 13i + 4 .. 13i + 7, rows 2..7.
    font.fallback = FakeGlyph{4, 6, 20, 16};
  }

  // The body of the i-th half-width cell of the first line is on the composition.
  bool Revealed(int i) const { return Composition(88 + 13 * i, 458) == kWhite; }

  int Show(const std::string& text, i32 speed) {
    window.speed = speed;
    MessageRecord r = Record(text);
    return window.ShowMessage(&r);
  }
};

TEST_F(MessageWindowTest, OpacityLevels) {
  struct Case {
    u8 level;
    u8 opacity;
  } cases[] = {{0, 0},     {1, 8},     {2, 16},    {15, 120},  {16, 255}, {17, 136},
               {20, 160},  {30, 240},  {31, 248},  {32, 0},    {33, 8},   {255, 248}};
  for (const Case& c : cases) {
    window.SetOpacity(c.level);
    EXPECT_EQ(window.opacity, c.opacity) << int(c.level);
  }
}

// The frame over the scene at the configured opacity, then the text drawn
// white over a black shadow one pixel right and down.
TEST_F(MessageWindowTest, PageCompositionFrameOpacityTextAndShadow) {
  const u32 frame = FrameOnComposition();
  ASSERT_EQ(frame, 0x00774F27u);  // 120, 80, 40 each times 255 >> 8
  struct Case {
    u8 level;
    u32 framePixel;
  } cases[] = {{16, frame}, {20, 0x0056493Cu}, {0, 0x001F3F5Fu}};  // level 0: the scene (times 255 >> 8)
  for (const Case& c : cases) {
    window.SetOpacity(c.level);
    ASSERT_EQ(Show("", 0), 1);
    EXPECT_EQ(Composition(400, 500), c.framePixel) << int(c.level);
    EXPECT_EQ(Composition(400, 437), kScene) << "above the frame";
    EXPECT_EQ(Composition(5, 500), 0x001F3F5Fu) << "the frame's own transparent columns";
  }

  window.SetOpacity(16);
  font.glyphs['A'] = FakeGlyph{4, 6, 20, 16};  // full: canvas (4..7, 2..7)
  font.glyphs['B'] = FakeGlyph{1, 1, 20, 8};   // half: canvas (19, 2)
  ASSERT_EQ(Show("AB", 0), 1);
  ASSERT_EQ(window.phase, TextPhase::PageShown);
  // Page (84 + c, 18 + r) is frame (84 + c, 456 + r).
  for (i32 y = 458; y < 464; ++y)
    for (i32 x = 88; x < 92; ++x) EXPECT_EQ(Composition(x, y), kWhite) << x << "," << y;
  for (i32 y = 459; y < 465; ++y) EXPECT_EQ(Composition(92, y), kBlack) << "shadow column, row " << y;
  for (i32 x = 89; x < 93; ++x) EXPECT_EQ(Composition(x, 464), kBlack) << "shadow row, column " << x;
  EXPECT_EQ(Composition(88, 464), frame);
  EXPECT_EQ(Composition(92, 458), frame);
  EXPECT_EQ(Composition(87, 458), frame);
  // Level 8: body (f * 7 + 255 * 8) >> 4, shadow f * 7 >> 4, on 119, 79, 39.
  EXPECT_EQ(Composition(103, 458), 0x00B3A290u);  // 179, 162, 144
  EXPECT_EQ(Composition(104, 459), 0x00342211u);  // 52, 34, 17
  // The scene above the frame is never touched by the text.
  EXPECT_EQ(Composition(88, 437), kScene);
}

TEST_F(MessageWindowTest, TypingRevealsOneNodeAFrameWithPausesAndSpeedChanges) {
  // Speed 10: A; a key wait; B; a 100 ms wait; C; 50 ms per glyph for D and E.
  ASSERT_EQ(Show("A\\kB\\w<100>C\\p<50>DE", 10), 1);
  ASSERT_EQ(window.phase, TextPhase::Typing);
  EXPECT_FALSE(Revealed(0));
  std::vector<int> appeared(5, 0);
  std::vector<TextPhase> phases;
  for (int frame = 1; frame <= 30; ++frame) {
    if (frame == 5) {
      ASSERT_EQ(window.phase, TextPhase::KeyWait);
      window.ContinueAfterPause();  // the reader clicks
    }
    ASSERT_EQ(Frame(), 1) << frame;
    phases.push_back(window.phase);
    for (int i = 0; i < 5; ++i)
      if (!appeared[i] && Revealed(i)) appeared[i] = frame;
    // The screen shows what the composition holds.
    EXPECT_EQ(Screen(88, 458), Composition(88, 458)) << frame;
  }
  // B is typed after the click; C 100 ms after the wait began (the frame at
  // 1192 is the first past 1180); E 50 ms after D.
  EXPECT_EQ(appeared, (std::vector<int>{1, 5, 13, 15, 19}));
  EXPECT_EQ(phases[1], TextPhase::KeyWait);
  EXPECT_EQ(phases[5], TextPhase::TimedWait);
  EXPECT_EQ(phases[11], TextPhase::TimedWait);
  EXPECT_EQ(phases[21], TextPhase::Typing);
  EXPECT_EQ(phases[22], TextPhase::PageShown);  // frame 23: past E's time, no node left
  EXPECT_EQ(window.speed, 50) << "the page's speed change stays until the next message sets it";
}

TEST_F(MessageWindowTest, AtMostOneGlyphAFrameAndCompletingThePage) {
  ASSERT_EQ(Show("ABCDEF", 1), 1);
  for (int frame = 1; frame <= 3; ++frame) {
    ASSERT_EQ(Frame(), 1);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Revealed(i), i < frame) << "frame " << frame << " cell " << i;
  }
  // The game completes the page: the whole page shows at once.
  ASSERT_EQ(window.EnterPhase(TextPhase::PageShown), 1);
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Revealed(i)) << i;
  EXPECT_EQ(window.fullRedraw, 1);
  ASSERT_EQ(window.DrawWaitingClick(), 1);
  EXPECT_EQ(window.fullRedraw, 0);
  EXPECT_EQ(Screen(88 + 13 * 5, 458), kWhite);
}

TEST_F(MessageWindowTest, PagesThatStartWithAPauseOrHaveNoNodes) {
  ASSERT_EQ(Show("\\kA", 10), 1);
  EXPECT_EQ(window.phase, TextPhase::KeyWait);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Frame(), 1);
  EXPECT_FALSE(Revealed(0));
  window.ContinueAfterPause();
  ASSERT_EQ(Frame(), 1);
  EXPECT_TRUE(Revealed(0));

  // Nothing to type: the page is complete at once, whatever the speed.
  for (const char* text : {"", "\\n\\n", "\\s<13>\\c<5>"}) {
    ASSERT_EQ(Show(text, 10), 1) << text;
    EXPECT_EQ(window.phase, TextPhase::PageShown) << text;
    EXPECT_EQ(Frame(), 1) << text;
  }

  // A timed wait as the last node ends in the complete page.
  ASSERT_EQ(Show("A\\w<20>", 10), 1);
  for (int i = 0; i < 5; ++i) ASSERT_EQ(Frame(), 1);
  EXPECT_EQ(window.phase, TextPhase::PageShown);
}

// A timed wait lasts its argument on the 32-bit clock, also across its wrap,
// and a click ends it at once.
TEST_F(MessageWindowTest, TimedWaitsAcrossTheClockWrap) {
  struct Case {
    u32 start;
    const char* text;
    int frame;  // when cell 1 (cell 2 for the speed cases) appears; 0 = not within 40 frames
  } cases[] = {
      {1000, "A\\w<100>B", 9},         {0xFFFFFFC0u, "A\\w<100>B", 9}, {0x7FFFFFC0u, "A\\w<100>B", 9},
      {0xFFFFFFF0u, "A\\w<0>B", 3},    {1000, "A\\w<-1>B", 3},        {1000, "A\\w<-2147483648>B", 3},
      {1000, "A\\w<2147483647>B", 0},  {0xFFFFFF00u, "A\\w<0x7FFFFFFF>B", 0},
      {1000, "A\\p<100>BC", 10},  {0xFFFFFFC0u, "A\\p<100>BC", 10},  // glyph times wrap the same way
  };
  for (const Case& c : cases) {
    plat::headless::SetTime(c.start);
    ASSERT_EQ(Show(c.text, 10), 1) << c.text;
    const int watched = std::string(c.text).find("\\p") != std::string::npos ? 2 : 1;
    int seen = 0;
    for (int frame = 1; frame <= 40 && !seen; ++frame) {
      ASSERT_EQ(Frame(), 1);
      if (Revealed(watched)) seen = frame;
    }
    EXPECT_EQ(seen, c.frame) << c.text << " from " << c.start;
  }
  // A click during the wait continues at once.
  ASSERT_EQ(Show("A\\w<5000>B", 10), 1);
  ASSERT_EQ(Frame(), 1);
  ASSERT_EQ(Frame(), 1);
  ASSERT_EQ(window.phase, TextPhase::TimedWait);
  window.ContinueAfterPause();
  ASSERT_EQ(Frame(), 1);
  EXPECT_TRUE(Revealed(1));
}

TEST_F(MessageWindowTest, ClickIconFramesOverTheFrameBackground) {
  ASSERT_EQ(Show("A", 0), 1);
  const u32 background = FrameOnComposition();
  ASSERT_EQ(Frame(), 1);
  EXPECT_EQ(Composition(730, 530), background) << "hidden until the game shows it";
  window.iconVisible = 1;
  // After a page is shown the icon moves on the 5th update, then every 3rd.
  const int expected[] = {0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 0, 0};
  for (int frame : expected) {
    ASSERT_EQ(Frame(), 1);
    ASSERT_EQ(window.iconFrame, frame);
    EXPECT_EQ(Composition(730, 530), MaskedBlend(ToPixel(IconCell(frame)), background, 255)) << frame;
    EXPECT_EQ(Composition(740, 540), MaskedBlend(0, background, 0)) << "the strip's transparent half";
    EXPECT_EQ(Screen(730, 530), Composition(730, 530));
  }
  EXPECT_EQ(window.iconCountdown, 1);
  ASSERT_EQ(Show("B", 0), 1);
  EXPECT_EQ(window.iconVisible, 0);
  EXPECT_EQ(window.iconFrame, 0);
  EXPECT_EQ(window.iconCountdown, 4);
}

TEST_F(MessageWindowTest, PresentingWholeScreenOrTheBottomStrip) {
  ASSERT_EQ(Show("A", 0), 1);
  ASSERT_EQ(Frame(), 1);  // the first frame of a page presents everything
  const u32 before = plat::headless::PresentCount();
  Surface& comp = window.composition->slot.surface;
  comp.bits[10 * 800 + 10] = 0x00123456;   // above the strip
  comp.bits[590 * 800 + 10] = 0x00654321;  // inside it
  ASSERT_EQ(window.DrawWaitingClick(), 1);
  EXPECT_GT(plat::headless::PresentCount(), before);
  EXPECT_EQ(Screen(10, 590), 0x00654321u);
  EXPECT_EQ(Screen(10, 10), kScene) << "only (0, 528)-(800, 600) is presented";
  ASSERT_EQ(window.Redraw(), 1);  // a paint presents the whole screen
  EXPECT_EQ(Screen(10, 10), 0x00123456u);
}

TEST_F(MessageWindowTest, PhasesRedrawAndUpdateResults) {
  struct Case {
    TextPhase phase;
    int redraw;
    bool presents;
    int update;
  } cases[] = {
      {TextPhase::Idle, 1, false, 0},    {TextPhase::PageShown, 1, true, 0}, {TextPhase::Typing, 1, true, 0},
      {TextPhase::KeyWait, 1, false, 0}, {TextPhase::TimedWait, 1, true, 0}, {static_cast<TextPhase>(5), 0, false, 2},
      {static_cast<TextPhase>(-1), 0, false, 2},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Show("ABC", 10), 1);
    window.phase = c.phase;
    window.due = plat::TimeMs() + 1000;  // nothing moves on during the update
    const u32 before = plat::headless::PresentCount();
    EXPECT_EQ(window.Redraw(), c.redraw) << int(c.phase);
    EXPECT_EQ(plat::headless::PresentCount() > before, c.presents) << int(c.phase);
    EXPECT_EQ(window.Update(), c.update) << int(c.phase);
  }
  // Typing past the last node ends in the complete page and reports it.
  ASSERT_EQ(Show("A", 10), 1);
  window.step = 5;
  EXPECT_EQ(window.DrawTyping(), 0);
  EXPECT_EQ(window.phase, TextPhase::PageShown);
  // Recompose shows the page complete with the icon reset, the step kept.
  ASSERT_EQ(Show("ABC", 10), 1);
  ASSERT_EQ(Frame(), 1);
  window.iconVisible = 1;
  window.SetOpacity(20);
  ASSERT_EQ(window.Recompose(), 1);
  EXPECT_EQ(window.phase, TextPhase::PageShown);
  EXPECT_EQ(window.iconVisible, 0);
  EXPECT_EQ(window.step, 0u);
  EXPECT_TRUE(Revealed(2));
  EXPECT_EQ(Composition(400, 500), 0x0056493Cu);
  // RestorePage puts the complete page on the composition and keeps the phase.
  ASSERT_EQ(Show("ABC", 10), 1);
  ASSERT_EQ(window.RestorePage(), 1);
  EXPECT_EQ(window.phase, TextPhase::Typing);
  EXPECT_TRUE(Revealed(2));
}

TEST_F(MessageWindowTest, HistoryKeepsDeepCopiesOfEveryShownMessage) {
  EXPECT_EQ(window.CountHistory(), 0u);
  EXPECT_EQ(window.GetHistoryEntry(0), nullptr);
  MessageRecord first = Record("one", 1);
  window.speed = 0;
  ASSERT_EQ(window.ShowMessage(&first), 1);
  first.text = "changed";
  first.name.clear();
  ASSERT_EQ(Show("two", 10), 1);
  // A text that overflows the canvas fails the page, and stays in the history.
  EXPECT_EQ(Show("\\n\\n\\n\\n\\nA", 10), 0);
  ASSERT_EQ(window.CountHistory(), 3u);
  const MessageRecord& oldest = window.GetHistoryEntry(0)->record;
  EXPECT_EQ(oldest.text, "one");
  EXPECT_EQ(oldest.name, "name");
  EXPECT_EQ(oldest.readIndex, 1);
  EXPECT_EQ(oldest.character, 3);
  EXPECT_EQ(oldest.voiceArchive, "voice\\v01.pak");
  EXPECT_EQ(oldest.voiceNumber, 12);
  EXPECT_EQ(window.GetHistoryEntry(1)->record.text, "two");
  EXPECT_EQ(window.GetHistoryEntry(2)->record.text, "\\n\\n\\n\\n\\nA");
  EXPECT_EQ(window.GetHistoryEntry(3), nullptr);
  EXPECT_EQ(window.message.text, "\\n\\n\\n\\n\\nA") << "the current message is the failed one";
  EXPECT_EQ(MessageRecord::CopyFrom(nullptr, &first), 0);
  EXPECT_EQ(MessageRecord::CopyFrom(&first, nullptr), 0);
  window.ClearHistory();
  EXPECT_EQ(window.CountHistory(), 0u);

  // Release empties history and message, keeps phase, speed and opacity.
  ASSERT_EQ(Show("three", 25), 1);
  window.SetOpacity(20);
  window.Release();
  EXPECT_EQ(window.CountHistory(), 0u);
  EXPECT_TRUE(window.message.text.empty());
  EXPECT_EQ(window.message.voiceNumber, 0);
  EXPECT_EQ(window.phase, TextPhase::Typing);
  EXPECT_EQ(window.speed, 25);
  EXPECT_EQ(window.opacity, 160);
  EXPECT_EQ(graphics.FindImage(kMessageCompositionKey), nullptr);
  EXPECT_NE(graphics.FindImage(kMessageFrameKey), nullptr) << "the frame picture is the game's";
  EXPECT_EQ(window.ShowMessage(&first), 0);
}

TEST_F(MessageWindowTest, PictureGlyphsComeFromTheSheetAfterEachFontChange) {
  ASSERT_EQ(window.canvas.pictureGlyphs.size(), 2u);
  const u8* mask = window.glyphPicture->slot.surface.mask;
  EXPECT_EQ(window.canvas.pictureGlyphs[0].code, 0x819A);
  EXPECT_EQ(window.canvas.pictureGlyphs[0].pixels, mask);
  EXPECT_EQ(window.canvas.pictureGlyphs[1].code, 0x9C63);
  EXPECT_EQ(window.canvas.pictureGlyphs[1].pixels, mask + 28);
  ASSERT_EQ(window.SetFont(plat::Utf8ToCp932("ＭＳ 明朝").c_str()), 1);
  EXPECT_EQ(window.canvas.pictureGlyphs.size(), 2u);
  AttachFakeFont();
  // The star at the page's first cell: sheet alpha (4x + y) >> 4 as levels.
  ASSERT_EQ(Show(plat::Utf8ToCp932("★"), 0), 1);
  EXPECT_EQ(window.canvas.CoverageAt(20, 3), 5);
  EXPECT_EQ(window.canvas.CoverageAt(27, 27), (27 * 4 + 27) >> 4);
  EXPECT_EQ(window.canvas.CoverageAt(28, 0), 0);
  EXPECT_TRUE(font.fetched.empty());
}

class MessageWindowStart : public MessageFixture {};

TEST_F(MessageWindowStart, InitNeedsItsArgumentsTheFrameAndBothSystemPictures) {
  struct Case {
    const char* label;
    bool frame, icons, glyphs;
    u32 glyphSheetWidth;
    int result;
    size_t pictureGlyphs;
  } cases[] = {
      {"complete", true, true, true, 64, 1, 2},
      {"no frame picture", false, true, true, 64, 0, 0},
      {"no icon strip", true, false, true, 64, 0, 0},
      {"no glyph sheet", true, true, false, 64, 0, 0},
      {"a sheet narrower than its stride", true, true, true, 63, 1, 0},
      {"a wider sheet", true, true, true, 100, 1, 2},
  };
  for (const Case& c : cases) {
    window.Release();
    quickBar.Release();
    graphics.FreeAllImages();
    WriteSystemPictures(c.icons, c.glyphs, c.glyphSheetWidth);
    if (c.frame) {
      ASSERT_EQ(graphics.LoadPakImage("image\\tvn_sys.pak", 0, ImageKind::Image, kMessageFrameKey), 1);
    }
    ASSERT_EQ(quickBar.Init(hwnd, &graphics), 1);
    window.speed = 3;
    window.phase = TextPhase::KeyWait;
    ASSERT_EQ(window.Init(hwnd, &graphics, &quickBar), c.result) << c.label;
    if (c.result) {
      EXPECT_EQ(window.phase, TextPhase::Idle);
      EXPECT_EQ(window.speed, 10);
      EXPECT_EQ(window.canvas.pictureGlyphs.size(), 0u) << "the sheet is loaded after the first font";
      ASSERT_EQ(window.SetFont(nullptr), 1);
      EXPECT_EQ(window.canvas.pictureGlyphs.size(), c.pictureGlyphs) << c.label;
      EXPECT_EQ(window.page->slot.surface.width, 800);
      EXPECT_EQ(window.page->slot.surface.height, 162);
    }
  }
  EXPECT_EQ(window.Init(hwnd, nullptr, &quickBar), 0);
  EXPECT_EQ(window.Init(hwnd, &graphics, nullptr), 0);
}

}  // namespace

// A real Japanese page in IPA Gothic, written to message-page.png (in the
// test's working folder) for a person to look at.
TEST_F(MessageWindowTest, ARealJapanesePageInTheInstalledGothicFace) {
  ASSERT_EQ(window.SetFont(plat::Utf8ToCp932("ＭＳ ゴシック").c_str()), 1);
  const std::string lines[] = {"「おはよう。今日はいい天気ですね」", "漢字とかなの混じった文章を、ｶﾀｶﾅも",
                               "きちんと表示できるか確かめます。★"};
  std::string text = "\\n";  // the line break the message command puts before a narration
  for (const std::string& line : lines) text += plat::Utf8ToCp932(line) + "\\n";
  ASSERT_EQ(Show(text, 0), 1);
  const std::string png = "message-page.png";
  ASSERT_EQ(plat::WritePngBitmap(png, *window.composition->slot.surface.dc), 1);
  std::printf("message page written to %s\n", png.c_str());

  const TextCanvas& canvas = window.canvas;
  const u32 frame = FrameOnComposition();
  for (int line = 0; line < 4; ++line) {
    // Line 0 is the empty first line; the others start at 32, 64 and 96.
    const i32 top = 32 * line;
    int full = 0, partial = 0, white = 0, black = 0, right = -1;
    for (i32 y = top; y < top + 26; ++y)
      for (i32 x = 0; x < 780; ++x) {
        const u8 v = canvas.CoverageAt(x, y);
        ASSERT_LE(v, 15);
        full += v == 15;
        partial += v > 0 && v < 15;
        if (v) right = x;
        const u32 p = Composition(84 + x, 456 + y);
        white += p == kWhite;
        black += p == kBlack;
      }
    if (line == 0) {
      EXPECT_EQ(full + partial, 0);
      EXPECT_EQ(Composition(300, 460), frame);
      continue;
    }
    EXPECT_GT(full, 300) << "line " << line;
    EXPECT_GT(partial, 100) << "line " << line << ": grey edges";
    EXPECT_GT(white, 300) << "line " << line;
    EXPECT_GT(black, 100) << "line " << line << ": the shadow";
    EXPECT_LT(right, 780) << "line " << line;
  }
  // The ideographic full stop keeps to the left half of its cell.
  for (u32 i = 0; i < canvas.NodeCount(); ++i) {
    const LayoutNode* n = canvas.GetNode(i);
    if (n->kind != 0 || n->glyph.code != 0x8142) continue;
    int leftHalf = 0, rightHalf = 0;
    for (i32 y = n->glyph.y; y < n->glyph.y + 26; ++y)
      for (i32 x = n->glyph.x; x < n->glyph.x + 26; ++x)
        (x < n->glyph.x + 13 ? leftHalf : rightHalf) += canvas.CoverageAt(x, y) != 0;
    EXPECT_GT(leftHalf, 5);
    EXPECT_EQ(rightHalf, 0);
  }
  // The star comes from the glyph sheet, not from the font.
  const LayoutNode* star = canvas.GetNode(canvas.NodeCount() - 1);
  ASSERT_EQ(star->glyph.code, 0x819A);
  EXPECT_EQ(canvas.CoverageAt(star->glyph.x + 20, star->glyph.y + 3), (20 * 4 + 3) >> 4);
}
