// Quick bar: composite, button sheet, drawing, hit test, hover and slides.
#include "text/QuickBar.h"

#include <cstring>

#include "platform/Window.h"

namespace {

// Composes a frame with the six buttons over it and shows it in two steps: Draw fills a target
// picture, and Present shows a rectangle of that same picture, so Present has to follow its Draw.
// Both need a successful Init. OnMouse starts the slides and AdvanceSlide ends them; they share
// mode, counter and hovered, from which the drawing takes the buttons' place and look. A finished
// button row is kept and copied again while the screen under it and the look stay the same.
constexpr const char* kSystemPictures = "image\\tvn_sys.pak";
constexpr u32 kSheetEntry = 3;

// Sheet column of a button's look; -1 for a state outside 0..2.
i32 LookColumn(i32 state, bool hovered) {
  // Hover changes the look in state 1 only: a hovered button in state 1 gives 128, while one in
  // state 2 gives 256 with or without the mouse.
  switch (state) {
    case 0: return 384;
    case 1: return hovered ? 128 : 0;
    case 2: return 256;
    default: return -1;
  }
}

}  // namespace

int QuickBar::Init(plat::Window* win, Graphics* g) {
  // Runs before the members are overwritten, because the old pictures can only be removed through
  // the old graphics pointer.
  Release();
  if (!g) return 0;
  window = win;
  graphics = g;
  composite = graphics->AcquireImage(kQuickBarCompositeKey);
  // A failure from here on leaves what was already acquired in the members; the next Release, or
  // the destructor, removes it.
  if (!composite || !Surface::Create(&composite->slot.surface, window, Graphics::kFrameWidth, Graphics::kFrameHeight))
    return 0;
  if (!graphics->LoadPakImage(kSystemPictures, kSheetEntry, ImageKind::Image, kQuickBarSheetKey)) return 0;
  sheet = graphics->FindImage(kQuickBarSheetKey);
  if (!sheet) return 0;
  for (int i = 0; i < kQuickBarButtons; ++i) state[i] = row[i] = 0;
  mode = QuickBarMode::Hidden;
  ResetAnimation();
  return 1;
}

void QuickBar::Release() {
  // Cleared along with the buffers, since DrawButtonRow reads rowUnder_.bits whenever this flag is
  // set.
  rowKept_ = false;
  Surface::Release(&rowUnder_);
  Surface::Release(&rowDrawn_);
  if (graphics) {
    if (sheet) graphics->RemoveImage(kQuickBarSheetKey);
    if (composite) graphics->RemoveImage(kQuickBarCompositeKey);
  }
  sheet = nullptr;
  composite = nullptr;
  graphics = nullptr;
  window = nullptr;
}

void QuickBar::ResetAnimation() {
  counter = 0;
  hovered = -1;
}

i32 QuickBar::ButtonTop() const {
  switch (mode) {
    // Sliding in goes from 600 at counter 0 to 572 at counter 7, then Shown puts the row at 568.
    // Sliding out runs from 568 to 596. The top is never above kButtonTop, which lets Draw split
    // the frame there.
    case QuickBarMode::SlidingIn: return kButtonTop + kButtonHeight - 4 * counter;
    case QuickBarMode::SlidingOut: return kButtonTop + 4 * counter;
    default: return kButtonTop;
  }
}

i32 QuickBar::SheetRow(int i) const {
  // The rows come from the button file; one the sheet does not hold is the
  // "no function" row rather than a read past the sheet.
  const i32 r = row[i];
  return r < 0 || r > kLastRow ? 0 : r;
}

int QuickBar::DrawButtons() { return composite ? DrawButtonsOnto(&composite->slot.surface) : 0; }

int QuickBar::DrawButtonsOnto(Surface* target) {
  if (!graphics || !composite || !sheet) return 0;
  if (mode == QuickBarMode::Hidden) return 1;
  const i32 top = ButtonTop();
  for (int i = 0; i < kQuickBarButtons; ++i) {
    const i32 column = LookColumn(state[i], hovered == i);
    // A single bad state fails the whole call, with the buttons before it already blended into the
    // target.
    if (column < 0) return 0;
    // The whole 128-pixel cell is blended, wider than the 120-pixel button.
    const i32 left = kButtonLeft + kButtonPitch * i;
    // Button 5 starts at 20 + 640 = 660, so its cell ends at 788, inside the frame. During a slide
    // the bottom reaches past 600.
    const Rect dst{left, top, left + kCellWidth, top + kCellHeight};
    const i32 sheetTop = SheetRow(i) * kCellHeight;
    const Rect src{column, sheetTop, column + kCellWidth, sheetTop + kCellHeight};
    if (!Surface::BlitMasked(target, &sheet->slot.surface, &dst, &src, 255)) return 0;
  }
  return 1;
}

int QuickBar::Draw(const Surface* screen, const Rect* band) {
  if (!screen || !graphics || !composite || !sheet) return 0;
  const Rect whole{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};
  // Every slide position keeps the buttons inside this row.
  const bool holdsButtons = band && band->left <= 0 && band->top <= kButtonTop &&
                            band->right >= Graphics::kFrameWidth && band->bottom >= Graphics::kFrameHeight;
  // The buttons are blended, so the row beneath them must be copied fresh or the previous frame's
  // buttons would show through. A band that misses part of the row is therefore replaced by the
  // whole frame.
  const Rect* copied = holdsButtons ? band : &whole;
  Surface* target = graphics->DirectSurface();
  // Noted before the fallback below makes target non-null; Present uses it to pick the picture
  // that was really drawn.
  drawnInWindow_ = target != nullptr;
  if (!target) target = &composite->slot.surface;
  if (mode == QuickBarMode::Hidden) return Surface::Blit(screen, copied, copied, target, 255);
  // The copied rectangle always holds the whole button row.
  const Rect above{copied->left, copied->top, copied->right, kButtonTop};
  if (!Surface::Blit(screen, &above, &above, target, 255)) return 0;
  return DrawButtonRow(screen, target);
}

