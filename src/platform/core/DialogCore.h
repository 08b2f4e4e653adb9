// What both backends share for the modal dialogs of Dialog.h: the focus, the
// default button and the pressed button, fed with the window's input messages
// in the dialog's own coordinates, and the dialog's picture with its buttons
// drawn as they stand. Only the backends include this.
#pragma once
#include <vector>

#include "platform/Dialog.h"

namespace plat {

class DialogModel {
 public:
  explicit DialogModel(const DialogSpec& spec);

  // A key press (virtual key, Shift held). The id of the button it ends the
  // dialog with, or 0. Keys the list takes while it has the focus are left to
  // it: see TakesKey.
  u32 OnKey(u32 vk, bool shift);
  // Whether the key goes to the list rather than to the dialog (list focused,
  // a key that chooses in it).
  bool TakesKey(u32 vk) const;
  // WM_LBUTTONDOWN, WM_MOUSEMOVE or WM_LBUTTONUP at a point of the dialog.
  // The id of the button a completed click ends the dialog with, or 0.
  u32 OnPointer(u32 message, Point at);
  // The list took the focus (a click on it, say).
  void FocusList();

  // The focus: a button's index, or the button count for the list.
  size_t Focus() const { return focus_; }
  bool ListFocused() const { return hasList_ && focus_ == buttons_.size(); }
  bool Lit(size_t button) const;
  // The picture with every button drawn normal or lit. Must be the picture's size.
  void Compose(Bitmap* out) const;
  // True once something drawn changed since the last call (clears it).
  bool TakeChanged();

 private:
  u32 DefaultId() const;
  void MoveFocus(int step);
  i32 ButtonAt(Point at) const;

  Bitmap picture_;
  std::vector<DialogButton> buttons_;
  bool hasList_ = false;
  bool defaultFollowsFocus_ = false;
  size_t focus_ = 0;
  i32 pressed_ = -1;  // the button held down with the mouse
  bool pressedInside_ = false;
  bool changed_ = true;
};

// The focus stops: every button, then the list.
inline size_t DialogStops(const DialogSpec& spec) { return spec.buttons.size() + (spec.hasList ? 1 : 0); }

// Checks what RunDialog refuses: 1 when the dialog described can be shown in a drawing
// area of the given size.
int DialogSpecFits(const DialogSpec& spec, i32 clientWidth, i32 clientHeight);

}  // namespace plat
