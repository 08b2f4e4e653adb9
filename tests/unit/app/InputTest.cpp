// Input dispatch and the game operations it shares with the window procedure,
// on a game object with the headless window and clock: the 31-bit deadlines,
// the auto-play deadline, the mode-flag rules, frame coordinates in scaled
// full screen, the button-function menu and the choice payloads.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GameFolder.h"
#include "app/Game.h"
#include "graphics/DisplayScaling.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"
#include "script/ScriptCommands.h"

namespace hl = plat::headless;

namespace {

// Checks how time and input move the game between its states, with a headless clock and window
// whose values the tests set themselves. The first tests call free functions for deadlines and
// choice texts. The InputGame tests hand messages straight to OnInput, or call single operations,
// on a Game that was never initialized, and then read its fields. The timed-wait tests run small
// scripts through Update or ExecuteCommand. The clock and DisplayScaling are shared by all of
// them, so a test sets the time it needs and the fixture puts the scaling back.
constexpr u32 kWrap31 = 0x80000000u;

TEST(Deadline31, HoldsAcrossTheWrapOfBothClocks) {
  struct Case {
    const char* name;
    u32 start;
    u64 delay;
    u32 elapsed;
    bool passed;
  };
  // A deadline has passed once the remaining time is below zero, so the exact millisecond still
  // counts as waiting. In the first wrap rows the clock starts 100 ms before the wrap, and a delay
  // of 1000 gives deadline 900. The last two rows bracket the cap: it is longer than one day
  // (86400000 ms) and shorter than 0x40000000 ms, about 12 days.
  const Case cases[] = {
      {"before the deadline", 1000, 500, 499, false},
      {"on the deadline", 1000, 500, 500, false},
      {"just after", 1000, 500, 501, true},
      {"the 31-bit clock wraps before the deadline", kWrap31 - 100, 1000, 500, false},
      {"the 31-bit clock wraps, deadline reached", kWrap31 - 100, 1000, 1001, true},
      {"the 32-bit counter wraps", 0xFFFFFF00u, 1000, 999, false},
      {"the 32-bit counter wraps, deadline reached", 0xFFFFFF00u, 1000, 1001, true},
      {"a delay of 2^32 ms is capped, not wrapped to nothing", 5000, u64{1} << 32, 86400000, false},
      {"a delay beyond the cap still ends once the cap is over", 5000, u64{1} << 40, 0x40000000u, true},
  };
  for (const Case& c : cases) {
    hl::SetTime(c.start);
    const i32 deadline = Deadline31After(c.delay);
    hl::SetTime(c.start + c.elapsed);
    EXPECT_EQ(Deadline31Remaining(deadline) < 0, c.passed) << c.name;
  }
}

TEST(Deadline31, IsNeverZeroWhichMeansAtOnce) {
  // 2000 ms before the wrap plus a delay of 2000 lands exactly on 0, and the function moves it to
  // 1.
  hl::SetTime(kWrap31 - 2000);
  EXPECT_EQ(Deadline31After(2000), 1);
}

TEST(AutoPlayDeadline, SecondsFromTheTextLengthAndTheAutoSpeed) {
  struct Case {
    u8 autoSpeed;
    u32 textLength;
    i32 expected;  // with the clock at 1000 ms
    u8 speedAfter;
  };
  // The wait is 2 seconds plus one second for each full 72, 32 or 16 units of text at speeds 0, 1
  // and 2. Speed 0 with length 720 gives 1000 + 2000 + 10000 = 13000. Speed 3 gives 0, which means
  // no wait. A speed above 3 is written back to the configuration as 1 and then used as such, so
  // 255 with length 64 gives 5000.
  const Case cases[] = {
      {0, 0, 3000, 0},     {0, 71, 3000, 0},  {0, 72, 4000, 0},  {0, 720, 13000, 0},
      {1, 31, 3000, 1},    {1, 32, 4000, 1},  {1, 320, 13000, 1}, {2, 16, 4000, 2},
      {2, 15, 3000, 2},    {3, 500, 0, 3},    {4, 32, 4000, 1},  {255, 64, 5000, 1},
  };
  for (const Case& c : cases) {
    hl::SetTime(1000);
    ConfigRecord config;
    config.autoSpeed = c.autoSpeed;
    EXPECT_EQ(AutoPlayDeadline(config, c.textLength), c.expected)
        << "speed " << int(c.autoSpeed) << " length " << c.textLength;
    EXPECT_EQ(config.autoSpeed, c.speedAfter);
  }
  hl::SetTime(kWrap31 - 1024);
  ConfigRecord config;
  EXPECT_EQ(AutoPlayDeadline(config, 0), 2000 - 1024) << "wraps with the 31-bit clock";
  ConfigRecord huge;
  hl::SetTime(0);
  // The seconds for this length, turned into milliseconds, would not fit the 31-bit clock; a
  // positive result shows that the deadline did not overflow into a negative number.
  EXPECT_GT(AutoPlayDeadline(huge, 0xFFFFFFFFu), 0) << "an enormous text is capped, not wrapped";
}

TEST(SplitChoices, RunsBeforeEachBackslashZero) {
  struct Case {
    std::string bytes;
    std::vector<std::string> choices;
  };
  // The terminator is two characters, a backslash and the digit 0, not a null byte. Text after the
  // last terminator is dropped, so "yes\0no" gives one choice, while two terminators in a row give
  // two empty ones. The last literal is split after \x5C because the hex escape would otherwise
  // take in the 0 that follows.
  const Case cases[] = {
      {"yes\\0no\\0", {"yes", "no"}},
      {"yes\\0no", {"yes"}},
      {"\\0\\0", {"", ""}},
      {"", {}},
      {"\\", {}},
      {"a\\\\0b\\0", {"a\\", "b"}},
      // A trail byte 0x5C followed by '0' still ends the run: the search is byte-wise.
      {"\x83\x5C" "0x\\0", {"\x83", "x"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SplitChoices(reinterpret_cast<const u8*>(c.bytes.data()), static_cast<u32>(c.bytes.size())),
              c.choices)
        << c.bytes;
  }
}

class InputGame : public ::testing::Test {
 protected:
  void SetUp() override {
    hl::ResetWindow();
    hl::SetScreenSize(1920, 1080);
    plat::WindowSpec spec;
    // The procedure ignores its messages, so nothing reaches the game except what a test passes to
    // OnInput itself.
    spec.proc = [](plat::Window*, u32, uintptr_t, intptr_t) -> intptr_t { return 0; };
    window_ = plat::WindowCreate(spec);
    ASSERT_NE(window_, nullptr);
    game_ = std::make_unique<Game>();
    // Stands in for Initialize: OnInput does nothing unless running is set, and no script, picture
    // or settings file is loaded.
    game_->window = window_;
    game_->running = 1;
    saved_ = DisplayScaling;
  }
  void TearDown() override {
    DisplayScaling = saved_;
    // The game holds a plain pointer to the window, so it goes before the window is reset.
    game_.reset();
    hl::ResetWindow();
  }
  // The values fit an 800 x 600 frame on the 1920 x 1080 screen: 1080 / 600 = 1.8, 800 * 1.8 =
  // 1440, and (1920 - 1440) / 2 = 240 is left on either side.
  void ScaledFullScreen() {
    DisplayScaling.enabled = 1;
    DisplayScaling.scale = 1.8;
    DisplayScaling.scaledWidth = 1440;
    DisplayScaling.xOffset = 240;
    DisplayScaling.screenHeight = 1080;
    game_->graphics.displayMode = 1;
  }
  void Send(u32 message, uintptr_t wParam = 0, intptr_t lParam = 0) {
    game_->OnInput(window_, message, wParam, lParam);
  }

  plat::Window* window_ = nullptr;
  std::unique_ptr<Game> game_;
  DisplayScalingValues saved_;
};

TEST_F(InputGame, ModeFlagRules) {
  struct Case {
    const char* name;
    u32 message;
    uintptr_t wParam;
    u8 before;
    i32 skipLocked;
    i32 skipMode;
    u8 after;
  };
  constexpr u8 kAuto = ModeFlags::AutoPlay, kAll = ModeFlags::SkipAll, kRead = ModeFlags::SkipRead;
  // The lock holds back Enter and the Ctrl press, but not the mouse buttons or the Ctrl release.
  // Ctrl replaces the flags instead of adding to them, so auto play and skipping are not on
  // together.
  const Case cases[] = {
      {"left press clears", plat::WM_LBUTTONDOWN, 0, kAuto, 0, 0, 0},
      {"left press clears while locked", plat::WM_LBUTTONDOWN, 0, kAuto, 1, 0, 0},
      {"right press clears", plat::WM_RBUTTONDOWN, 0, kRead, 0, 0, 0},
      {"right release clears", plat::WM_RBUTTONUP, 0, kRead, 1, 0, 0},
      {"left release leaves them", plat::WM_LBUTTONUP, 0, kAuto, 0, 0, kAuto},
      {"Enter clears", plat::WM_KEYDOWN, plat::VK_RETURN, kAuto, 0, 0, 0},
      {"Enter leaves them while locked", plat::WM_KEYDOWN, plat::VK_RETURN, kAuto, 1, 0, kAuto},
      {"Ctrl skips read text, ending auto play", plat::WM_KEYDOWN, plat::VK_CONTROL, kAuto, 0, 0, kRead},
      {"Ctrl skips everything with skip mode 1", plat::WM_KEYDOWN, plat::VK_CONTROL, 0, 0, 1, kAll},
      {"Ctrl is refused while locked", plat::WM_KEYDOWN, plat::VK_CONTROL, kAuto, 1, 1, kAuto},
      {"Ctrl released clears", plat::WM_KEYUP, plat::VK_CONTROL, kAll, 0, 0, 0},
      {"Ctrl released clears while locked", plat::WM_KEYUP, plat::VK_CONTROL, kAuto, 1, 0, 0},
      {"Space leaves them", plat::WM_KEYDOWN, plat::VK_SPACE, kAuto, 0, 0, kAuto},
      {"a move leaves them", plat::WM_MOUSEMOVE, 0, kRead, 0, 0, kRead},
  };
  for (const Case& c : cases) {
    // One game serves the whole table, so its state, flags, lock and skip mode are set again
    // before each message.
    game_->state = GameState::Script;
    game_->modeFlags = c.before;
    game_->skipLocked = c.skipLocked;
    game_->config.skipMode = c.skipMode;
    Send(c.message, c.wParam);
    EXPECT_EQ(game_->modeFlags, c.after) << c.name;
  }
  game_->running = 0;
  game_->modeFlags = kAuto;
  Send(plat::WM_LBUTTONDOWN);
  EXPECT_EQ(game_->modeFlags, kAuto) << "nothing while the game does not run";
}

TEST_F(InputGame, RightClickActionByConfiguration) {
  struct Case {
    u8 action;
    i32 skipLocked;
    u8 after;
  };
  // Action 0 clears the flags, and action 1 replaces them with skipping unless the lock is set.
  // Actions 2 and 9 leave the flags as they were.
  const Case cases[] = {
      {0, 0, 0},
      {1, 0, ModeFlags::SkipRead},
      {1, 1, ModeFlags::AutoPlay},
      {2, 0, ModeFlags::AutoPlay},
      {9, 0, ModeFlags::AutoPlay},
  };
  for (const Case& c : cases) {
    game_->config.rightClickAction = c.action;
    game_->skipLocked = c.skipLocked;
    game_->modeFlags = ModeFlags::AutoPlay;
    game_->OnRightClick();
    EXPECT_EQ(game_->modeFlags, c.after) << "action " << int(c.action) << " locked " << c.skipLocked;
  }
}

TEST_F(InputGame, PointerPositionsInScaledFullScreenBecomeFrameCoordinates) {
  struct Case {
    i32 x, y;  // on the screen
    i32 frameX, frameY;
  };
  const Case cases[] = {
      {240, 0, 0, 0},
      {1679, 1079, 799, 599},
      {1000, 540, 422, 300},  // (1000 - 240) / 1.8 = 422.2, 540 / 1.8 = 300
      {241, 1, 0, 0},         // truncated toward zero
      {239, 17, 0, 9},        // left of the frame: -0.55 truncates to 0
      {0, 18, -133, 10},      // further left: negative, which reads as a large unsigned low word
  };
  ScaledFullScreen();
  for (const Case& c : cases) {
    const intptr_t mapped = game_->PointerToFrame(plat::WM_LBUTTONDOWN, plat::MakePointParam(c.x, c.y));
    EXPECT_EQ(plat::PointX(mapped), c.frameX) << c.x << "," << c.y;
    EXPECT_EQ(plat::PointY(mapped), c.frameY) << c.x << "," << c.y;
  }
  const intptr_t point = plat::MakePointParam(1000, 540);
  EXPECT_EQ(game_->PointerToFrame(plat::WM_MOUSEWHEEL, point), point) << "the wheel is not converted";
  EXPECT_EQ(game_->PointerToFrame(plat::WM_KEYDOWN, point), point);
  game_->graphics.displayMode = 0;
  EXPECT_EQ(game_->PointerToFrame(plat::WM_MOUSEMOVE, point), point) << "in a window nothing is converted";
  game_->graphics.displayMode = 1;
  // Conversion needs both full screen and enabled scaling; either one missing passes the point
  // through unchanged.
  DisplayScaling.enabled = 0;
  EXPECT_EQ(game_->PointerToFrame(plat::WM_MOUSEMOVE, point), point) << "nor in fixed full screen";
}

TEST_F(InputGame, FullScreenMenuBarShowsWithinTheTopTenFrameRows) {
  plat::Menu* bar = plat::MenuCreateBar();
  plat::MenuAppendItem(bar, 40010, "v");
  game_->menu = bar;
  game_->config.screenMode = 1;
  ScaledFullScreen();
  struct Step {
    i32 screenY;
    i32 shown;
  };
  // Frame row 9 is screen row 17 (17 / 1.8 = 9.4); row 10 starts at screen row 18.
  const Step steps[] = {{500, 0}, {17, 1}, {0, 1}, {18, 0}, {17, 1}, {1079, 0}};
  for (const Step& s : steps) {
    Send(plat::WM_MOUSEMOVE, 0, plat::MakePointParam(900, s.screenY));
    EXPECT_EQ(game_->menuBarShown, s.shown) << s.screenY;
    EXPECT_EQ(plat::WindowGetMenu(window_), s.shown ? bar : nullptr) << s.screenY;
  }
  game_->config.screenMode = 0;
  // Row 0 would show the bar in full screen, so the unchanged 0 is due to the screen mode in the
  // configuration.
  Send(plat::WM_MOUSEMOVE, 0, plat::MakePointParam(900, 0));
  EXPECT_EQ(game_->menuBarShown, 0) << "in a window the bar is not touched by moves";
  // The bar is taken off the window and out of the game before it is destroyed, so neither keeps a
  // pointer to a freed menu.
  plat::WindowSetMenu(window_, nullptr);
  game_->menu = nullptr;
  plat::MenuDestroy(bar);
}

TEST_F(InputGame, ButtonFunctionMenuChecksTheCurrentFunctionAndMapsTheAnswer) {
  struct Case {
    i32 current;
    u32 answer;  // queued id, 0 for dismissing
    i32 chosen;
    i32 checkedPosition;  // -1: none
  };
  // Function 0 is ticked at position 1 and function n from 1 to 10 at position n + 2. A current
  // value outside 0..10 ticks nothing but still allows a choice. Id 40050 and a dismissed menu
  // both give -1, which differs from function 0.
  const Case cases[] = {
      {0, 40052, 1, 1},   {1, 40061, 2, 3},  {2, 40053, 3, 4},  {3, 40054, 4, 5},  {4, 40055, 5, 6},
      {5, 40063, 6, 7},   {6, 40056, 7, 8},  {7, 40057, 8, 9},  {8, 40059, 9, 10}, {9, 40060, 10, 11},
      {10, 40051, 0, 12}, {10, 40050, -1, 12}, {11, 0, -1, -1}, {-1, 40055, 5, -1},
  };
  for (const Case& c : cases) {
    // The popup records pile up over the cases, so the count is compared with the one taken before
    // the call.
    const size_t before = hl::Popups().size();
    game_->modeFlags = ModeFlags::SkipRead;
    if (c.answer) hl::QueuePopupAnswer(c.answer);
    EXPECT_EQ(game_->ChooseButtonFunction(100, 560, c.current), c.chosen) << "current " << c.current;
    EXPECT_EQ(game_->modeFlags, 0);
    ASSERT_EQ(hl::Popups().size(), before + 1);
    const hl::PopupRecord& popup = hl::Popups().back();
    EXPECT_EQ(popup.at.x, 100);
    EXPECT_EQ(popup.at.y, 560);
    // Checks the whole menu and not just the expected position, so a second tick left somewhere
    // else fails too.
    for (size_t i = 0; i < popup.states.size(); ++i) {
      EXPECT_EQ((popup.states[i] & plat::kMenuChecked) != 0, static_cast<i32>(i) == c.checkedPosition)
          << "current " << c.current << " position " << i;
    }
  }
  ScaledFullScreen();
  // This goes the opposite way to PointerToFrame: the caller gives frame coordinates, and the
  // popup needs screen coordinates.
  game_->ChooseButtonFunction(100, 560, 0);
  EXPECT_EQ(hl::Popups().back().at.x, 420) << "100 * 1.8 + 240";
  EXPECT_EQ(hl::Popups().back().at.y, 1008) << "560 * 1.8";
}

TEST_F(InputGame, WaitsEndByInputAndTheSkipLockGuardsOnlyTheTimedWait) {
  struct Case {
    GameState state;
    u32 message;
    uintptr_t wParam;
    i32 skipLocked;
    GameState after;
  };
  // A click wait ends on a left press, Enter, Space or Ctrl, even while locked. The timed wait
  // ends early on the same kind of press, but the lock keeps it running.
  const Case cases[] = {
      {GameState::ClickWait, plat::WM_LBUTTONDOWN, 0, 0, GameState::Script},
      {GameState::ClickWait, plat::WM_KEYDOWN, plat::VK_RETURN, 0, GameState::Script},
      {GameState::ClickWait, plat::WM_KEYDOWN, plat::VK_SPACE, 1, GameState::Script},
      {GameState::ClickWait, plat::WM_KEYDOWN, plat::VK_CONTROL, 1, GameState::Script},
      {GameState::ClickWait, plat::WM_RBUTTONDOWN, 0, 0, GameState::ClickWait},
      {GameState::ClickWait, plat::WM_LBUTTONUP, 0, 0, GameState::ClickWait},
      {GameState::ClickWait, plat::WM_KEYDOWN, plat::VK_ESCAPE, 0, GameState::ClickWait},
      {GameState::Wait, plat::WM_LBUTTONDOWN, 0, 0, GameState::Script},
      {GameState::Wait, plat::WM_KEYDOWN, plat::VK_SPACE, 0, GameState::Script},
      {GameState::Wait, plat::WM_LBUTTONDOWN, 0, 1, GameState::Wait},
      {GameState::Wait, plat::WM_KEYDOWN, plat::VK_RETURN, 1, GameState::Wait},
      {GameState::Wait, plat::WM_MOUSEWHEEL, plat::MakeWheelParam(-120, 0), 0, GameState::Wait},
  };
  for (const Case& c : cases) {
    game_->state = c.state;
    game_->skipLocked = c.skipLocked;
    Send(c.message, c.wParam);
    EXPECT_EQ(game_->state, c.after) << "state " << int(c.state) << " message " << c.message << " key "
                                     << c.wParam << " locked " << c.skipLocked;
  }
}

TEST_F(InputGame, ScreenModeIsRefusedInTheBacklogAndWhenAlreadySet) {
  game_->config.screenMode = 0;
  game_->state = GameState::Backlog;
  // A refusal also returns 1, so a caller cannot tell from the result whether the mode changed;
  // the configuration shows it.
  EXPECT_EQ(game_->SetScreenMode(1), 1);
  EXPECT_EQ(game_->config.screenMode, 0);
  game_->state = GameState::Text;
  EXPECT_EQ(game_->SetScreenMode(0), 1);
  EXPECT_EQ(game_->config.screenMode, 0);
}

// A timed wait set just before the 31-bit clock wraps ends after its time, not
// at once and not weeks later.
TEST(TimedWait, EndsOnTimeAcrossTheClockWrap) {
  GameFolder folder;
  // The first command is a timed wait of 1000 ms. The Calc after it leaves a mark in L[0] that
  // proves the script went on, and the closing click wait stops it there.
  ASSERT_EQ(folder.WriteScripts("script \"init.spt\"\nWait 1 1000\nCalc L[0] = 1\nWait 0 0\n"), "");
  Game game;
  ASSERT_EQ(game.StartScript("init.spt"), 1);
  game.running = 1;
  hl::SetTime(kWrap31 - 300);
  ASSERT_EQ(game.Update(), 1);
  ASSERT_EQ(game.state, GameState::Wait);
  // The clock starts 300 ms before the wrap, so the deadline is 700 and the second step crosses
  // the wrap. After 999 ms one millisecond is left; the 2 ms added later pass the deadline by one,
  // as an exact hit would still wait.
  const u32 steps[] = {100, 400, 400, 99};  // 999 ms: still waiting
  for (u32 ms : steps) {
    hl::AdvanceTime(ms);
    ASSERT_EQ(game.Update(), 1);
    EXPECT_EQ(game.state, GameState::Wait) << "clock " << plat::TimeMs();
  }
  hl::AdvanceTime(2);
  // This update just ends the wait and returns to the script state; the next one runs Calc and
  // stops at the click wait.
  ASSERT_EQ(game.Update(), 1);
  EXPECT_EQ(game.state, GameState::Script);
  ASSERT_EQ(game.Update(), 1);
  EXPECT_EQ(game.localFlags[0], 1);
  EXPECT_EQ(game.state, GameState::ClickWait);
}

}  // namespace

namespace {

TEST(TimedWait, AnUnknownModeFailsUnlessSkippingPassesEveryWait) {
  GameFolder folder;
  ASSERT_EQ(folder.WriteScripts("script \"init.spt\"\nWait 2 100\nWait 0 0\nWait 1 100\nWait 0 0\n"), "");
  Game game;
  ASSERT_EQ(game.StartScript("init.spt"), 1);
  // The failed command does not move the script position, so the loop below starts with the same
  // mode 2 wait.
  EXPECT_EQ(game.ExecuteCommand(), 0) << "mode 2 is no wait";
  // With skipping on, the four waits succeed without changing the state, whatever their mode, and
  // the position goes from 0 to 4.
  game.modeFlags = ModeFlags::SkipRead;
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(game.ExecuteCommand(), 1) << i;
    EXPECT_EQ(game.state, GameState::Script) << i;
  }
  EXPECT_EQ(game.ScriptPosition(), 4);
}

}  // namespace
