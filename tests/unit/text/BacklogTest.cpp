// The backlog: the text walk that turns a message into its shown lines, the
// hit test's edges, the game's entry with an empty history, the 32-bit thumb
// position over a long history and the box of a failing return.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "SystemPictures.h"
#include "app/Game.h"
#include "app/GameBacklog.h"
#include "app/GameMain.h"
#include "platform/Codepage.h"
#include "platform/ScrollBar.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessScrollBar.h"
#include "platform/headless/HeadlessWindow.h"
#include "text/Backlog.h"

namespace {

namespace hl = plat::headless;
using Lines = std::vector<std::string>;

// Two parts are tested without a game: Backlog::TextLines, which turns message bytes into display
// lines, and Backlog::HitTest, which maps a point to an entry or the return button. The rest
// drives the shared game through window messages, as a player would, and reads the outcome from
// its state, its state stack, the backlog screen and the headless scroll bar. Text is given in
// CP932, since the walk works on bytes and has to keep two-byte characters whole.
std::string Sjis(const char* utf8) { return plat::Utf8ToCp932(utf8); }

TEST(BacklogText, TheWalkDropsEscapesAndPictureGlyphsAndBreaksLines) {
  const std::string a = Sjis("あ"), i = Sjis("い");
  struct Case {
    const char* what;
    std::string text;
    Lines lines;
  };
  // "\\n" here is the two-character escape, while "\r\n" is two real bytes; both break the line.
  // The glyph row is split into pieces because a hex escape would otherwise swallow the letter
  // after it. Texts with a zero byte need an explicit length, or the string would end before the
  // zero and the case would test nothing.
  const Case cases[] = {
      {"plain", "abc", {"abc"}},
      {"a leading line break starts on line 1", "\r\n" + a, {"", a}},
      {"the escape \\n", "a\\nb", {"a", "b"}},
      {"a wait and a \\k between characters", "\\w<300>" + a + "\\k" + i, {a + i}},
      {"speed, pause and size escapes", "a\\p<10>b\\s<40>c\\c<ff>d", {"abcd"}},
      {"an escape without its '>' runs to the end", "ab\\c<ff0000", {"ab"}},
      {"the picture glyphs",
       "a\x81\x9A"
       "b\x9C\x63"
       "c",
       {"abc"}},
      {"a lone CR or LF is an ordinary byte", "a\rb\nc", {"a\rb\nc"}},
      {"another backslash stays", "a\\\\b\\x", {"a\\\\b\\x"}},
      {"the text ends at a zero byte", std::string("ab\0cd", 5), {"ab"}},
      // A lead byte at the end has no trail byte: it is dropped and the walk
      // stops (it never takes the terminator as its trail).
      {"a lead byte at the end", "ab\x82", {"ab"}},
      {"a lead byte before a zero byte", std::string("ab\x82\0c", 5), {"ab"}},
      {"a lead byte takes a CR as its trail", "a\x82\r\nb", {"a\x82\r\nb"}},
      {"empty", "", {""}},
  };
  // In the row where a lead byte meets a CR, 0x82 takes the CR as its second byte. The LF is then
  // alone, which is an ordinary byte, so no line break comes of it.
  for (const Case& c : cases) EXPECT_EQ(Backlog::TextLines(c.text), c.lines) << c.what;
}

// At most 255 bytes a line: the line is cut at the first character that does
// not fit whole (a pair is never split) and nothing after it on that line is
// kept; the next line starts empty.
TEST(BacklogText, ALineIsCutAtTheFirstCharacterPastTwoHundredFiftyFiveBytes) {
  const std::string a = Sjis("あ");
  auto x = [](size_t n) { return std::string(n, 'x'); };
  // 127 pairs are 254 bytes: a single byte still fits as number 255, but another pair would end on
  // 256.
  std::string pairs127;
  for (int k = 0; k < 127; ++k) pairs127 += a;
  struct Case {
    const char* what;
    std::string text;
    Lines lines;
  };
  const Case cases[] = {
      {"254 singles", x(254), {x(254)}},
      {"255 singles", x(255), {x(255)}},
      {"256 singles", x(256), {x(255)}},
      {"a single byte after 254", x(254) + "y", {x(254) + "y"}},
      {"a single byte after 255", x(255) + "y", {x(255)}},
      {"a pair ending on byte 254", x(252) + a, {x(252) + a}},
      {"a pair ending on byte 255", x(253) + a, {x(253) + a}},
      {"a pair ending on byte 256", x(254) + a, {x(254)}},
      {"a single byte after a pair that did not fit", x(254) + a + "y", {x(254)}},
      {"pairs after a pair that did not fit", x(254) + a + a, {x(254)}},
      {"127 pairs and a single byte", pairs127 + "y", {pairs127 + "y"}},
      {"127 pairs and a pair", pairs127 + a + "y", {pairs127}},
      {"the next line after a CR LF starts empty", x(300) + "\r\nb", {x(255), "b"}},
      {"the next line after \\n starts empty", x(254) + a + "y\\nb", {x(254), "b"}},
  };
  // For 254 singles, a pair and "y", the pair would end on byte 256 and closes the line at 254.
  // The "y" is dropped too, although it would have fitted as byte 255; only a line break starts
  // keeping text again.
  for (const Case& c : cases) EXPECT_EQ(Backlog::TextLines(c.text), c.lines) << c.what;
}

TEST(BacklogHit, BandsTakeTheWholeWidthBeforeTheReturnButton) {
  struct Case {
    i32 x, y, hit;
  };
  // The rows fit five bands of 100 pixels from y = 32, with both ends included and a shared row
  // going to the upper band: 132 ends band 0 and would start band 1, and gives 0. The button, hit
  // 5, takes x 656 to 752 and y up to 584, ends included; one pixel outside gives -1.
  const Case cases[] = {
      {400, 31, -1}, {400, 32, 0},  {0, 132, 0},   {799, 133, 1},  {400, 532, 4},  {400, 533, -1},
      {700, 500, 4}, {656, 544, 5}, {752, 584, 5}, {655, 560, -1}, {753, 560, -1}, {700, 585, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(Backlog::HitTest(c.x, c.y), c.hit) << c.x << "," << c.y;
}

class BacklogGame : public ::testing::Test {
 public:
  void SetUp() override {
    // The headless window and its message boxes are shared by the process, so they are reset
    // before and after each test.
    hl::ResetWindow();
    hl::SetTime(5000);
    folder = std::make_unique<GameFolder>();
    folder->MakeFolder("image");
    // Pictures and script go into the folder before Initialize, which is asserted to succeed with
    // them in place.
    ASSERT_EQ(WriteSystemPictures(folder->Path("image/tvn_sys.pak")), 1);
    ASSERT_EQ(folder->WriteScripts("script \"init.spt\"\nWait 0 0\n"), "");
    plat::WindowSpec spec;
    spec.proc = MainWindowProc;
    window = plat::WindowCreate(spec);
    ASSERT_EQ(game.Initialize(window), kInitOk);
    // Puts the game straight into a shown text page instead of playing a script up to it; the
    // backlog is opened from this state.
    game.state = GameState::Text;
    game.messageWindow.phase = TextPhase::PageShown;
  }
  void TearDown() override {
    // The game object outlives the fixture, so it is shut down here, while its folder still
    // exists; otherwise its state would reach the next test.
    game.Shutdown();
    hl::ResetWindow();
    folder.reset();
  }
  void AddHistory(u32 count) {
    MessageRecord r;
    r.text = "m";
    r.voiceNumber = -1;
    for (u32 n = 0; n < count; ++n) ASSERT_EQ(game.messageWindow.AppendHistory(&r), 1);
  }
  // The backlog the game opens as its screen.
  Backlog& TheBacklog() { return static_cast<GameBacklog&>(*game.ScreenOf(GameState::Backlog)).backlog; }
  intptr_t Send(u32 message, uintptr_t wParam, intptr_t lParam = 0) {
    return plat::SendMessage(window, message, wParam, lParam);
  }

  Game& game = TheGame();  // the one the window procedure drives
  plat::Window* window = nullptr;
  std::unique_ptr<GameFolder> folder;
};

TEST_F(BacklogGame, AnEmptyHistoryOpensNothingAndPushesNothing) {
  struct Case {
    const char* how;
    // A plain function pointer: the lambdas in the table capture nothing and get the fixture as
    // their argument.
    void (*open)(BacklogGame&);
  };
  const Case cases[] = {
      {"the wheel", [](BacklogGame& t) { t.Send(plat::WM_MOUSEWHEEL, plat::MakeWheelParam(plat::WHEEL_DELTA, 0)); }},
      {"Page Up", [](BacklogGame& t) { t.Send(plat::WM_KEYDOWN, plat::VK_PRIOR, 1); }},
      {"the menu command", [](BacklogGame& t) { t.Send(plat::WM_COMMAND, 40064); }},
      {"the call", [](BacklogGame& t) { EXPECT_EQ(t.game.OpenBacklog(), 1); }},
  };
  // All four ways share one game, so each also shows that the one before it left nothing open.
  // OpenBacklog itself returns 1 on an empty history: having nothing to show is not a failure.
  for (const Case& c : cases) {
    c.open(*this);
    EXPECT_EQ(game.state, GameState::Text) << c.how;
    EXPECT_TRUE(game.stateStack.empty()) << c.how;
    EXPECT_EQ(hl::CurrentScrollBar(), nullptr) << c.how;
    EXPECT_EQ(TheBacklog().screen, nullptr) << c.how;
  }
  // With one entry the same wheel opens it.
  AddHistory(1);
  Send(plat::WM_MOUSEWHEEL, plat::MakeWheelParam(plat::WHEEL_DELTA, 0));
  EXPECT_EQ(game.state, GameState::Backlog);
  // The text state is kept on the stack while the backlog is shown, which is what a later return
  // goes back to.
  EXPECT_EQ(game.stateStack.size(), 1u);
  EXPECT_NE(hl::CurrentScrollBar(), nullptr);
}

TEST_F(BacklogGame, TheThumbPositionCarriesAllThirtyTwoBits) {
  // More entries than 16 bits can number.
  AddHistory(70005);
  ASSERT_EQ(game.OpenBacklog(), 1);
  // A page shows five entries and opens at the newest: 70005 - 5 = 70000.
  EXPECT_EQ(TheBacklog().top, 70000);
  Send(plat::WM_VSCROLL, plat::MakeScrollParam(plat::SB_TOP));
  EXPECT_EQ(TheBacklog().top, 0);
  // Cleared so that a 1 seen later can only come from the thumb message.
  TheBacklog().rerender = 0;
  ASSERT_EQ(hl::InjectScroll(plat::SB_THUMBPOSITION, 69999), 1);
  plat::Message m;
  while (plat::PeekMessage(&m)) plat::DispatchMessage(m);
  // With 16 bits the position would arrive as 69999 - 65536 = 4463. The injected scroll takes
  // effect only once the message loop has dispatched it.
  EXPECT_EQ(TheBacklog().top, 69999);
  EXPECT_EQ(TheBacklog().rerender, 1) << "the new page is rendered";
  ASSERT_NE(hl::CurrentScrollBar(), nullptr);
  EXPECT_EQ(hl::CurrentScrollBar()->range.position, 69999);
  // The range ends at the index of the last entry, 70005 - 1, not at the last full page.
  EXPECT_EQ(hl::CurrentScrollBar()->range.maximum, 70004);
  // Update does the pending render and clears the flag.
  EXPECT_EQ(game.ScreenOf(GameState::Backlog)->Update(), 1);
  EXPECT_EQ(TheBacklog().rerender, 0);
}

TEST_F(BacklogGame, AReturnThatCannotReloadTheScriptShowsItsBoxAndStays) {
  AddHistory(3);
  ASSERT_EQ(game.OpenBacklog(), 1);
  ASSERT_EQ(game.state, GameState::Backlog);
  // The script archive is gone: the stack's frame cannot be restored.
  std::filesystem::remove(folder->Path("tvn_spt.dat"));
  // The archive is removed only after the backlog has opened, so the failure falls on the way back
  // and not on the way in.
  const size_t boxes = hl::MessageBoxes().size();
  Send(plat::WM_RBUTTONDOWN, 0);
  // An ASSERT, since back() below needs the box to exist.
  ASSERT_EQ(hl::MessageBoxes().size(), boxes + 1);
  // Searches for the sentence inside the text, so the box may say more than that.
  EXPECT_NE(hl::MessageBoxes().back().text.find("バックログからの復帰に失敗しました"), std::string::npos)
      << hl::MessageBoxes().back().text;
  // A failed return changes neither the state nor the screen, so the player is not left between
  // the two.
  EXPECT_EQ(game.state, GameState::Backlog);
  EXPECT_NE(TheBacklog().screen, nullptr) << "the screen stays open";
}

}  // namespace
