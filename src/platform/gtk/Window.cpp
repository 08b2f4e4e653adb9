// The GTK window: a toplevel holding the menu bar and a drawing area that
// shows what was presented, GTK events turned into messages, the display
// modes as window states, popup menus and message boxes run modally.
#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>
#include <gdk/gdkx.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#endif

#include <algorithm>
#include <cmath>
#include <new>
#include <vector>

#include "platform/Codepage.h"
#include "platform/Time.h"
#include "platform/gtk/GtkWindow.h"

namespace plat {

namespace {

bool Alive(const Window* window) { return window && window->alive; }

// A display server that is busy (a loaded machine) may turn a connection away
// for a moment; a display that is named is tried again for a few seconds
// before the start gives up.
constexpr int kDisplayAttempts = 50;
constexpr gulong kDisplayRetryMicroseconds = 100000;

bool EnsureGtk() {
  static int state = 0;  // 0 not tried, 1 ready, -1 failed
  if (state != 0) return state == 1;
  // Nothing here draws with OpenGL, yet GDK would probe GL visuals at start-up
  // and map the whole GL stack (some 50 MB resident). A GDK_GL the user set
  // is left as it is.
  g_setenv("GDK_GL", "disable", FALSE);
  const int attempts = g_getenv("DISPLAY") || g_getenv("WAYLAND_DISPLAY") ? kDisplayAttempts : 1;
  state = -1;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (gtk_init_check(nullptr, nullptr)) {
      state = 1;
      break;
    }
    if (attempt < attempts) g_usleep(kDisplayRetryMicroseconds);
  }
  return state == 1;
}

GdkRectangle MonitorGeometry(Window* window) {
  GdkRectangle geometry{0, 0, 800, 600};
  if (!EnsureGtk()) return geometry;
  GdkDisplay* display = gdk_display_get_default();
  if (!display) return geometry;
  GdkMonitor* monitor = nullptr;
  GdkWindow* gdkWindow = window && window->native ? gtk_widget_get_window(window->native->toplevel) : nullptr;
  if (gdkWindow) monitor = gdk_display_get_monitor_at_window(display, gdkWindow);
  if (!monitor) monitor = gdk_display_get_primary_monitor(display);
  if (!monitor) monitor = gdk_display_get_monitor(display, 0);
  if (monitor) gdk_monitor_get_geometry(monitor, &geometry);
  return geometry;
}

// --- the drawing area's picture ---------------------------------------------

}  // namespace

#ifdef GDK_WINDOWING_X11
// The picture's pixels in a memory segment the X server maps too: a present
// copies the rectangle there once and the server takes it from there with one
// request, without GTK's redraw (and the copies it makes on the way). The
// server reads the segment while it carries the request out, after our
// call returned: nothing may write there again before it is done
// (WaitShared).
struct SharedPicture {
  Display* display = nullptr;
  XShmSegmentInfo segment{};
  XImage* image = nullptr;
  GC gc = nullptr;
  // The request number of the last upload the server may still be reading,
  // 0 when none is. It is done once anything the server sent after carrying
  // it out came in (an event, a reply).
  unsigned long pendingRequest = 0;
};
#else
struct SharedPicture {};
#endif

