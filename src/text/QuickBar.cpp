// Quick bar: composite, button sheet, drawing and presenting.
#include "text/QuickBar.h"

namespace {

constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr u32 kSheetEntry = 3;
constexpr i32 kCellWidth = 128;
constexpr i32 kCellHeight = 32;

// Sheet column of a button's look; -1 for a state outside 0..2.
i32 LookColumn(i32 state, bool hovered) {
  switch (state) {
    case 0: return 384;
    case 1: return hovered ? 128 : 0;
    case 2: return 256;
    default: return -1;
  }
}

}  // namespace

int QuickBar::Init(plat::Window* win, Graphics* g) {
  Release();
  if (!g) return 0;
  window = win;
  graphics = g;
  composite = graphics->AcquireImage(kQuickBarCompositeKey);
  if (!composite || !Surface::Create(&composite->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight))
    return 0;
  if (!graphics->LoadPakImage(kSystemPictures, kSheetEntry, ImageKind::Image, kQuickBarSheetKey)) return 0;
  sheet = graphics->FindImage(kQuickBarSheetKey);
  if (!sheet) return 0;
  for (int i = 0; i < kQuickBarButtons; ++i) state[i] = row[i] = 0;
  mode = QuickBarMode::Hidden;
  counter = 0;
  hovered = -1;
  return 1;
}

void QuickBar::Release() {
  if (graphics) {
    if (sheet) graphics->RemoveImage(kQuickBarSheetKey);
    if (composite) graphics->RemoveImage(kQuickBarCompositeKey);
  }
  sheet = nullptr;
  composite = nullptr;
  graphics = nullptr;
  window = nullptr;
}

int QuickBar::DrawButtons() {
  if (!graphics || !composite || !sheet) return 0;
  if (mode == QuickBarMode::Hidden) return 1;
  for (int i = 0; i < kQuickBarButtons; ++i) {
    i32 top = 568;
    if (mode == QuickBarMode::SlidingIn) top = 568 + 32 - 4 * counter;
    if (mode == QuickBarMode::SlidingOut) top = 568 + 4 * counter;
    i32 column = LookColumn(state[i], hovered == i);
    if (column < 0) return 0;
    i32 left = 20 + 128 * i;
    Rect dst{left, top, left + kCellWidth, top + kCellHeight};
    i32 sheetRow = row[i] * kCellHeight;
    Rect src{column, sheetRow, column + kCellWidth, sheetRow + kCellHeight};
    if (!Surface::BlitMasked(&composite->slot.surface, &sheet->slot.surface, &dst, &src, 255)) return 0;
  }
  return 1;
}

int QuickBar::Draw(const Surface* screen) {
  if (!screen || !graphics || !composite || !sheet) return 0;
  Rect whole{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};
  if (!Surface::Blit(screen, &whole, &whole, &composite->slot.surface, 255)) return 0;
  return DrawButtons();
}

int QuickBar::Present(const Rect* rect) {
  if (!graphics || !composite) return 0;
  Rect whole{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};
  const Rect* r = rect ? rect : &whole;
  return graphics->Present(r, &composite->slot.surface, r);
}
