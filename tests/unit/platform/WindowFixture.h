// A headless main window whose procedure records every message it gets.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/Window.h"
#include "platform/headless/HeadlessWindow.h"

struct Seen {
  u32 message;
  uintptr_t wParam;
  intptr_t lParam;
  int depth;  // how many procedure calls were running when it came (0 = outermost)
};

class WindowFixture : public ::testing::Test {
 protected:
  static inline std::vector<Seen> seen;
  static inline int depth = 0;
  // Runs inside the procedure for every message, after it was recorded.
  static inline std::function<intptr_t(plat::Window*, u32, uintptr_t, intptr_t)> react;

  static intptr_t Proc(plat::Window* w, u32 m, uintptr_t wp, intptr_t lp) {
    seen.push_back(Seen{m, wp, lp, depth});
    ++depth;
    intptr_t result = react ? react(w, m, wp, lp) : plat::DefaultWindowProc(w, m, wp, lp);
    --depth;
    return result;
  }

  void SetUp() override {
    plat::headless::ResetWindow();
    plat::headless::SetScreenSize(1920, 1080);
    seen.clear();
    depth = 0;
    react = nullptr;
    plat::WindowSpec spec;
    spec.title = "Tovarine";
    spec.proc = Proc;
    window = plat::WindowCreate(spec);
    ASSERT_NE(window, nullptr);
    plat::Message m;
    while (plat::PeekMessage(&m)) {
    }
    seen.clear();
  }

  void TearDown() override {
    react = nullptr;
    plat::headless::ResetWindow();
  }

  // Takes and dispatches everything waiting; returns the messages taken.
  std::vector<plat::Message> Drain() {
    std::vector<plat::Message> taken;
    plat::Message m;
    while (plat::PeekMessage(&m)) {
      taken.push_back(m);
      plat::DispatchMessage(m);
    }
    return taken;
  }

  static std::vector<u32> Numbers(const std::vector<plat::Message>& list) {
    std::vector<u32> out;
    for (const plat::Message& m : list) out.push_back(m.message);
    return out;
  }

  plat::Window* window = nullptr;
};
