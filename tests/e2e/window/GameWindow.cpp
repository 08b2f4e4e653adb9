/*
 * Finds the game's window and stores its id and menu bar height, which Area and Click use to turn
 * drawing-area rows into window rows; Find must therefore succeed first.
 */
#include "GameWindow.h"

#include <chrono>
#include <string>
#include <thread>

int GameWindow::Find(int timeoutMs) {
  id_ = x_.WaitForWindow("Tovarine", timeoutMs);
  if (id_ == 0) return 0;
  int width = 0, height = 0;
  for (int waited = 0; waited < 10000; waited += 50) {
    // The bar's height is whatever exceeds the 600 frame rows: a 625-row window gives 25.
    if (x_.WindowSize(id_, &width, &height) && height > 600) {
      bar_ = height - 600;
      return 1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return 0;
}

std::vector<u32> GameWindow::Area() const {
  int width = 0, height = 0;
  std::vector<u32> pixels;
  // A window resized since Find, as in full screen, yields an empty result.
  if (!x_.Capture(id_, &width, &height, &pixels) || width != 800 || height < bar_ + 600) return {};
  return std::vector<u32>(pixels.begin() + static_cast<size_t>(bar_) * width,
                          pixels.begin() + static_cast<size_t>(bar_ + 600) * width);
}

void GameWindow::Click(int x, int y, int button) const {
  x_.Run("xdotool mousemove --window " + std::to_string(id_) + " " + std::to_string(x) + " " +
         std::to_string(bar_ + y) + " sleep 0.1 click " + std::to_string(button));
}
