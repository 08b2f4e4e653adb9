// The program's entry: single instance, "setting.ini", the main window, the
// display-scaling values, start-up with its failure boxes, the frame loop and
// shutdown. The same code runs the game with the real window (tovarine) and
// headless (tvn play); the backend is the one the executable links.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "platform/Types.h"

namespace plat {
struct Window;
}
class Game;

// The frame period: frames start at most this often.
constexpr u32 kFramePeriodMs = 16;

struct EntryOptions {
  // A second start exits at once while the lock is held elsewhere.
  bool singleInstance = true;
  // "setting.ini"; empty: beside the executable.
  std::string settingsPath;
  // Called at the top of every turn of the frame loop, before the message
  // queue is looked at (tvn play injects its timed input here).
  std::function<void()> beforeMessages;
  // Called after every frame with the count of frames so far; false ends the loop.
  std::function<bool(u64 frames)> afterFrame;
  // Called once start-up has succeeded, before the first frame.
  std::function<void(Game& game)> afterStart;
  // Called when the frame loop has ended, before the game shuts down.
  std::function<void(Game& game)> beforeShutdown;
};

enum class StopReason {
  None,
  AnotherInstance,  // exited at once: the game runs already
  NoWindow,         // the window could not be created
  StartFailed,      // Game::Initialize failed (its box was shown)
  Quit,             // the quit message arrived (window destroyed, signal)
  UpdateFailed,     // Game::Update returned 0 after its error box
  Stopped,          // afterFrame ended the loop
};

struct EntryReport {
  StopReason stop = StopReason::None;
  int initResult = 0;  // Game::Initialize's result
  u64 frames = 0;
};

// The one game object of the process, constructed on first use and destroyed
// at exit (its destructor shuts it down again).
Game& TheGame();

// Runs the game; returns the exit code (the quit message's code after a normal
// run, 0 otherwise).
int GameMain(const EntryOptions& options, EntryReport* report);

// The frame loop alone (messages first, frames every kFramePeriodMs, waiting
// for messages until the next frame is due); returns the quit message's code, or 0.
int RunFrameLoop(Game& game, const EntryOptions& options, EntryReport* report);

// The start-up failure box's text for a result of Game::Initialize (UTF-8).
const char* InitErrorText(int initResult);

// The main window's procedure: every message passes Game::OnInput first.
intptr_t MainWindowProc(plat::Window* window, u32 message, uintptr_t wParam, intptr_t lParam);
// What a menu command does, with its refusals in the current state: the
// window procedure's answer to WM_COMMAND, and the popup menu's buttons.
void RunMenuCommand(Game& game, plat::Window* window, u32 id);

// Menu commands.
enum MenuCommand : u32 {
  kCmdSave = 40008,
  kCmdLoad = 40009,
  kCmdVersion = 40010,
  kCmdAutoPlay = 40021,
  kCmdSkip = 40022,
  kCmdSkipAlt = 40023,
  kCmdQuickSave = 40024,
  kCmdQuickLoad = 40025,
  kCmdConfig = 40026,
  kCmdReturnToTitle = 40028,
  kCmdQuit = 40029,
  kCmdSceneSelect = 40036,
  kCmdBacklog = 40064,
  kCmdHideWindow = 40065,
};