namespace {

#ifdef GDK_WINDOWING_X11
void FreeShared(SharedPicture* shared) {
  if (!shared) return;
  if (shared->gc) XFreeGC(shared->display, shared->gc);
  if (shared->segment.shmaddr) {
    XShmDetach(shared->display, &shared->segment);
    XSync(shared->display, False);  // the server lets go of the segment first
    shmdt(shared->segment.shmaddr);
  }
  if (shared->image) {
    shared->image->data = nullptr;  // the segment is not the image's to free
    XDestroyImage(shared->image);
  }
  delete shared;
}

// Returns once the server has finished reading the last upload, so that the
// picture may be written: at once when something the server sent after it
// already came in, else after a round trip. The uploads ask for no
// completion event: its arrival would wake the frame loop once more per
// frame and cost more than the round trip does.
void WaitShared(SharedPicture* shared) {
  if (!shared || !shared->pendingRequest) return;
  Display* display = shared->display;
  // Request numbers wrap around: compared by their distance.
  auto done = [&] { return long(LastKnownRequestProcessed(display) - shared->pendingRequest) >= 0; };
  if (!done()) XEventsQueued(display, QueuedAfterReading);
  if (!done()) XSync(display, False);
  shared->pendingRequest = 0;
}

// A width x height picture of 32-bit BGRX pixels in shared memory, or null
// where the display does not offer it (not X, a remote server, another
// pixel layout): the picture then stays in our memory alone.
SharedPicture* MakeShared(i32 width, i32 height) {
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (!gdkDisplay || !GDK_IS_X11_DISPLAY(gdkDisplay) || g_getenv("TVN_NO_XSHM")) return nullptr;
  Display* display = gdk_x11_display_get_xdisplay(gdkDisplay);
  if (!XShmQueryExtension(display)) return nullptr;
  const int screen = DefaultScreen(display);
  Visual* visual = DefaultVisual(display, screen);
  if (DefaultDepth(display, screen) != 24 || visual->red_mask != 0xFF0000 || visual->green_mask != 0xFF00 ||
      visual->blue_mask != 0xFF || ImageByteOrder(display) != LSBFirst)
    return nullptr;
  SharedPicture* shared = new (std::nothrow) SharedPicture;
  if (!shared) return nullptr;
  shared->display = display;
  shared->image = XShmCreateImage(display, visual, 24, ZPixmap, nullptr, &shared->segment, unsigned(width),
                                  unsigned(height));
  if (!shared->image || shared->image->bits_per_pixel != 32 || shared->image->bytes_per_line != width * 4) {
    FreeShared(shared);
    return nullptr;
  }
  const int id = shmget(IPC_PRIVATE, size_t(width) * size_t(height) * 4, IPC_CREAT | 0600);
  if (id < 0) {
    FreeShared(shared);
    return nullptr;
  }
  void* address = shmat(id, nullptr, 0);
  if (address == reinterpret_cast<void*>(-1)) {
    shmctl(id, IPC_RMID, nullptr);
    FreeShared(shared);
    return nullptr;
  }
  shared->segment.shmid = id;
  shared->segment.shmaddr = static_cast<char*>(address);
  shared->segment.readOnly = False;
  shared->image->data = shared->segment.shmaddr;
  gdk_x11_display_error_trap_push(gdkDisplay);
  XShmAttach(display, &shared->segment);
  XSync(display, False);
  const bool refused = gdk_x11_display_error_trap_pop(gdkDisplay) != 0;
  shmctl(id, IPC_RMID, nullptr);  // goes once both sides have let go of it
  if (refused) {
    shared->segment.shmaddr = nullptr;  // never attached on the server's side
    shmdt(address);
    FreeShared(shared);
    return nullptr;
  }
  XGCValues values{};
  values.graphics_exposures = False;
  shared->gc = XCreateGC(display, DefaultRootWindow(display), GCGraphicsExposures, &values);
  return shared;
}

// Whether a widget of the overlay (a dialog, a scroll bar, the menu bar in
// full screen) is shown over the drawing area.
bool OverlayCovers(WindowNative* n) {
  bool covers = false;
  GList* children = gtk_container_get_children(GTK_CONTAINER(n->overlay));
  for (GList* c = children; c && !covers; c = c->next)
    covers = c->data != n->box && gtk_widget_get_visible(GTK_WIDGET(c->data));
  g_list_free(children);
  return covers;
}

// Sends a rectangle of the picture straight to the drawing area. Only in the
// window, where nothing of GTK lies over the area (the menu bar sits above
// it); false when it cannot, and GTK is asked to redraw.
bool SendShared(Window* window, const Rect& changed) {
  WindowNative* n = window->native;
  if (!n->shared || window->mode != DisplayMode::Windowed || n->dialog || !n->overlay || OverlayCovers(n))
    return false;
  GdkWindow* area = gtk_widget_get_window(n->area);
  if (!area || !gdk_window_is_viewable(area)) return false;
  // The area's place in the nearest window the server knows, from GDK's own
  // positions of the windows in between (asking the server for both origins
  // would cost two round trips a present).
  GdkWindow* native = area;
  gint offsetX = 0, offsetY = 0;
  while (native && !gdk_window_has_native(native)) {
    gint x = 0, y = 0;
    gdk_window_get_position(native, &x, &y);
    offsetX += x;
    offsetY += y;
    native = gdk_window_get_parent(native);
  }
  if (!native) return false;
  SharedPicture* shared = n->shared;
  const unsigned long request = NextRequest(shared->display);
  XShmPutImage(shared->display, GDK_WINDOW_XID(native), shared->gc, shared->image, changed.left, changed.top,
               offsetX + changed.left, offsetY + changed.top, unsigned(changed.right - changed.left),
               unsigned(changed.bottom - changed.top), False);
  shared->pendingRequest = request;
  XFlush(shared->display);
  return true;
}
#else
void FreeShared(SharedPicture*) {}
void WaitShared(SharedPicture*) {}
SharedPicture* MakeShared(i32, i32) { return nullptr; }
bool SendShared(Window*, const Rect&) { return false; }
#endif

void ReleaseBacking(Window* window) {
  WindowNative* n = window->native;
  if (n->backing) cairo_surface_destroy(n->backing);
  n->backing = nullptr;
  FreeShared(n->shared);
  n->shared = nullptr;
  window->client = Bitmap{};
}

// A black picture of the given size; our BGRX pixels are RGB24 as they stand.
bool MakeBacking(Window* window, i32 width, i32 height) {
  SharedPicture* shared = MakeShared(width, height);
  cairo_surface_t* surface =
      shared ? cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(shared->image->data),
                                                    CAIRO_FORMAT_RGB24, width, height, width * 4)
             : cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_stride(surface) != width * 4) {
    cairo_surface_destroy(surface);
    FreeShared(shared);
    return false;
  }
  cairo_surface_flush(surface);
  u32* bits = reinterpret_cast<u32*>(cairo_image_surface_get_data(surface));
  std::fill(bits, bits + size_t(width) * size_t(height), 0u);
  cairo_surface_mark_dirty(surface);
  ReleaseBacking(window);
  window->native->backing = surface;
  window->native->shared = shared;
  window->client = Bitmap{bits, width, height};
  return true;
}

