// The game's main window in a test's X session: found by its title once the
// menu bar stands above the 800x600 drawing area, its drawing area captured,
// and clicks at drawing-area positions.
#pragma once
#include <vector>

#include "XSession.h"
#include "platform/Types.h"

class GameWindow {
 public:
  explicit GameWindow(const XSession& session) : x_(session) {}

  // Waits for the window, then for its menu bar; 1 when both came in time.
  int Find(int timeoutMs = 60000);
  unsigned long Id() const { return id_; }
  int Bar() const { return bar_; }
  // The 800x600 pixels of the drawing area, or empty.
  std::vector<u32> Area() const;
  // Moves the pointer to (x, y) of the drawing area, then presses and
  // releases `button` there.
  void Click(int x, int y, int button = 1) const;

 private:
  const XSession& x_;
  unsigned long id_ = 0;
  int bar_ = 0;
};
