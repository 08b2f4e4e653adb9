// A message window on the headless backend: a game folder whose system
// picture archive holds a flat frame, a click-icon strip with coloured cells,
// a button sheet and a picture-glyph sheet, the graphics object, the quick
// bar and the window, with the scene and the clock at known values.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "FakeFont.h"
#include "GameFolder.h"
#include "graphics/Graphics.h"
#include "text/MessageWindow.h"
#include "text/QuickBar.h"

namespace plat {
struct Window;
}

// B, G, R bytes of a pixel and its alpha.
struct Bgra {
  u8 b, g, r, a;
};

class MessageFixture : public ::testing::Test {
 protected:
  static constexpr u32 kScene = 0x00204060;  // R 32, G 64, B 96
  static constexpr Bgra kFrame{40, 80, 120, 255};
  static constexpr i32 kFrameClearColumns = 10;  // the frame's first columns are transparent
  static constexpr u32 kStartTime = 1000;

  // The colour of icon cell k in the strip (its top half is opaque, the
  // bottom half transparent).
  static Bgra IconCell(i32 k) { return Bgra{static_cast<u8>(10 + 50 * k), 200, static_cast<u8>(30 * k), 255}; }

  void SetUp() override;
  void TearDown() override;

  // Writes image\tvn_sys.pak; entries not wanted are left empty. The glyph
  // sheet is glyphSheetWidth x 28.
  void WriteSystemPictures(bool iconStrip = true, bool glyphSheet = true, u32 glyphSheetWidth = 64);
  // Loads the frame picture, the quick bar and the message window, sets the
  // font again as the game does and gives the canvas the box font.
  void Open();
  // Uses the box font again (after a font change).
  void AttachFakeFont() { font.Attach(&window.canvas); }

  // A record with this text and the other fields set to recognisable values.
  static MessageRecord Record(const std::string& text, i32 readIndex = 7);

  // One frame of the text state: update, then the draw of the phase, then
  // 16 ms pass. Returns the draw's result (1 when the phase draws nothing).
  int Frame();

  u32 Composition(i32 x, i32 y) const;
  u32 Screen(i32 x, i32 y) const;
  // The frame's colour as the composition holds it at full opacity.
  static u32 FrameOnComposition();

  std::unique_ptr<GameFolder> folder;
  plat::Window* hwnd = nullptr;
  Graphics graphics;
  QuickBar quickBar;
  MessageWindow window;
  FakeFont font;
};

// (s * m + d * (255 - m)) >> 8 on each of the four bytes: the masked blend.
u32 MaskedBlend(u32 s, u32 d, u32 m);
u32 ToPixel(Bgra c);