Letterbox CurrentLetterbox(Window* window) {
  GtkWidget* area = window->native->area;
  return FitLetterbox(window->frameWidth, window->frameHeight, gtk_widget_get_allocated_width(area),
                      gtk_widget_get_allocated_height(area));
}

// Asks GTK to show a changed rectangle of the picture.
void ShowChanged(Window* window, const Rect& changed) {
  WindowNative* n = window->native;
  cairo_surface_mark_dirty_rectangle(n->backing, changed.left, changed.top, changed.right - changed.left,
                                     changed.bottom - changed.top);
  if (SendShared(window, changed)) return;
  if (window->mode != DisplayMode::Fixed800x600) {
    gtk_widget_queue_draw_area(n->area, changed.left, changed.top, changed.right - changed.left,
                               changed.bottom - changed.top);
    return;
  }
  Letterbox box = CurrentLetterbox(window);
  double sx = double(box.width) / window->frameWidth;
  double sy = double(box.height) / window->frameHeight;
  i32 left = box.left + i32(std::floor(changed.left * sx)) - 1;
  i32 top = box.top + i32(std::floor(changed.top * sy)) - 1;
  i32 right = box.left + i32(std::ceil(changed.right * sx)) + 1;
  i32 bottom = box.top + i32(std::ceil(changed.bottom * sy)) + 1;
  gtk_widget_queue_draw_area(n->area, left, top, right - left, bottom - top);
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  Window* window = static_cast<Window*>(data);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  WindowNative* n = window->native;
  if (!n || !n->backing) return TRUE;
  if (window->mode == DisplayMode::Fixed800x600) {
    Letterbox box = CurrentLetterbox(window);
    if (box.width <= 0) return TRUE;
    cairo_translate(cr, box.left, box.top);
    cairo_scale(cr, double(box.width) / window->frameWidth, double(box.height) / window->frameHeight);
    cairo_set_source_surface(cr, n->backing, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, window->frameWidth, window->frameHeight);
    cairo_fill(cr);
    return TRUE;
  }
  cairo_set_source_surface(cr, n->backing, 0, 0);
  cairo_paint(cr);
  return TRUE;
}

// --- input ----------------------------------------------------------------------

u32 ModifierKeys(guint state) {
  u32 keys = 0;
  if (state & GDK_SHIFT_MASK) keys |= MK_SHIFT;
  if (state & GDK_CONTROL_MASK) keys |= MK_CONTROL;
  return keys;
}

// A drawing-area position to the client position the game sees.
Point ToClient(Window* window, double x, double y) {
  Point p{i32(std::floor(x)), i32(std::floor(y))};
  if (window->mode != DisplayMode::Fixed800x600) return p;
  return LetterboxToFrame(CurrentLetterbox(window), window->frameWidth, window->frameHeight, p);
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  Window* window = static_cast<Window*>(data);
  QueuePointerMessage(window, WM_MOUSEMOVE, ToClient(window, event->x, event->y), ModifierKeys(event->state));
  return TRUE;
}

// The pointer coming back into the drawing area (from the menu bar over it in
// full screen, say) is a move to where it entered: a jump straight out of the
// bar brings no motion event of its own, and the game would go on seeing the
// pointer in the bar.
gboolean OnEnter(GtkWidget*, GdkEventCrossing* event, gpointer data) {
  Window* window = static_cast<Window*>(data);
  QueuePointerMessage(window, WM_MOUSEMOVE, ToClient(window, event->x, event->y), ModifierKeys(event->state));
  return FALSE;
}

gboolean OnButton(GtkWidget*, GdkEventButton* event, gpointer data) {
  Window* window = static_cast<Window*>(data);
  // Double and triple clicks arrive as extra events after the plain presses.
  if (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE) return TRUE;
  bool down = event->type == GDK_BUTTON_PRESS;
  u32 message = 0;
  if (event->button == 1) message = down ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  if (event->button == 3) message = down ? WM_RBUTTONDOWN : WM_RBUTTONUP;
  if (message) QueuePointerMessage(window, message, ToClient(window, event->x, event->y), ModifierKeys(event->state));
  return TRUE;
}

