// A game folder with the system pictures, the headless main window and a
// graphics object over it, for the quick bar and the choices.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <vector>

#include "ChannelWeights.h"
#include "GameFolder.h"
#include "SystemPictures.h"
#include "graphics/Graphics.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"
#include "text/QuickBar.h"

inline bool operator==(const Rect& a, const Rect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}
inline bool operator==(const Point& a, const Point& b) { return a.x == b.x && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& os, const Rect& r) {
  return os << "(" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom << ")";
}
inline std::ostream& operator<<(std::ostream& os, const Point& p) { return os << "(" << p.x << "," << p.y << ")"; }

class ChoiceFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::headless::ResetWindow();
    plat::headless::SetScreenSize(1920, 1080);
    folder = std::make_unique<GameFolder>();
    ASSERT_EQ(folder->WriteSystemPictures(), 1);
    moves.clear();
    plat::WindowSpec spec;
    spec.proc = RecordingProc;
    window = plat::WindowCreate(spec);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(graphics.Init(window), 1);
  }

  void TearDown() override {
    bar.Release();
    graphics.Release();
    plat::headless::ResetWindow();
    folder.reset();
  }

  // The mouse moves sent or dispatched to the window, as lParam.
  static inline std::vector<intptr_t> moves;
  static intptr_t RecordingProc(plat::Window* w, u32 m, uintptr_t wp, intptr_t lp) {
    if (m == plat::WM_MOUSEMOVE) moves.push_back(lp);
    return plat::DefaultWindowProc(w, m, wp, lp);
  }

  static u32 Pixel(const Surface& s, i32 x, i32 y) { return s.bits[static_cast<size_t>(y) * s.width + x] & 0xFFFFFFu; }

  // A colour after the masked blend at full weight: each channel c becomes
  // (c * 255) >> 8.
  static u32 Blended(u32 colour) { return MaskedFull(colour); }

  // An 800 x 600 surface of one colour.
  static void FillSurface(Surface* s, u32 colour) {
    for (i32 i = 0; i < s->width * s->height; ++i) s->bits[i] = colour;
  }

  std::unique_ptr<GameFolder> folder;
  plat::Window* window = nullptr;
  Graphics graphics;
  QuickBar bar;
};