QuickBar::RowLook QuickBar::CurrentLook() const {
  RowLook look;
  look.mode = mode;
  look.counter = counter;
  look.hovered = hovered;
  for (int i = 0; i < kQuickBarButtons; ++i) {
    look.state[i] = state[i];
    look.row[i] = row[i];
  }
  // The address of the sheet's pixels stands for the sheet in the comparison. The sheet must not
  // be null here; Draw has checked it.
  look.sheet = sheet->slot.surface.bits;
  return look;
}

int QuickBar::DrawButtonRow(const Surface* screen, Surface* target) {
  constexpr i32 kWidth = Graphics::kFrameWidth;
  constexpr i32 kRows = Graphics::kFrameHeight - kButtonTop;
  const Rect rows{0, kButtonTop, kWidth, Graphics::kFrameHeight};
  const Rect kept{0, 0, kWidth, kRows};
  // The comparison below reads 800 x 32 pixels as one block, which matches the screen only when
  // its rows are exactly 800 pixels wide and reach down to row 599.
  const bool keepable = screen->width == kWidth && screen->height >= Graphics::kFrameHeight &&
                        target->width == kWidth && target->height >= Graphics::kFrameHeight;
  const RowLook look = CurrentLook();
  const u32* under = keepable ? screen->bits + i64{kButtonTop} * kWidth : nullptr;
  if (under && rowKept_ && rowLook_ == look &&
      std::memcmp(under, rowUnder_.bits, size_t(kWidth) * kRows * sizeof(u32)) == 0)
    return Surface::Blit(&rowDrawn_, &kept, &rows, target, 255);
  // Dropped before anything is blended and set again only after both copies succeed, so a
  // half-finished row is never reused.
  rowKept_ = false;
  if (!Surface::Blit(screen, &rows, &rows, target, 255) || !DrawButtonsOnto(target)) return 0;
  // Kept for the next frame when there is room for it; drawing goes on without.
  if (!under || (!rowUnder_.bits && !Surface::Create(&rowUnder_, window, kWidth, kRows)) ||
      (!rowDrawn_.bits && !Surface::Create(&rowDrawn_, window, kWidth, kRows)))
    return 1;
  if (!Surface::Blit(screen, &rows, &kept, &rowUnder_, 255) || !Surface::Blit(target, &rows, &kept, &rowDrawn_, 255))
    return 1;
  rowLook_ = look;
  rowKept_ = true;
  return 1;
}

int QuickBar::Present(const Rect* rect) {
  if (!graphics || !composite) return 0;
  const Rect whole{0, 0, Graphics::kFrameWidth, Graphics::kFrameHeight};
  const Rect* r = rect ? rect : &whole;
  if (drawnInWindow_) return graphics->PresentDrawn(*r);
  return graphics->Present(r, &composite->slot.surface, r);
}

i32 QuickBar::HitTest(u32 x, u32 y) const {
  if (mode != QuickBarMode::Shown && mode != QuickBarMode::SlidingIn) return -1;
  // Both edges count: y 568 to 600, and x 20 to 140 for button 0. An x of 145 falls in the gap and
  // gives -1. While sliding in, the final position is tested, not the moving one.
  if (y < u32(kButtonTop) || y > u32(kButtonTop + kButtonHeight)) return -1;
  for (int i = 0; i < kQuickBarButtons; ++i) {
    const u32 left = u32(kButtonLeft + kButtonPitch * i);
    if (x >= left && x <= left + u32(kButtonWidth)) return i;
  }
  return -1;
}

int QuickBar::OnMouse(u32 message, intptr_t lParam) {
  const u32 x = plat::LowWord(uintptr_t(lParam));
  const u32 y = plat::HighWord(uintptr_t(lParam));
  switch (message) {
    case plat::WM_MOUSEMOVE:
      hovered = -1;
      switch (mode) {
        case QuickBarMode::Hidden:
          if (y >= 570 && y <= 599) {
            mode = QuickBarMode::SlidingIn;
            ResetAnimation();
          }
          break;
        case QuickBarMode::Shown:
          hovered = HitTest(x, y);
          // Between 561 and 567 the bar stays out with nothing hovered, so small movements above
          // the buttons don't make it slide away.
          if (hovered < 0 && (y <= 560 || y > 600)) {
            mode = QuickBarMode::SlidingOut;
            ResetAnimation();
          }
          break;
        case QuickBarMode::SlidingIn: hovered = HitTest(x, y); break;
        case QuickBarMode::SlidingOut: break;
      }
      return 0;
    case plat::WM_LBUTTONDOWN:
      hovered = HitTest(x, y);
      return hovered < 0 ? 0 : hovered + 2;
    // Uses the hover left by the last move or left press; this message's own position is not
    // tested.
    case plat::WM_RBUTTONDOWN: return hovered < 0 ? 0 : hovered + 2;
    default: return 0;
  }
}

void QuickBar::AdvanceSlide(bool alwaysShown) {
  if (alwaysShown) {
    mode = QuickBarMode::Shown;
    counter = 0;
    return;
  }
  if (mode != QuickBarMode::SlidingIn && mode != QuickBarMode::SlidingOut) return;
  // The first seven calls leave counter at 1 to 7 and the eighth ends the slide, so the drawing
  // never sees 8.
  if (++counter < kSlideFrames) return;
  mode = mode == QuickBarMode::SlidingIn ? QuickBarMode::Shown : QuickBarMode::Hidden;
  counter = 0;
  hovered = -1;
}