gboolean OnScroll(GtkWidget*, GdkEventScroll* event, gpointer data) {
  Window* window = static_cast<Window*>(data);
  WindowNative* n = window->native;
  if (event->direction == GDK_SCROLL_UP) n->wheel += WHEEL_DELTA;
  if (event->direction == GDK_SCROLL_DOWN) n->wheel -= WHEEL_DELTA;
  if (event->direction == GDK_SCROLL_SMOOTH) n->wheel -= event->delta_y * WHEEL_DELTA;
  i32 notches = i32(n->wheel / WHEEL_DELTA);
  if (notches == 0) return TRUE;
  n->wheel -= double(notches) * WHEEL_DELTA;
  u32 keys = ModifierKeys(event->state) | window->buttons;
  Point p = ToClient(window, event->x, event->y);
  QueueMessage(window, WM_MOUSEWHEEL, MakeWheelParam(notches * WHEEL_DELTA, keys), MakePointParam(p.x, p.y));
  return TRUE;
}

u32 VirtualKey(guint keyval) {
  if (keyval >= GDK_KEY_a && keyval <= GDK_KEY_z) return 'A' + (keyval - GDK_KEY_a);
  if (keyval >= GDK_KEY_A && keyval <= GDK_KEY_Z) return 'A' + (keyval - GDK_KEY_A);
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9) return '0' + (keyval - GDK_KEY_0);
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12) return VK_F1 + (keyval - GDK_KEY_F1);
  switch (keyval) {
    case GDK_KEY_BackSpace: return VK_BACK;
    case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: return VK_TAB;
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter: return VK_RETURN;
    case GDK_KEY_Shift_L: case GDK_KEY_Shift_R: return VK_SHIFT;
    case GDK_KEY_Control_L: case GDK_KEY_Control_R: return VK_CONTROL;
    case GDK_KEY_Alt_L: case GDK_KEY_Alt_R: case GDK_KEY_Meta_L: case GDK_KEY_Meta_R: return VK_MENU;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_space: case GDK_KEY_KP_Space: return VK_SPACE;
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: return VK_NEXT;
    case GDK_KEY_End: case GDK_KEY_KP_End: return VK_END;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_Left: case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Right: case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: return VK_DOWN;
    case GDK_KEY_Insert: case GDK_KEY_KP_Insert: return VK_INSERT;
    case GDK_KEY_Delete: case GDK_KEY_KP_Delete: return VK_DELETE;
    default: return 0;
  }
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  Window* window = static_cast<Window*>(data);
  if (window->native->dialog) return FALSE;  // the dialog takes the keys
  u32 vk = VirtualKey(event->keyval);
  if (vk == 0) return FALSE;
  bool down = event->type == GDK_KEY_PRESS;
  // A chord sent at once (remote desktops, macro tools) may let Alt go before
  // the key: the key's release still pairs with its Alt press.
  bool& withAlt = window->native->heldWithAlt[vk & 0xFFu];
  bool alt = (event->state & GDK_MOD1_MASK) || vk == VK_MENU || (!down && withAlt);
  withAlt = down && alt;
  if (down && alt && vk == VK_F4) {
    QueueMessage(window, WM_CLOSE, 0, 0);
    return TRUE;
  }
  QueueKeyMessage(window, vk, down, alt, window->native->held);
  return TRUE;
}

gboolean OnFocusOut(GtkWidget*, GdkEventFocus*, gpointer data) {
  // Keys released elsewhere must not count as held when the window is back.
  Window* window = static_cast<Window*>(data);
  gtk::ForgetHeldKeys(window->native);
  return FALSE;
}

// A window manager that leaves full screen puts back the geometry the window
// had before, and may do so after the move to the centre asked for when the
// mode changed (its frame also comes back only then): once it has left, the
// window is centred again.
gboolean OnWindowState(GtkWidget*, GdkEventWindowState* event, gpointer data) {
  Window* window = static_cast<Window*>(data);
  bool left =
      (event->changed_mask & GDK_WINDOW_STATE_FULLSCREEN) && !(event->new_window_state & GDK_WINDOW_STATE_FULLSCREEN);
  if (left && window->alive && window->mode == DisplayMode::Windowed) gtk::CentreWindow(window);
  return FALSE;
}

