/*
 * Reads single frame pixels out of window captures, polls them to follow a dialog, and answers it
 * with an xdotool click.
 */
#include "DialogAnswer.h"

#include <chrono>
#include <thread>
#include <vector>

u32 FramePixel(const XSession& session, unsigned long window, int bar, int x, int y) {
  int width = 0, height = 0;
  std::vector<u32> pixels;
  // Real pixels are masked to 24 bits below, so this value matches none of them.
  if (!session.Capture(window, &width, &height, &pixels) || x >= width || bar + y >= height) return 0xFFFFFFFFu;
  return pixels[static_cast<size_t>(bar + y) * width + x] & 0xFFFFFFu;
}

int WaitForPixel(const XSession& session, unsigned long window, int bar, int x, int y, u32 colour, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (FramePixel(session, window, bar, x, y) == colour) return 1;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

void ClickDialogButton(const XSession& session, unsigned long window, int bar, bool yes) {
  // Button centres: 280 + 104 / 2 = 332 or 416 + 104 / 2 = 468 across, 316 + 32 / 2 = 332 down.
  session.Run("xdotool mousemove --window " + std::to_string(window) + " " + std::to_string(yes ? 332 : 468) + " " +
              std::to_string(bar + 332) + " click 1");
}
