// Scroll bars of the GTK window: a GtkScrollbar laid over the drawing area in
// the window's overlay. The toolkit's own moves are turned into WM_VSCROLL
// messages and refused, so that the thumb only moves when the game sets it,
// except while it is dragged.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "platform/core/ScrollBarCore.h"
#include "platform/gtk/GtkWindow.h"

namespace plat {

struct ScrollBar {
  Window* window = nullptr;
  Rect place;
  ScrollRange range;
  GtkWidget* widget = nullptr;   // weak: gone with the window
  GtkWidget* overlay = nullptr;  // weak
  GtkAdjustment* adjustment = nullptr;
  gulong placeHandler = 0;
  bool dragging = false;
  i32 dragPosition = 0;
  double wheel = 0;  // wheel movement not yet reported
};

namespace {

bool Usable(const ScrollBar* bar) { return bar && bar->widget && WindowIsAlive(bar->window); }

void Send(ScrollBar* bar, u32 code, i32 position = 0) {
  if (!Usable(bar)) return;
  PostMessage(bar->window, WM_VSCROLL, MakeScrollParam(code), position);
}

// The client rectangle in the overlay's coordinates: the drawing area's
// origin, and in the fixed 800x600 full screen the letterboxed picture.
gboolean OnPlace(GtkOverlay*, GtkWidget* child, GdkRectangle* allocation, gpointer data) {
  ScrollBar* bar = static_cast<ScrollBar*>(data);
  if (child != bar->widget || !WindowIsAlive(bar->window)) return FALSE;
  Window* window = bar->window;
  GtkWidget* area = window->native->area;
  gint ax = 0;
  gint ay = 0;
  if (area && bar->overlay) gtk_widget_translate_coordinates(area, bar->overlay, 0, 0, &ax, &ay);
  double left = bar->place.left, top = bar->place.top, right = bar->place.right, bottom = bar->place.bottom;
  if (window->mode == DisplayMode::Fixed800x600 && area) {
    const Letterbox box = FitLetterbox(window->frameWidth, window->frameHeight, gtk_widget_get_allocated_width(area),
                                       gtk_widget_get_allocated_height(area));
    const double sx = double(box.width) / window->frameWidth;
    const double sy = double(box.height) / window->frameHeight;
    left = box.left + left * sx, right = box.left + right * sx;
    top = box.top + top * sy, bottom = box.top + bottom * sy;
  }
  allocation->x = ax + i32(std::floor(left));
  allocation->y = ay + i32(std::floor(top));
  allocation->width = std::max(1, i32(std::floor(right)) - i32(std::floor(left)));
  allocation->height = std::max(1, i32(std::floor(bottom)) - i32(std::floor(top)));
  return TRUE;
}

gboolean OnChangeValue(GtkRange*, GtkScrollType scroll, gdouble value, gpointer data) {
  ScrollBar* bar = static_cast<ScrollBar*>(data);
  switch (scroll) {
    case GTK_SCROLL_STEP_BACKWARD:
    case GTK_SCROLL_STEP_UP:
      Send(bar, SB_LINEUP);
      return TRUE;
    case GTK_SCROLL_STEP_FORWARD:
    case GTK_SCROLL_STEP_DOWN:
      Send(bar, SB_LINEDOWN);
      return TRUE;
    case GTK_SCROLL_PAGE_BACKWARD:
    case GTK_SCROLL_PAGE_UP:
      Send(bar, SB_PAGEUP);
      return TRUE;
    case GTK_SCROLL_PAGE_FORWARD:
    case GTK_SCROLL_PAGE_DOWN:
      Send(bar, SB_PAGEDOWN);
      return TRUE;
    case GTK_SCROLL_START:
      Send(bar, SB_TOP);
      return TRUE;
    case GTK_SCROLL_END:
      Send(bar, SB_BOTTOM);
      return TRUE;
    case GTK_SCROLL_JUMP: {
      // The thumb follows the drag; the position counts when it is let go.
      const i32 position = ScrollPositionFromValue(bar->range, value);
      if (!bar->dragging || position != bar->dragPosition) Send(bar, SB_THUMBTRACK, position);
      bar->dragging = true;
      bar->dragPosition = position;
      return FALSE;
    }
    default:
      return TRUE;
  }
}

// A press in the trough pages toward it, as the thumb is not warped there.
gboolean OnPress(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  ScrollBar* bar = static_cast<ScrollBar*>(data);
  // Only plain left presses reach the bar: no warping middle press, no
  // double-click extras.
  if (event->type != GDK_BUTTON_PRESS || event->button != 1) return TRUE;
  if (!gtk_widget_is_sensitive(widget)) return TRUE;
  gint start = 0;
  gint end = 0;
  gtk_range_get_slider_range(GTK_RANGE(widget), &start, &end);
  if (event->y < start) {
    Send(bar, SB_PAGEUP);
    return TRUE;
  }
  if (event->y >= end) {
    Send(bar, SB_PAGEDOWN);
    return TRUE;
  }
  return FALSE;  // on the thumb: the drag starts
}

gboolean OnRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
  ScrollBar* bar = static_cast<ScrollBar*>(data);
  if (event->button == 1 && bar->dragging) {
    bar->dragging = false;
    Send(bar, SB_THUMBPOSITION, bar->dragPosition);
    Send(bar, SB_ENDSCROLL);
  }
  return FALSE;
}

// The wheel over the bar goes to the window, as over the drawing area.
gboolean OnWheel(GtkWidget*, GdkEventScroll* event, gpointer data) {
  ScrollBar* bar = static_cast<ScrollBar*>(data);
  if (!Usable(bar)) return TRUE;
  if (event->direction == GDK_SCROLL_UP) bar->wheel += WHEEL_DELTA;
  if (event->direction == GDK_SCROLL_DOWN) bar->wheel -= WHEEL_DELTA;
  if (event->direction == GDK_SCROLL_SMOOTH) bar->wheel -= event->delta_y * WHEEL_DELTA;
  const i32 notches = i32(bar->wheel / WHEEL_DELTA);
  if (notches == 0) return TRUE;
  bar->wheel -= double(notches) * WHEEL_DELTA;
  const Point p = bar->window->pointer;
  PostMessage(bar->window, WM_MOUSEWHEEL, MakeWheelParam(notches * WHEEL_DELTA, bar->window->buttons),
              MakePointParam(p.x, p.y));
  return TRUE;
}

void Apply(ScrollBar* bar) {
  if (!bar->widget || !bar->adjustment) return;
  const ScrollRange& r = bar->range;
  // While dragged the thumb stays under the pointer.
  const double value = bar->dragging ? gtk_adjustment_get_value(bar->adjustment) : double(r.position);
  gtk_adjustment_configure(bar->adjustment, value, r.minimum, double(r.maximum) + 1, 1, std::max(r.page, 1), r.page);
  gtk_widget_set_sensitive(bar->widget, ScrollRangeScrolls(r));
}

}  // namespace