// The frame's extents and the window manager's last placement may arrive in
// any order after full screen ends, and on a busy server well after it: for a
// while after leaving, every change of the window's geometry that leaves the
// outer window off the centre moves it back.
gboolean OnConfigure(GtkWidget*, GdkEventConfigure*, gpointer data) {
  Window* window = static_cast<Window*>(data);
  WindowNative* n = window->native;
  if (!window->alive || window->mode != DisplayMode::Windowed || n->recentreUntil == 0) return FALSE;
  if (static_cast<i32>(TimeMs() - n->recentreUntil) >= 0) {
    n->recentreUntil = 0;
    return FALSE;
  }
  GdkWindow* gdkWindow = gtk_widget_get_window(n->toplevel);
  if (!gdkWindow) return FALSE;
  GdkRectangle outer;
  gdk_window_get_frame_extents(gdkWindow, &outer);
  GdkRectangle monitor = MonitorGeometry(window);
  if (outer.x != monitor.x + monitor.width / 2 - outer.width / 2 ||
      outer.y != monitor.y + monitor.height / 2 - outer.height / 2)
    gtk::CentreWindow(window);
  return FALSE;
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  Window* window = static_cast<Window*>(data);
  if (!window->native->dialog) QueueMessage(window, WM_CLOSE, 0, 0);  // closing does nothing under a dialog
  return TRUE;  // the window procedure decides
}

void Pump() {
  for (int i = 0; i < 1000 && g_main_context_iteration(nullptr, FALSE); ++i) {
  }
}

GdkPixbuf* IconPixbuf(const WindowSpec& spec) {
  if (!spec.iconPixels || spec.iconSize <= 0 || spec.iconSize > 1024) return nullptr;
  i32 size = spec.iconSize;
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, size, size);
  if (!pixbuf) return nullptr;
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (i32 y = 0; y < size; ++y) {
    for (i32 x = 0; x < size; ++x) {
      u32 argb = spec.iconPixels[size_t(y) * size + x];
      guchar* p = pixels + size_t(y) * stride + size_t(x) * 4;
      p[0] = guchar(argb >> 16);
      p[1] = guchar(argb >> 8);
      p[2] = guchar(argb);
      p[3] = guchar(argb >> 24);
    }
  }
  return pixbuf;
}

struct FrameExtents {
  int left = 0;
  int right = 0;
  int top = 0;
  int bottom = 0;
};

// The frame a window manager put round the window, as it announces it (none
// without a window manager, and none while the window is full screen).
FrameExtents WindowFrameExtents(Window* window) {
  FrameExtents extents;
  GdkWindow* gdkWindow = gtk_widget_get_window(window->native->toplevel);
  if (!gdkWindow || window->mode != DisplayMode::Windowed) return extents;
  GdkAtom type = GDK_NONE;
  gint format = 0;
  gint length = 0;
  guchar* data = nullptr;
  if (gdk_property_get(gdkWindow, gdk_atom_intern_static_string("_NET_FRAME_EXTENTS"),
                       gdk_atom_intern_static_string("CARDINAL"), 0, 4 * 4, FALSE, &type, &format, &length, &data) &&
      data && format == 32 && size_t(length) >= 4 * sizeof(long)) {
    // Format-32 properties come as longs. Each side is bounded, so that a
    // strange value cannot push the window off the screen.
    const long* sides = reinterpret_cast<const long*>(data);
    auto side = [](long v) { return int(std::clamp<long>(v, 0, 200)); };
    extents = FrameExtents{side(sides[0]), side(sides[1]), side(sides[2]), side(sides[3])};
  }
  g_free(data);
  return extents;
}

}  // namespace

void gtk::CentreWindow(Window* window) {
  GtkWidget* top = window->native->toplevel;
  GdkRectangle monitor = MonitorGeometry(window);
  // The size the window asks for, not the one it has: leaving full screen it
  // keeps the monitor's size until the server has shrunk it.
  GtkRequisition natural;
  gtk_widget_get_preferred_size(top, nullptr, &natural);
  // A window manager's frame is part of the outer window, and the position
  // moved to is the frame's corner.
  FrameExtents frame = WindowFrameExtents(window);
  int width = natural.width + frame.left + frame.right;
  int height = natural.height + frame.top + frame.bottom;
  gtk_window_move(GTK_WINDOW(top), monitor.x + monitor.width / 2 - width / 2,
                  monitor.y + monitor.height / 2 - height / 2);
}

// GTK's events are only taken once the window exists.
void BackendPump() {
  if (gMainWindow) Pump();
}

// Sleeps in GTK's own poll until one of its sources (the display connection,
// its timers) has something or maxMs has passed, then runs what became ready.
void BackendWait(u32 maxMs) {
  GMainContext* context = g_main_context_default();
  if (!gMainWindow || !g_main_context_acquire(context)) {
    SleepMs(std::min<u32>(maxMs, 1));
    return;
  }
  static std::vector<GPollFD> fds(16);
  gint priority = 0;
  g_main_context_prepare(context, &priority);
  gint timeout = -1;
  gint count = 0;
  while ((count = g_main_context_query(context, priority, &timeout, fds.data(), gint(fds.size()))) > gint(fds.size()))
    fds.resize(size_t(count));
  const gint limit = gint(std::min<u32>(maxMs, 1000));
  if (timeout < 0 || timeout > limit) timeout = limit;
  g_poll(fds.data(), guint(count), timeout);
  if (g_main_context_check(context, priority, fds.data(), count)) g_main_context_dispatch(context);
  g_main_context_release(context);
}

