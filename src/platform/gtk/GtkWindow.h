// The GTK window's own parts, shared by the files of the GTK backend.
#pragma once
#include <gtk/gtk.h>

#include <algorithm>
#include <iterator>

#include "platform/core/Backend.h"

namespace plat {

struct SharedPicture;  // the picture in memory shared with the X server (Window.cpp)

struct WindowNative {
  GtkWidget* toplevel = nullptr;
  GtkWidget* overlay = nullptr;  // holds the box, and the menu bar in full screen
  GtkWidget* box = nullptr;      // the menu bar in the window, above the drawing area
  GtkWidget* area = nullptr;     // the drawing area
  GtkWidget* menuBar = nullptr;  // built from menuModel while a bar is attached
  Menu* menuModel = nullptr;
  cairo_surface_t* backing = nullptr;  // what was presented
  SharedPicture* shared = nullptr;     // backing's pixels, when the X server shares them
  double wheel = 0;                    // wheel movement not yet reported
  bool held[256] = {};                 // keys down, for auto-repeat
  bool heldWithAlt[256] = {};          // keys pressed while Alt was down: their release is a system key too
  bool centredWithBar = false;         // centred again once the first bar came
  u32 recentreUntil = 0;               // after leaving full screen: keep centring until then (ms)
  GtkWidget* dialog = nullptr;         // the modal dialog over the drawing area, while one is open
};

// The GTK backend's own calls between its files; what it defines for the
// shared code is in core/Backend.h.
namespace gtk {

// No key counts as held any more (the window lost the keyboard).
inline void ForgetHeldKeys(WindowNative* n) {
  std::fill(std::begin(n->held), std::end(n->held), false);
  std::fill(std::begin(n->heldWithAlt), std::end(n->heldWithAlt), false);
}

// Puts the bar above the drawing area (window) or over its top (full screen).
void PlaceMenuBar(Window* window, bool fullScreen);
// Moves the window to the centre of its monitor, counting the size it asks
// for (with a bar just attached, before it was laid out again).
void CentreWindow(Window* window);
// A GtkMenu for a popup; choosing an item stores its id in *chosen.
GtkWidget* BuildPopup(Menu* popup, u32* chosen);
// Forgets the widgets BuildPopup made for the model (before they go).
void ForgetPopup(Menu* popup);

}  // namespace gtk

}  // namespace plat