ScrollBar* ScrollBarCreate(Window* window, const Rect& place) {
  if (!WindowIsAlive(window) || !window->native || !window->native->overlay || place.right <= place.left ||
      place.bottom <= place.top)
    return nullptr;
  ScrollBar* bar = new (std::nothrow) ScrollBar;
  if (!bar) return nullptr;
  bar->window = window;
  bar->place = place;
  bar->adjustment = GTK_ADJUSTMENT(g_object_ref_sink(gtk_adjustment_new(0, 0, 1, 1, 1, 0)));
  bar->widget = gtk_scrollbar_new(GTK_ORIENTATION_VERTICAL, bar->adjustment);
  bar->overlay = window->native->overlay;
  g_object_add_weak_pointer(G_OBJECT(bar->widget), reinterpret_cast<gpointer*>(&bar->widget));
  g_object_add_weak_pointer(G_OBJECT(bar->overlay), reinterpret_cast<gpointer*>(&bar->overlay));
  gtk_widget_set_can_focus(bar->widget, FALSE);
  gtk_widget_set_focus_on_click(bar->widget, FALSE);
  // The bar fills the place OnPlace gives it.
  gtk_widget_set_halign(bar->widget, GTK_ALIGN_FILL);
  gtk_widget_set_valign(bar->widget, GTK_ALIGN_FILL);
  gtk_widget_add_events(bar->widget, GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  g_signal_connect(bar->widget, "change-value", G_CALLBACK(OnChangeValue), bar);
  g_signal_connect(bar->widget, "button-press-event", G_CALLBACK(OnPress), bar);
  g_signal_connect(bar->widget, "button-release-event", G_CALLBACK(OnRelease), bar);
  g_signal_connect(bar->widget, "scroll-event", G_CALLBACK(OnWheel), bar);
  bar->placeHandler = g_signal_connect(bar->overlay, "get-child-position", G_CALLBACK(OnPlace), bar);
  gtk_overlay_add_overlay(GTK_OVERLAY(bar->overlay), bar->widget);
  Apply(bar);
  gtk_widget_show(bar->widget);
  return bar;
}

void ScrollBarDestroy(ScrollBar* bar) {
  if (!bar) return;
  if (bar->overlay) {
    g_signal_handler_disconnect(bar->overlay, bar->placeHandler);
    g_object_remove_weak_pointer(G_OBJECT(bar->overlay), reinterpret_cast<gpointer*>(&bar->overlay));
  }
  if (bar->widget) {
    GtkWidget* widget = bar->widget;
    g_object_remove_weak_pointer(G_OBJECT(widget), reinterpret_cast<gpointer*>(&bar->widget));
    gtk_widget_destroy(widget);
  }
  if (bar->adjustment) g_object_unref(bar->adjustment);
  Window* window = bar->window;
  delete bar;
  // What the bar covered shows again.
  InvalidateWindow(window);
}

int ScrollBarSetRange(ScrollBar* bar, const ScrollRange& range) {
  if (!bar) return 0;
  bar->range = ClampScrollRange(range);
  Apply(bar);
  return 1;
}

ScrollRange ScrollBarGetRange(const ScrollBar* bar) { return bar ? bar->range : ScrollRange{}; }

}  // namespace plat