// --- the window ------------------------------------------------------------------

Window* WindowCreate(const WindowSpec& spec) {
  if (gMainWindow || !spec.proc || spec.clientWidth <= 0 || spec.clientHeight <= 0 || !EnsureGtk()) return nullptr;
  Window* window = new (std::nothrow) Window;
  WindowNative* n = new (std::nothrow) WindowNative;
  if (!window || !n) {
    delete window;
    delete n;
    return nullptr;
  }
  window->native = n;
  window->proc = spec.proc;
  window->title = Cp932ToUtf8(spec.title ? spec.title : "");
  window->frameWidth = spec.clientWidth;
  window->frameHeight = spec.clientHeight;
  if (!MakeBacking(window, spec.clientWidth, spec.clientHeight)) {
    delete n;
    delete window;
    return nullptr;
  }

  n->toplevel = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(n->toplevel), window->title.c_str());
  gtk_window_set_resizable(GTK_WINDOW(n->toplevel), FALSE);
  gtk_window_set_position(GTK_WINDOW(n->toplevel), GTK_WIN_POS_CENTER);
  if (GdkPixbuf* icon = IconPixbuf(spec)) {
    gtk_window_set_icon(GTK_WINDOW(n->toplevel), icon);
    g_object_unref(icon);
  }
  n->overlay = gtk_overlay_new();
  n->box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  n->area = gtk_drawing_area_new();
  gtk_widget_set_size_request(n->area, spec.clientWidth, spec.clientHeight);
  gtk_widget_set_can_focus(n->area, TRUE);
  gtk_widget_add_events(n->area, GDK_POINTER_MOTION_MASK | GDK_ENTER_NOTIFY_MASK | GDK_BUTTON_PRESS_MASK |
                                     GDK_BUTTON_RELEASE_MASK | GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  gtk_box_pack_end(GTK_BOX(n->box), n->area, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(n->overlay), n->box);
  gtk_container_add(GTK_CONTAINER(n->toplevel), n->overlay);

  g_signal_connect(n->area, "draw", G_CALLBACK(OnDraw), window);
  g_signal_connect(n->area, "motion-notify-event", G_CALLBACK(OnMotion), window);
  g_signal_connect(n->area, "enter-notify-event", G_CALLBACK(OnEnter), window);
  g_signal_connect(n->area, "button-press-event", G_CALLBACK(OnButton), window);
  g_signal_connect(n->area, "button-release-event", G_CALLBACK(OnButton), window);
  g_signal_connect(n->area, "scroll-event", G_CALLBACK(OnScroll), window);
  g_signal_connect(n->toplevel, "key-press-event", G_CALLBACK(OnKey), window);
  g_signal_connect(n->toplevel, "key-release-event", G_CALLBACK(OnKey), window);
  g_signal_connect(n->toplevel, "focus-out-event", G_CALLBACK(OnFocusOut), window);
  g_signal_connect(n->toplevel, "delete-event", G_CALLBACK(OnDelete), window);
  g_signal_connect(n->toplevel, "window-state-event", G_CALLBACK(OnWindowState), window);
  g_signal_connect(n->toplevel, "configure-event", G_CALLBACK(OnConfigure), window);
  gtk_widget_show_all(n->overlay);

  window->alive = true;
  gMainWindow = window;
  InstallQuitSignals();
  SendMessage(window, WM_CREATE, 0, 0);
  return window;
}

void WindowShow(Window* window) {
  if (!Alive(window)) return;
  gtk_widget_show(window->native->toplevel);
  gtk_window_present(GTK_WINDOW(window->native->toplevel));
  InvalidateWindow(window);
}

void WindowDestroy(Window* window) {
  if (!Alive(window)) return;
  SendMessage(window, WM_DESTROY, 0, 0);
  if (!window->alive) return;
  if (window->menu) WindowSetMenu(window, nullptr);
  WindowNative* n = window->native;
  if (window->mode != DisplayMode::Windowed) gtk_window_unfullscreen(GTK_WINDOW(n->toplevel));
  window->alive = false;
  window->captured = false;
  window->paintPending = false;
  gtk_widget_destroy(n->toplevel);
  n->toplevel = n->overlay = n->box = n->area = nullptr;
  ReleaseBacking(window);
  std::deque<Message> kept;
  for (const Message& m : window->queue) {
    if (m.message == WM_QUIT) kept.push_back(m);
  }
  window->queue.swap(kept);
  Pump();
}

// --- the pointer ------------------------------------------------------------------------

