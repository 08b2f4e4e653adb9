// A private X server for real-window tests: Xvfb on a free display, started
// and stopped by the test, optionally with a window manager on it, plus the few X operations the tests need
// (xdotool for input and window lookup, our own capture and close request
// through libX11 loaded at run time).
#pragma once
#include <gtest/gtest.h>
#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/Types.h"

// True when the Xvfb program is there.
bool HaveXvfb();
// True when the window manager the tests use (openbox) is there.
bool HaveWindowManager();
// True when TVN_REQUIRE_DISPLAY=1 is set (CI sets it): then a missing Xvfb
// or window manager fails the real-window tests instead of skipping them.
bool DisplayRequired();

// In a test or its SetUp: skips the test when the program is not installed,
// or fails it when a display is required.
#define TVN_NEED(have, program)                                                             \
  do {                                                                                      \
    if (!(have)) {                                                                          \
      if (DisplayRequired()) FAIL() << program " is not installed (TVN_REQUIRE_DISPLAY=1)"; \
      GTEST_SKIP() << program " is not installed";                                          \
    }                                                                                       \
  } while (0)
#define TVN_NEED_XVFB() TVN_NEED(HaveXvfb(), "Xvfb")
#define TVN_NEED_WINDOW_MANAGER() TVN_NEED(HaveWindowManager(), "openbox")

// A window's outer rectangle on the screen: with a window manager, its frame.
struct ScreenRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

class XSession {
 public:
  XSession() = default;
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // Starts Xvfb (width x height x 24) on a display it finds free; 1 once the
  // server accepts connections.
  int Start(int width, int height);
  const std::string& Display() const { return display_; }
  // Starts the window manager; 1 once it manages the screen (it announces
  // itself on the root window). It ends with the session.
  int StartWindowManager();
  // The root window, for a capture of the whole screen.
  unsigned long Root() const;

  // Runs a shell command with DISPLAY set; its standard output, and the exit
  // code in *code.
  std::string Run(const std::string& command, int* code = nullptr) const;
  // The ids of the viewable windows whose name is exactly `name`.
  std::vector<unsigned long> VisibleWindows(const std::string& name) const;
  // Waits until exactly one such window is there; 0 when none came in time.
  unsigned long WaitForWindow(const std::string& name, int timeoutMs) const;
  // Width and height of a window; 0 when unknown.
  int WindowSize(unsigned long window, int* width, int* height) const;
  // Where a window's outer rectangle lies: its own rectangle widened by the
  // frame the window manager announces; 0 when unknown.
  int OuterRect(unsigned long window, ScreenRect* rect) const;
  // A window's pixels, 0x00RRGGBB, rows top-down; 0 when it cannot be read.
  int Capture(unsigned long window, int* width, int* height, std::vector<u32>* pixels) const;
  // Asks the window to close as a window manager's close button does
  // (WM_PROTOCOLS / WM_DELETE_WINDOW).
  int RequestClose(unsigned long window) const;

 private:
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  std::string display_;
};

// A child process started in a folder with DISPLAY set, output to a file;
// the folder is also its XDG_RUNTIME_DIR (where the single-instance lock lies).
class ChildProcess {
 public:
  ChildProcess() = default;
  ~ChildProcess();  // kills it when still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  int Start(const std::string& exe, const std::string& dir, const std::string& display, const std::string& logPath);
  // Waits for the exit; the exit code, -2 when it did not end in time, -1 when
  // killed by a signal.
  int Wait(int timeoutMs);
  bool Running();
  void Signal(int sig) const;
  pid_t Pid() const { return pid_; }

 private:
  pid_t pid_ = -1;
  int status_ = 0;
  bool done_ = false;
};
