/*
 * Takes the program from start to exit and paces its frames. GameMain takes the instance lock,
 * reads the settings, creates the window, works out the scaling and initializes the game, in that
 * order; a refused lock, a missing window or a failed start ends the run with 0 and its reason in
 * the caller's report. After that, control stays in RunFrameLoop until it returns an exit code,
 * and the game is shut down last.
 */
#include "app/GameMain.h"

#include <string>
#include <vector>

#include "app/AspectSettings.h"
#include "app/Game.h"
#include "app/MessageBox.h"
#include "graphics/DisplayScaling.h"
#include "platform/Codepage.h"
#include "platform/Display.h"
#include "platform/Instance.h"
#include "platform/Time.h"
#include "platform/Window.h"
#include "resources/AppIcon.h"

namespace {

constexpr const char* kProgramTitle = "Tovarine";

void ShowInitError(plat::Window* window, int initResult) {
  ShowMessageBox(window, plat::Utf8ToCp932(InitErrorText(initResult)).c_str(), kProgramTitle);
}

}  // namespace

Game& TheGame() {
  static Game game;
  return game;
}

const char* InitErrorText(int initResult) {
  switch (initResult) {
    case kInitGraphics:
      return "グラフィック初期化エラー";
    case kInitSound:
      return "サウンド初期化エラー";
    case kInitQuickBar:
      return "システムメニュー初期化エラー";
    default:
      return "初期化エラー";
  }
}

int GameMain(const EntryOptions& options, EntryReport* report) {
  Game& game = TheGame();
  if (options.singleInstance && !plat::AcquireInstanceLock(kProgramTitle)) {
    report->stop = StopReason::AnotherInstance;
    return 0;
  }

  // Fills the same global DisplayScaling that ComputeDisplayScaling works on below, which has to
  // wait for the window because it asks for that window's screen size.
  ReadAspectSettings(options.settingsPath.empty() ? AspectSettingsPath() : options.settingsPath, &DisplayScaling);

  plat::WindowSpec spec;
  spec.title = kProgramTitle;
  spec.clientWidth = 800;
  spec.clientHeight = 600;
  spec.proc = MainWindowProc;
  // The spec keeps only a pointer into this vector, so the vector must outlive the WindowCreate
  // call.
  const std::vector<u32> icon = DrawAppIcon(kAppIconSize);
  spec.iconPixels = icon.data();
  spec.iconSize = kAppIconSize;
  plat::Window* window = plat::WindowCreate(spec);
  if (!window) {
    report->stop = StopReason::NoWindow;
    return 0;
  }

  ComputeDisplayScaling(&DisplayScaling, plat::DisplayCanStretch(window) != 0, plat::ScreenWidth(window),
                        plat::ScreenHeight(window));
  plat::WindowShow(window);

  report->initResult = game.Initialize(window);
  if (report->initResult != kInitOk) {
    ShowInitError(window, report->initResult);
    report->stop = StopReason::StartFailed;
    // What the steps before the failing one took (the menu bar, pictures,
    // sounds) is given back now, not only when the process ends.
    game.Shutdown();
    return 0;
  }

  if (options.afterStart) options.afterStart(game);
  int exitCode = RunFrameLoop(game, options, report);
  if (options.beforeShutdown) options.beforeShutdown(game);
  game.Shutdown();
  return exitCode;
}

int RunFrameLoop(Game& game, const EntryOptions& options, EntryReport* report) {
  // Counting from here makes the first frame due one full period after the loop starts.
  u32 last = plat::TimeMs();
  for (;;) {
    if (options.beforeMessages) options.beforeMessages();
    plat::Message message;
    // One message is taken per turn, and the clock is not read until the queue is empty, so
    // pending input reaches the game before the next frame.
    if (plat::PeekMessage(&message)) {
      if (message.message == plat::WM_QUIT) {
        report->stop = StopReason::Quit;
        return static_cast<int>(message.wParam);
      }
      plat::DispatchMessage(message);
      continue;
    }
    u32 now = plat::TimeMs();
    // With last = 0xFFFFFFFA and now = 4 the difference is 10, so the wait is 6 ms.
    if (now - last < kFramePeriodMs) {  // modulo 2^32: survives the wrap
      plat::WaitMessage(kFramePeriodMs - (now - last));
      continue;
    }
    // Late time is not made up: after a 50 ms stall one frame runs, and the next is due 16 ms
    // after this reading.
    last = now;
    if (!game.Update()) {
      report->stop = StopReason::UpdateFailed;
      return 0;
    }
    game.Draw();
    ++report->frames;
    if (options.afterFrame && !options.afterFrame(report->frames)) {
      report->stop = StopReason::Stopped;
      return 0;
    }
  }
}