Point GetPointerPos(Window* window) {
  if (!Alive(window)) return window ? window->pointer : Point{};
  GdkWindow* gdkWindow = gtk_widget_get_window(window->native->area);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  if (!gdkWindow || !seat) return window->pointer;
  int x = 0;
  int y = 0;
  gdk_window_get_device_position(gdkWindow, gdk_seat_get_pointer(seat), &x, &y, nullptr);
  return ToClient(window, x, y);
}

namespace {
// A client position to drawing-area coordinates (the inverse of ToClient).
Point ToArea(Window* window, Point client) {
  if (window->mode != DisplayMode::Fixed800x600) return client;
  Letterbox box = CurrentLetterbox(window);
  return Point{box.left + i32((client.x + 0.5) * box.width / window->frameWidth),
               box.top + i32((client.y + 0.5) * box.height / window->frameHeight)};
}
}  // namespace

Point ClientToScreen(Window* window, Point client) {
  if (!Alive(window)) return client;
  if (window->mode != DisplayMode::Windowed) return client;  // full screen: the window is the screen
  GdkWindow* gdkWindow = gtk_widget_get_window(window->native->area);
  if (!gdkWindow) return client;
  GdkRectangle monitor = MonitorGeometry(window);
  int x = 0;
  int y = 0;
  gdk_window_get_origin(gdkWindow, &x, &y);
  return Point{client.x + x - monitor.x, client.y + y - monitor.y};
}

void WarpPointer(Window* window, Point client) {
  if (!Alive(window)) return;
  GdkWindow* gdkWindow = gtk_widget_get_window(window->native->area);
  GdkSeat* seat = gdk_display_get_default_seat(gdk_display_get_default());
  if (gdkWindow && seat) {
    Point area = ToArea(window, client);
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gdkWindow, &x, &y);
    gdk_device_warp(gdk_seat_get_pointer(seat), gdk_window_get_screen(gdkWindow), x + area.x, y + area.y);
  }
  // The move the warp causes, at once rather than when the server reports it.
  QueuePointerMessage(window, WM_MOUSEMOVE, client, 0);
  window->pointer = client;
}

// --- display -------------------------------------------------------------------------------

i32 ScreenWidth(Window* window) {
  if (window && window->mode == DisplayMode::Fixed800x600) return window->frameWidth;
  return MonitorGeometry(window).width;
}

i32 ScreenHeight(Window* window) {
  if (window && window->mode == DisplayMode::Fixed800x600) return window->frameHeight;
  return MonitorGeometry(window).height;
}

int PresentBitmap(Window* window, const Rect& dst, const Bitmap& src, const Rect& srcRect) {
  if (!Alive(window) || !window->native->backing) return 0;
  WaitShared(window->native->shared);
  cairo_surface_flush(window->native->backing);
  Rect changed = PresentInto(&window->client, dst, src, srcRect);
  if (changed.right == 0) return 0;
  ShowChanged(window, changed);
  return 1;
}

int PresentStretched(Window* window, const Rect& dst, const Bitmap& src, const Rect& srcRect, StretchMode mode) {
  if (!Alive(window) || !window->native->backing) return 0;
  WaitShared(window->native->shared);
  cairo_surface_flush(window->native->backing);
  Rect changed = StretchInto(&window->client, dst, src, srcRect, mode);
  if (changed.right == 0) return 0;
  ShowChanged(window, changed);
  return 1;
}

const Bitmap* BackendPicture(Window* window) {
  if (!window->native->backing) return nullptr;
  WaitShared(window->native->shared);  // the caller draws into it next
  return &window->client;
}

int SetDisplayMode(Window* window, DisplayMode mode) {
  if (!Alive(window)) return 0;
  if (mode == window->mode) return 1;
  WindowNative* n = window->native;
  GtkWindow* top = GTK_WINDOW(n->toplevel);
  GdkRectangle monitor = MonitorGeometry(window);
  bool full = mode != DisplayMode::Windowed;
  i32 width = mode == DisplayMode::ScaledFull ? monitor.width : window->frameWidth;
  i32 height = mode == DisplayMode::ScaledFull ? monitor.height : window->frameHeight;
  if (!MakeBacking(window, width, height)) return 0;
  window->mode = mode;
  gtk::PlaceMenuBar(window, full);
  if (full) {
    gtk_window_set_resizable(top, TRUE);
    gtk_window_set_decorated(top, FALSE);
    gtk_window_move(top, monitor.x, monitor.y);
    gtk_window_resize(top, monitor.width, monitor.height);
    gtk_window_fullscreen(top);
  } else {
    gtk_window_unfullscreen(top);
    gtk_window_set_decorated(top, TRUE);
    gtk_window_set_resizable(top, FALSE);
    gtk_window_resize(top, 1, 1);
    gtk::CentreWindow(window);
    n->recentreUntil = TimeMs() + 5000;
    if (n->recentreUntil == 0) n->recentreUntil = 1;
  }
  gtk_widget_queue_draw(n->area);
  window->paintPending = true;
  return 1;
}

// --- modal loops ------------------------------------------------------------------------------

