/*
 * Builds the picture archive in memory from per-pixel functions, brings up the window and its
 * helpers over it, and steps them on a virtual clock. A test runs SetUp, then WriteSystemPictures,
 * then Open, since Open reads the archive. Frame then alternates drawing with 16 ms of time, and
 * the pixel readers compare the composition with what was presented.
 */
#include "MessageFixture.h"

#include <functional>

#include "PakWriter.h"
#include "PictureFixtures.h"
#include "platform/Window.h"
#include "platform/headless/HeadlessClock.h"
#include "platform/headless/HeadlessWindow.h"

namespace {

std::vector<u8> Picture(u32 width, u32 height, const std::function<Bgra(u32, u32)>& pixel) {
  std::vector<u8> bgra;
  bgra.reserve(static_cast<size_t>(width) * height * 4);
  for (u32 y = 0; y < height; ++y)
    for (u32 x = 0; x < width; ++x) {
      Bgra c = pixel(x, y);
      bgra.insert(bgra.end(), {c.b, c.g, c.r, c.a});
    }
  return PakLzssPictureData(width, height, 1, LzssLiteralStream(bgra));
}

}  // namespace

u32 ToPixel(Bgra c) { return u32{c.r} << 16 | u32{c.g} << 8 | c.b; }

// The weights add up to 255 but the sum is divided by 256, so even full weight darkens a little:
// 120 * 255 >> 8 is 119. A byte's result is at most 254 and can't carry into the next.
u32 MaskedBlend(u32 s, u32 d, u32 m) {
  u32 out = 0;
  for (int shift = 0; shift < 32; shift += 8)
    out |= (((s >> shift & 0xFF) * m + (d >> shift & 0xFF) * (255 - m)) >> 8) << shift;
  return out;
}

u32 MessageFixture::FrameOnComposition() { return MaskedBlend(ToPixel(kFrame), kScene, 255); }

void MessageFixture::SetUp() {
  folder = std::make_unique<GameFolder>();
  ASSERT_FALSE(folder->Root().empty());
  plat::headless::ResetWindow();
  plat::WindowSpec spec;
  spec.proc = plat::DefaultWindowProc;
  hwnd = plat::WindowCreate(spec);
  ASSERT_NE(hwnd, nullptr);
  ASSERT_EQ(graphics.Init(hwnd), 1);
  for (i32 i = 0; i < 800 * 600; ++i) graphics.backBuffer.bits[i] = kScene;
  plat::headless::SetTime(kStartTime);
}

void MessageFixture::TearDown() {
  // Users are released before what they use: the window holds the bar and the graphics object, and
  // the bar holds the graphics object.
  window.Release();
  quickBar.Release();
  graphics.Release();
  plat::headless::ResetWindow();
  folder.reset();
}

void MessageFixture::WriteSystemPictures(bool iconStrip, bool glyphSheet, u32 glyphSheetWidth) {
  auto frame = [](u32 x, u32) {
    Bgra c = kFrame;
    if (x < static_cast<u32>(kFrameClearColumns)) c.a = 0;
    return c;
  };
  auto icons = [](u32 x, u32 y) {
    Bgra c = IconCell(static_cast<i32>(x / 16));
    c.a = y < 8 ? 255 : 0;
    return c;
  };
  // The alpha differs from pixel to pixel, so a test can tell which one was read. It wraps at 256:
  // (63, 27) gives 279, stored as 23.
  auto glyphs = [](u32 x, u32 y) { return Bgra{0, 0, 0, static_cast<u8>(x * 4 + y)}; };
  std::vector<std::vector<u8>> entries(11);
  entries[0] = entries[1] = Picture(800, 162, frame);
  if (iconStrip) entries[2] = Picture(64, 16, icons);
  entries[3] = CodedLzssEntry(16, 8, true);  // the button sheet; a hidden bar draws none of it
  if (glyphSheet) entries[10] = Picture(glyphSheetWidth, 28, glyphs);
  ASSERT_EQ(folder->WriteSystemPictureEntries(entries), 1);
}

void MessageFixture::Open() {
  // The window's Init fails without the frame picture, so that is loaded first. SetFont brings in
  // the picture glyphs, and the box font is attached last because a font change drops it.
  ASSERT_EQ(graphics.LoadPakImage("image\\tvn_sys.pak", 0, ImageKind::Image, kMessageFrameKey), 1);
  ASSERT_EQ(quickBar.Init(hwnd, &graphics), 1);
  ASSERT_EQ(window.Init(hwnd, &graphics, &quickBar), 1);
  ASSERT_EQ(window.SetFont(nullptr), 1);
  AttachFakeFont();
}

MessageRecord MessageFixture::Record(const std::string& text, i32 readIndex) {
  MessageRecord r;
  r.text = text;
  r.readIndex = readIndex;
  r.name = "name";
  r.character = 3;
  r.voiceArchive = "voice\\v01.pak";
  r.voiceNumber = 12;
  return r;
}

int MessageFixture::Frame() {
  window.Update();
  int result = 1;
  // The phase is read after Update, which may have changed it. Time passes only after the draw, so
  // frame n runs at start + 16 * (n - 1).
  if (window.phase == TextPhase::PageShown) result = window.DrawWaitingClick();
  else if (window.phase == TextPhase::Typing || window.phase == TextPhase::TimedWait) result = window.DrawTyping();
  plat::headless::AdvanceTime(16);
  return result;
}

u32 MessageFixture::Composition(i32 x, i32 y) const {
  const Surface& s = window.composition->slot.surface;
  return s.bits[y * s.width + x];
}

u32 MessageFixture::Screen(i32 x, i32 y) const {
  const plat::Bitmap& b = plat::headless::ClientPixels();
  return b.bits[y * b.width + x] & 0x00FFFFFF;
}
