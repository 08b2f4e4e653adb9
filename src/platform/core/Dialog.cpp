// The dialogs' shared parts: the focus and button model both backends run,
// the copy of the window's picture and the list's exact find.
#include <algorithm>

#include "platform/Codepage.h"
#include "platform/core/DialogCore.h"
#include "platform/core/WindowCore.h"

namespace plat {

namespace {

bool Inside(const Rect& r, Point p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

u8 FoldAscii(u8 c) { return c >= 'a' && c <= 'z' ? u8(c - 'a' + 'A') : c; }

// Letters fold; the second byte of a double-byte character never does.
bool SameText(const std::string& item, const char* text) {
  size_t n = std::min(item.size(), kDialogListTextMax);
  size_t i = 0;
  bool trail = false;
  for (; i < n && text[i]; ++i) {
    u8 a = u8(item[i]);
    u8 b = u8(text[i]);
    // A trail byte may have the value of an ASCII letter, so folding it would make two different
    // characters compare equal.
    if (trail ? a != b : FoldAscii(a) != FoldAscii(b)) return false;
    trail = !trail && IsCp932Lead(a);
  }
  // The item's compared part must be used up and text must end there too, unless the limit was
  // reached: whatever follows the first kDialogListTextMax bytes is ignored on both sides.
  return i == n && (!text[i] || i == kDialogListTextMax);
}

}  // namespace

DialogModel::DialogModel(const DialogSpec& spec)
    : picture_(spec.picture), buttons_(spec.buttons), hasList_(spec.hasList),
      defaultFollowsFocus_(spec.defaultFollowsFocus) {
  // The index one past the last button stands for the list. Focusing the list wins over
  // spec.focus, and an id that no button has leaves the first button focused.
  focus_ = hasList_ && spec.focusList ? buttons_.size() : 0;
  for (size_t i = 0; i < buttons_.size() && !(hasList_ && spec.focusList); ++i)
    if (buttons_[i].id == spec.focus) focus_ = i;
}

u32 DialogModel::DefaultId() const {
  if (!defaultFollowsFocus_ || focus_ >= buttons_.size()) return 0;
  return buttons_[focus_].id;
}

void DialogModel::MoveFocus(int step) {
  size_t stops = buttons_.size() + (hasList_ ? 1 : 0);
  if (stops == 0) return;
  // Going back adds stops - 1, which keeps the unsigned sum from wrapping below zero. With three
  // buttons and a list, back from 0 gives (0 + 4 + 3) % 4 = 3, the list.
  focus_ = (focus_ + stops + size_t(step < 0 ? stops - 1 : 1)) % stops;
  changed_ = true;
}

bool DialogModel::TakesKey(u32 vk) const {
  if (!ListFocused()) return false;
  switch (vk) {
    case VK_UP:
    case VK_DOWN:
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_SPACE:  // opens the list
      return true;
    default:
      return false;
  }
}

u32 DialogModel::OnKey(u32 vk, bool shift) {
  // While the list has the focus, Up, Down and Space belong to it; Left, Right and Tab still move
  // the focus away.
  if (TakesKey(vk)) return 0;
  switch (vk) {
    case VK_TAB:
      MoveFocus(shift ? -1 : 1);
      return 0;
    case VK_LEFT:
    case VK_UP:
      MoveFocus(-1);
      return 0;
    case VK_RIGHT:
    case VK_DOWN:
      MoveFocus(1);
      return 0;
    case VK_SPACE:
      return focus_ < buttons_.size() ? buttons_[focus_].id : 0;
    case VK_RETURN:
      return DefaultId();
    default:
      return 0;  // Escape among them: the dialog stays
  }
}

i32 DialogModel::ButtonAt(Point at) const {
  for (size_t i = 0; i < buttons_.size(); ++i)
    if (Inside(buttons_[i].rect, at)) return i32(i);
  return -1;
}

// Returns a button's id only when the press and the release both fall on it; letting go elsewhere
// cancels. 0 means that nothing was chosen.
u32 DialogModel::OnPointer(u32 message, Point at) {
  i32 hit = ButtonAt(at);
  if (message == WM_LBUTTONDOWN) {
    if (hit < 0) return 0;
    pressed_ = hit;
    pressedInside_ = true;
    focus_ = size_t(hit);  // a pressed button takes the focus
    changed_ = true;
    return 0;
  }
  if (pressed_ < 0) return 0;
  bool inside = hit == pressed_;
  if (message == WM_MOUSEMOVE) {
    // Only crossing the button's edge asks for a repaint, not each move.
    if (inside != pressedInside_) changed_ = true;
    pressedInside_ = inside;
    return 0;
  }
  if (message != WM_LBUTTONUP) return 0;
  // The id is read before pressed_ is reset, since pressed_ is the index into the buttons.
  u32 id = inside ? buttons_[size_t(pressed_)].id : 0;
  pressed_ = -1;
  pressedInside_ = false;
  changed_ = true;
  return id;
}

void DialogModel::FocusList() {
  if (!hasList_ || ListFocused()) return;
  focus_ = buttons_.size();
  changed_ = true;
}

// A pressed button goes dark when the pointer slides off it, unless it has litWhenFocused: the
// press gave it the focus, which stays.
bool DialogModel::Lit(size_t button) const {
  if (button >= buttons_.size()) return false;
  if (pressed_ == i32(button) && pressedInside_) return true;
  return buttons_[button].litWhenFocused && focus_ == button;
}

void DialogModel::Compose(Bitmap* out) const {
  // BitmapCopy clips to the smaller bitmap, so pixels of out beyond the picture keep what they
  // held.
  BitmapCopy(out, 0, 0, out->width, out->height, &picture_, 0, 0);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const DialogButton& b = buttons_[i];
    const Bitmap& face = Lit(i) ? b.lit : b.normal;
    BitmapCopy(out, b.rect.left, b.rect.top, b.rect.right - b.rect.left, b.rect.bottom - b.rect.top, &face, 0, 0);
  }
}

// Reading clears the flag, so several changes between two calls are reported as one.
bool DialogModel::TakeChanged() {
  bool was = changed_;
  changed_ = false;
  return was;
}

int DialogSpecFits(const DialogSpec& spec, i32 clientWidth, i32 clientHeight) {
  if (!spec.picture.bits || spec.picture.width <= 0 || spec.picture.height <= 0) return 0;
  // Without buttons the model could never return an id from OnKey or OnPointer.
  if (spec.picture.width > clientWidth || spec.picture.height > clientHeight || spec.buttons.empty()) return 0;
  for (const DialogButton& b : spec.buttons) {
    i32 w = b.rect.right - b.rect.left;
    i32 h = b.rect.bottom - b.rect.top;
    if (w <= 0 || h <= 0 || !b.normal.bits || !b.lit.bits) return 0;
    // Compose copies faces without scaling, so each must have exactly the size of its rectangle.
    if (b.normal.width != w || b.normal.height != h || b.lit.width != w || b.lit.height != h) return 0;
  }
  return 1;
}

int CopyWindowPicture(Window* window, Bitmap* out) {
  if (!window || !window->alive || !out || !out->bits || !window->client.bits) return 0;
  return BitmapCopy(out, 0, 0, out->width, out->height, &window->client, 0, 0);
}

// The first match wins; -1 stands for a null text or no match.
i32 FindListText(const std::vector<std::string>& items, const char* text) {
  if (!text) return -1;
  for (size_t i = 0; i < items.size(); ++i)
    if (SameText(items[i], text)) return i32(i);
  return -1;
}

}  // namespace plat