namespace {

struct ModalWatch {
  GtkWidget* dialog = nullptr;  // ended with a cancel on a quit signal
  GtkMenuShell* menu = nullptr;
  bool quit = false;
};

// Keeps the main window painted and lets the quit signals end the modal loop.
gboolean WatchModal(gpointer data) {
  ModalWatch* watch = static_cast<ModalWatch*>(data);
  Window* window = gMainWindow;
  if (Alive(window) && window->paintPending) {
    window->paintPending = false;
    SendMessage(window, WM_PAINT, 0, 0);
  }
  if (TakeQuitSignal()) {
    watch->quit = true;
    if (watch->dialog) gtk_dialog_response(GTK_DIALOG(watch->dialog), GTK_RESPONSE_CANCEL);
    if (watch->menu) gtk_menu_shell_deactivate(watch->menu);
  }
  return G_SOURCE_CONTINUE;
}

int BoxAnswer(gint response, MessageBoxButtons buttons) {
  switch (response) {
    case GTK_RESPONSE_OK: return kBoxOk;
    case GTK_RESPONSE_YES: return kBoxYes;
    case GTK_RESPONSE_NO: return kBoxNo;
    case GTK_RESPONSE_CANCEL: return kBoxCancel;
    default: break;
  }
  // Closed without a button.
  if (buttons == MessageBoxButtons::Ok) return kBoxOk;
  if (buttons == MessageBoxButtons::YesNo) return kBoxNo;
  return kBoxCancel;
}

}  // namespace

int MessageBox(Window* owner, const char* text, const char* caption, MessageBoxButtons buttons) {
  if (!EnsureGtk()) return BoxAnswer(GTK_RESPONSE_NONE, buttons);
  GtkWindow* parent = Alive(owner) ? GTK_WINDOW(owner->native->toplevel) : nullptr;
  std::string body = Cp932ToUtf8(text ? text : "");
  std::string title = Cp932ToUtf8(caption ? caption : "");
  GtkButtonsType kind = GTK_BUTTONS_OK;
  if (buttons == MessageBoxButtons::OkCancel) kind = GTK_BUTTONS_OK_CANCEL;
  if (buttons == MessageBoxButtons::YesNo) kind = GTK_BUTTONS_YES_NO;
  if (buttons == MessageBoxButtons::YesNoCancel) kind = GTK_BUTTONS_NONE;
  GtkWidget* dialog = gtk_message_dialog_new(parent, GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             GTK_MESSAGE_OTHER, kind, "%s", body.c_str());
  if (buttons == MessageBoxButtons::YesNoCancel) {
    gtk_dialog_add_buttons(GTK_DIALOG(dialog), "_Yes", GTK_RESPONSE_YES, "_No", GTK_RESPONSE_NO, "_Cancel",
                           GTK_RESPONSE_CANCEL, nullptr);
  }
  gtk_window_set_title(GTK_WINDOW(dialog), title.c_str());
  gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(GTK_WINDOW(dialog), TRUE);
  ModalWatch watch;
  watch.dialog = dialog;
  guint source = g_timeout_add(30, WatchModal, &watch);
  gint response = gtk_dialog_run(GTK_DIALOG(dialog));
  g_source_remove(source);
  gtk_widget_destroy(dialog);
  if (watch.quit) PostQuit(0);
  return BoxAnswer(response, buttons);
}

u32 TrackPopupMenu(Window* window, Menu* popup, Point client) {
  if (!Alive(window) || !popup || popup->items.empty()) return 0;
  u32 chosen = 0;
  GtkWidget* menu = gtk::BuildPopup(popup, &chosen);
  if (!menu) return 0;
  GtkWidget* area = window->native->area;
  gtk_menu_attach_to_widget(GTK_MENU(menu), area, nullptr);
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_signal_connect_swapped(menu, "deactivate", G_CALLBACK(g_main_loop_quit), loop);
  Point at = ToArea(window, client);
  GdkRectangle rect{at.x, at.y, 1, 1};
  gtk_widget_show_all(menu);
  GdkEvent* trigger = gtk_get_current_event();
  gtk_menu_popup_at_rect(GTK_MENU(menu), gtk_widget_get_window(area), &rect, GDK_GRAVITY_NORTH_WEST,
                         GDK_GRAVITY_NORTH_WEST, trigger);
  if (trigger) gdk_event_free(trigger);
  ModalWatch watch;
  watch.menu = GTK_MENU_SHELL(menu);
  guint source = g_timeout_add(30, WatchModal, &watch);
  if (gtk_widget_get_visible(menu)) g_main_loop_run(loop);
  g_source_remove(source);
  g_main_loop_unref(loop);
  gtk::ForgetPopup(popup);
  gtk_widget_destroy(menu);
  if (watch.quit) PostQuit(0);
  return chosen;
}

}  // namespace plat
