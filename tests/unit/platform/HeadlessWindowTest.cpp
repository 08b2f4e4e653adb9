// The window half of the platform layer through the headless backend: the
// queue and its order, paint requests, synchronous re-entrant sends, pointer
// and key messages, menus chosen by id, message boxes answered from a script,
// display modes and the quit signals.
#include <csignal>

#include "WindowFixture.h"
#include "platform/Codepage.h"
#include "platform/Display.h"

namespace {

namespace hl = plat::headless;
using plat::Message;

// The tests use what the WindowFixture base supplies: `window`, the `seen` record of procedure
// calls, the `react` hook, and the Drain and Numbers helpers.
class HeadlessWindow : public WindowFixture {};

// A paint request is a flag on the window, not a queue entry. The first InvalidateWindow comes
// before everything else, yet its paint is delivered last, and the second call merges into it.
TEST_F(HeadlessWindow, MessagesComeInArrivalOrderAndOnePaintWhenNothingElseWaits) {
  plat::InvalidateWindow(window);
  plat::PostMessage(window, plat::WM_COMMAND, 5, 0);
  hl::InjectKey(plat::VK_SPACE, true);
  plat::InvalidateWindow(window);
  plat::PostQuit(3);
  plat::PostMessage(window, plat::WM_COMMAND, 6, 0);
  // Draining goes on past WM_QUIT, because command 6 was posted after the quit and must still be
  // taken behind it.
  std::vector<Message> taken = Drain();
  ASSERT_EQ(Numbers(taken), (std::vector<u32>{plat::WM_COMMAND, plat::WM_KEYDOWN, plat::WM_QUIT, plat::WM_COMMAND,
                                              plat::WM_PAINT}));
  EXPECT_EQ(taken[2].wParam, 3u) << "the exit code";
  // The quit message is taken but never handed to the procedure.
  for (const Seen& s : seen) EXPECT_NE(s.message, plat::WM_QUIT);
  EXPECT_TRUE(Drain().empty()) << "a paint is delivered once";
}

// Command 1 sends command 2 from inside its own handler. The inner send returns 5 at once, so the
// outer one returns 10 + 5 = 15.
TEST_F(HeadlessWindow, SendMessageRunsTheProcedureAtOnceAndReEntrantly) {
  react = [](plat::Window* w, u32 m, uintptr_t wp, intptr_t) -> intptr_t {
    if (m == plat::WM_COMMAND && wp == 1) return 10 + plat::SendMessage(w, plat::WM_COMMAND, 2, 0);
    if (m == plat::WM_COMMAND && wp == 2) return 5;
    return 0;
  };
  EXPECT_EQ(plat::SendMessage(window, plat::WM_COMMAND, 1, 0), 15);
  ASSERT_EQ(seen.size(), 2u);
  // The outer command comes first in `seen` although it finishes last, so calls are recorded on
  // entry, before `react` runs.
  EXPECT_EQ(seen[0].depth, 0);
  EXPECT_EQ(seen[1].depth, 1) << "the inner command ran inside the outer one";
  EXPECT_TRUE(Drain().empty()) << "nothing was queued";
}

// The steps run in order on one window, and the pressed buttons carry over. The left press at
// 799,599 is still held during the captured move, which is why that move reports MK_LBUTTON, and
// the following release clears it.
TEST_F(HeadlessWindow, PointerMessagesPackFrameCoordinatesAndFollowTheCapture) {
  struct Step {
    u32 message;
    i32 x, y;
    bool capture;      // the window holds the capture when it happens
    bool queued;       // a message reaches the queue
    u32 buttons;       // MK_* bits of wParam when queued
  };
  const Step steps[] = {
      {plat::WM_MOUSEMOVE, 10, 20, false, true, 0},
      {plat::WM_MOUSEMOVE, -5, 20, false, false, 0},  // outside, no capture: dropped
      {plat::WM_LBUTTONDOWN, 900, 20, false, false, 0},  // presses outside never count
      {plat::WM_LBUTTONDOWN, 799, 599, false, true, plat::MK_LBUTTON},
      {plat::WM_MOUSEMOVE, -5, 700, true, true, plat::MK_LBUTTON},  // captured: outside too
      {plat::WM_LBUTTONUP, -7, -9, true, true, 0},
      {plat::WM_RBUTTONDOWN, 1, 2, false, true, plat::MK_RBUTTON},
  };
  for (const Step& s : steps) {
    // The capture is set or released before each step, so no step depends on what the previous one
    // left behind.
    if (s.capture) {
      plat::SetCapture(window);
    } else {
      plat::ReleaseCapture();
    }
    hl::InjectMouse(s.message, s.x, s.y);
    std::vector<Message> taken = Drain();
    // The size must be asserted before taken[0] is read; a dropped step leaves the vector empty.
    ASSERT_EQ(taken.size(), s.queued ? 1u : 0u) << s.message << " at " << s.x << "," << s.y;
    if (!s.queued) continue;
    EXPECT_EQ(taken[0].message, s.message);
    // PointX has to sign-extend the low word: x = -5 is packed as 0xFFFB and must read back as -5,
    // not 65531.
    EXPECT_EQ(plat::PointX(taken[0].lParam), s.x);
    EXPECT_EQ(plat::PointY(taken[0].lParam), s.y);
    EXPECT_EQ(u32(taken[0].lParam) & 0xFFFFu, u32(u16(s.x))) << "x in the low word";
    // Only the two button bits are compared, so other flags in wParam cannot fail the step.
    EXPECT_EQ(taken[0].wParam & (plat::MK_LBUTTON | plat::MK_RBUTTON), s.buttons);
  }
  // The last step injected the pointer at 1,2, so the position follows the latest event and not
  // the captured ones outside.
  EXPECT_EQ(plat::GetPointerPos(window).x, 1);
  // A warp moves the pointer and queues the move it causes.
  plat::ReleaseCapture();
  plat::WarpPointer(window, Point{300, 200});
  std::vector<Message> warped = Drain();
  ASSERT_EQ(Numbers(warped), (std::vector<u32>{plat::WM_MOUSEMOVE}));
  EXPECT_EQ(plat::PointX(warped[0].lParam), 300);
}

// One injection of each kind is queued before anything is drained, so the indices into `t` below
// depend on this exact order.
TEST_F(HeadlessWindow, KeysWheelAndClose) {
  hl::InjectKey(plat::VK_CONTROL, true);
  hl::InjectKey(plat::VK_CONTROL, true);  // held: an auto-repeat
  hl::InjectKey(plat::VK_CONTROL, false);
  // One stroke gives both the press and the release. With the Alt flag both arrive as the SYS
  // variants, at indices 3 and 4.
  hl::InjectKeyStroke(plat::VK_RETURN, true);
  hl::InjectWheel(-2 * plat::WHEEL_DELTA);
  hl::InjectClose();
  // Draining also hands each message except WM_QUIT to the procedure, so WM_CLOSE has already been
  // acted on when the window is checked below.
  std::vector<Message> t = Drain();
  ASSERT_EQ(Numbers(t), (std::vector<u32>{plat::WM_KEYDOWN, plat::WM_KEYDOWN, plat::WM_KEYUP, plat::WM_SYSKEYDOWN,
                                          plat::WM_SYSKEYUP, plat::WM_MOUSEWHEEL, plat::WM_CLOSE}));
  EXPECT_EQ(t[0].lParam & plat::kKeyWasDown, 0);
  EXPECT_NE(t[1].lParam & plat::kKeyWasDown, 0) << "the repeat says the key was down";
  EXPECT_NE(t[2].lParam & plat::kKeyReleased, 0);
  EXPECT_EQ(t[3].wParam, plat::VK_RETURN);
  EXPECT_NE(t[3].lParam & plat::kKeyAltDown, 0);
  // Two notches towards the user: -2 * 120 = -240, so the delta must be read as a signed value.
  EXPECT_EQ(plat::WheelDelta(t[5].wParam), -240);
  // The default procedure closes the window: WM_DESTROY comes once, the
  // handle stays safe and refuses everything.
  EXPECT_FALSE(plat::WindowIsAlive(window));
  int destroys = 0;
  for (const Seen& s : seen) destroys += s.message == plat::WM_DESTROY;
  EXPECT_EQ(destroys, 1);
  EXPECT_EQ(plat::SendMessage(window, plat::WM_COMMAND, 1, 0), 0);
  EXPECT_EQ(plat::PostMessage(window, plat::WM_COMMAND, 1, 0), 0);
  // Destroying the window a second time must do nothing. The empty queue covers this call and the
  // refused post above it.
  plat::WindowDestroy(window);
  EXPECT_TRUE(Drain().empty());
}

// The bar holds the popup at position 0 and item 200 at position 1. An id is found at either
// level, but a grey popup also blocks the enabled items inside it.
TEST_F(HeadlessWindow, MenuCommandsCanBeChosenOnlyWhereAUserCouldChooseThem) {
  plat::Menu* bar = plat::MenuCreateBar();
  plat::Menu* popup = plat::MenuCreatePopup();
  plat::MenuAppendItem(popup, 100, "a");
  plat::MenuAppendSeparator(popup);
  plat::MenuAppendItem(popup, 101, "b");
  plat::MenuAppendPopup(bar, "menu", popup);
  plat::MenuAppendItem(bar, 200, "c");
  struct Case {
    const char* name;
    // Positions count the separator too: in the popup, 100 is at 0, the separator at 1 and 101 at
    // 2.
    i32 barItem, popupItem;  // positions to grey (-1: none)
    u32 id;
    int chosen;
  };
  const Case cases[] = {
      {"top-level item", -1, -1, 200, 1},   {"item in a popup", -1, -1, 101, 1},
      {"no such id", -1, -1, 300, 0},       {"greyed item", -1, 2, 101, 0},
      {"other item of it", -1, 2, 100, 1},  {"greyed popup", 0, -1, 100, 0},
      {"greyed top-level", 1, -1, 200, 0},
  };
  for (const Case& c : cases) {
    // Every position is set again for each case, because item states stay on the menu and a grey
    // item would otherwise leak into the next case.
    for (i32 p = 0; p < 2; ++p) plat::MenuSetItemState(bar, p, p == c.barItem ? plat::kMenuGrayed : plat::kMenuEnabled);
    for (i32 p = 0; p < 3; ++p)
      plat::MenuSetItemState(popup, p, p == c.popupItem ? plat::kMenuGrayed : plat::kMenuEnabled);
    // The bar is still attached from the previous case, so it is taken off first to show that an
    // existing id cannot be chosen without it.
    plat::WindowSetMenu(window, nullptr);
    EXPECT_EQ(hl::ChooseMenuCommand(c.id), 0) << c.name << ": no bar attached";
    plat::WindowSetMenu(window, bar);
    EXPECT_EQ(hl::ChooseMenuCommand(c.id), c.chosen) << c.name;
    std::vector<Message> t = Drain();
    // `chosen` is also the number of messages expected. A refused choice queues nothing, and
    // neither does the attempt without a bar.
    ASSERT_EQ(t.size(), size_t(c.chosen)) << c.name;
    if (c.chosen) {
      EXPECT_EQ(plat::CommandId(t[0].wParam), c.id) << c.name;
    }
  }
  EXPECT_EQ(plat::MenuSetItemState(popup, 7, plat::kMenuGrayed), 0) << "no item there";
  // Grey and checked are separate bits, so both must survive being set together.
  plat::MenuSetItemState(popup, 0, plat::kMenuGrayed | plat::kMenuChecked);
  EXPECT_EQ(plat::MenuGetItemState(popup, 0), plat::kMenuGrayed | plat::kMenuChecked);
  plat::MenuDestroy(bar);
  EXPECT_EQ(plat::WindowGetMenu(window), nullptr) << "a destroyed bar is detached first";
}

// Each box takes one queued answer, and an answer without a matching button is turned into one the
// box does have.
TEST_F(HeadlessWindow, MessageBoxesAreRecordedAndAnsweredToFitTheirButtons) {
  using B = plat::MessageBoxButtons;
  struct Case {
    B buttons;
    int answer;  // queued
    int result;
  };
  // An answer that fits is returned unchanged. Otherwise the result is a button of that box: No on
  // an Ok box gives Ok, Cancel on YesNo gives No, and on OkCancel Yes gives Ok and No gives
  // Cancel.
  const Case cases[] = {
      {B::Ok, plat::kBoxNo, plat::kBoxOk},           {B::YesNo, plat::kBoxYes, plat::kBoxYes},
      {B::YesNo, plat::kBoxCancel, plat::kBoxNo},    {B::OkCancel, plat::kBoxYes, plat::kBoxOk},
      {B::OkCancel, plat::kBoxNo, plat::kBoxCancel}, {B::YesNoCancel, plat::kBoxNo, plat::kBoxNo},
      {B::YesNoCancel, plat::kBoxCancel, plat::kBoxCancel},
  };
  // All answers are queued before the first box opens, so the boxes below must be shown in the
  // same order as the cases.
  for (const Case& c : cases) hl::QueueAnswer(c.answer);
  std::vector<std::string> heard;
  hl::SetMessageBoxListener([&](const hl::MessageBoxRecord& r) { heard.push_back(r.caption + ":" + r.text); });
  // The text is passed in as CP932 bytes, while the record and the listener are compared with
  // UTF-8 literals, so the conversion happens inside MessageBox.
  const std::string text = plat::Utf8ToCp932("初期化エラー");
  for (const Case& c : cases) EXPECT_EQ(plat::MessageBox(window, text.c_str(), "Tovarine", c.buttons), c.result);
  // Without queued answers the default answers.
  hl::SetDefaultAnswer(plat::kBoxNo);
  // The queue is empty by now, so the default is used. The box also works without an owner window.
  EXPECT_EQ(plat::MessageBox(nullptr, "x", "y", B::YesNo), plat::kBoxNo);
  // The listener holds a reference to the local `heard`, so it must be removed before this test
  // returns.
  hl::SetMessageBoxListener(nullptr);
  ASSERT_EQ(hl::MessageBoxes().size(), std::size(cases) + 1);
  EXPECT_EQ(hl::MessageBoxes()[0].text, "初期化エラー") << "recorded as UTF-8";
  EXPECT_EQ(heard.size(), std::size(cases) + 1);
  EXPECT_EQ(heard[0], "Tovarine:初期化エラー");
  EXPECT_TRUE(Drain().empty()) << "a box queues nothing and never blocks";
}

TEST_F(HeadlessWindow, DisplayModesAsTheGameSeesThem) {
  hl::SetScreenSize(1280, 1024);
  struct Case {
    plat::DisplayMode mode;
    i32 screenW, screenH, clientW, clientH;
  };
  // Fixed800x600 changes the screen itself, and the Windowed row shows the 1280x1024 size coming
  // back. Windowed has to stay last, since the centring check below relies on that mode.
  const Case cases[] = {
      {plat::DisplayMode::ScaledFull, 1280, 1024, 1280, 1024},
      {plat::DisplayMode::Fixed800x600, 800, 600, 800, 600},
      {plat::DisplayMode::Windowed, 1280, 1024, 800, 600},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(plat::SetDisplayMode(window, c.mode), 1);
    EXPECT_EQ(plat::GetDisplayMode(window), c.mode);
    EXPECT_EQ(plat::ScreenWidth(window), c.screenW);
    EXPECT_EQ(plat::ScreenHeight(window), c.screenH);
    EXPECT_EQ(plat::ClientWidth(window), c.clientW);
    EXPECT_EQ(plat::ClientHeight(window), c.clientH);
    // Draining here also empties the queue, so the paint of one switch is not counted for the
    // next.
    EXPECT_EQ(Numbers(Drain()), (std::vector<u32>{plat::WM_PAINT})) << "a switch asks for a paint";
  }
  // The framed window is centred on the screen.
  const Point origin = plat::ClientToScreen(window, Point{0, 0});
  // Half of the space left over on each axis: (1280 - 800) / 2 = 240 and (1024 - 600) / 2 = 212.
  EXPECT_EQ(origin.x, 240);
  EXPECT_EQ(origin.y, 212);
  EXPECT_EQ(plat::ScreenToClient(window, origin).x, 0);
  plat::WindowDestroy(window);
  EXPECT_EQ(plat::SetDisplayMode(window, plat::DisplayMode::ScaledFull), 0);
}

TEST_F(HeadlessWindow, QuitSignalsBecomeTheQuitMessage) {
  hl::CatchQuitSignals();
  for (int sig : {SIGINT, SIGTERM}) {
    // raise returns only after the handler has run, so the quit message is already waiting when
    // the queue is drained.
    std::raise(sig);
    std::vector<Message> t = Drain();
    ASSERT_EQ(Numbers(t), (std::vector<u32>{plat::WM_QUIT})) << sig;
    EXPECT_EQ(t[0].wParam, 0u);
  }
  // The default actions are put back so that later tests in this process can again be stopped by
  // these signals.
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
}

}  // namespace
