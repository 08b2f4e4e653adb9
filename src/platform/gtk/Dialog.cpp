// The GTK dialogs: a widget laid over the drawing area in the window's
// overlay, painting the dialog's picture with its buttons (scaled with the
// frame in the fixed 800x600 mode), a GtkComboBoxText for the list, and a
// nested main loop that keeps serving the window's paints. A GTK grab sends
// every pointer event of the window (the menu bar's too) to the dialog; the
// window's own key and close handlers stand aside while it is open.
#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/Codepage.h"
#include "platform/core/DialogCore.h"
#include "platform/gtk/GtkWindow.h"

namespace plat {

namespace {

// The state of one open dialog. It lives on RunDialog's stack and the GTK callbacks and the timer
// hold its address, so they must all be gone before RunDialog returns. `ended` stays 0 while the
// dialog runs and then holds the id that closed it; `quit` records that a signal did.
struct DialogRun {
  Window* window = nullptr;
  const DialogSpec* spec = nullptr;
  DialogModel* model = nullptr;
  GtkWidget* layer = nullptr;  // the GtkFixed over the drawing area
  GtkWidget* combo = nullptr;
  cairo_surface_t* face = nullptr;  // the picture with the buttons as they stand
  GMainLoop* loop = nullptr;
  u32 ended = 0;
  bool quit = false;
};

// How the dialog's picture lies on the layer: 1:1 from the corner, or the
// frame's letterbox in the fixed 800x600 mode.
Letterbox Placement(const DialogRun& run) {
  Window* window = run.window;
  if (window->mode != DisplayMode::Fixed800x600) return Letterbox{1.0, 0, 0, window->client.width, window->client.height};
  GtkWidget* area = window->native->area;
  return FitLetterbox(window->frameWidth, window->frameHeight, gtk_widget_get_allocated_width(area),
                      gtk_widget_get_allocated_height(area));
}

// In the 1:1 case the point is passed on unclamped and may lie outside the picture; in the fixed
// mode it is clamped to the frame.
Point ToDialog(const DialogRun& run, double x, double y) {
  Point p{i32(std::floor(x)), i32(std::floor(y))};
  if (run.window->mode != DisplayMode::Fixed800x600) return p;
  return LetterboxToFrame(Placement(run), run.window->frameWidth, run.window->frameHeight, p);
}

void Recompose(DialogRun* run) {
  // Taking the change mark clears the need to redraw, so events that alter nothing cost no
  // compositing.
  if (!run->model->TakeChanged()) return;
  // Cairo requires a flush before its pixels are written directly and a dirty mark afterwards. The
  // bitmap below is a view of the surface's own memory, which is why RunDialog insists on rows
  // without padding.
  cairo_surface_flush(run->face);
  Bitmap out{reinterpret_cast<u32*>(cairo_image_surface_get_data(run->face)), run->spec->picture.width,
             run->spec->picture.height};
  run->model->Compose(&out);
  cairo_surface_mark_dirty(run->face);
  gtk_widget_queue_draw(run->layer);
}

// GTK's keyboard focus follows the model's: the list, or the layer itself
// while a button has it.
void FollowFocus(DialogRun* run) {
  GtkWidget* want = run->model->ListFocused() && run->combo ? run->combo : run->layer;
  gtk_widget_grab_focus(want);
}

bool ComboHasFocus(const DialogRun& run) {
  if (!run.combo) return false;
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(run.window->native->toplevel));
  // The focus usually sits on a child inside the combo box, not on the combo itself, so
  // descendants count too.
  return focus && (focus == run.combo || gtk_widget_is_ancestor(focus, run.combo));
}

// The first non-zero id wins; later ones cannot replace it. An id of 0 means the event did not
// close the dialog, so handlers may pass on the model's answer unchecked.
void End(DialogRun* run, u32 id) {
  if (run->ended || !id) return;
  run->ended = id;
  g_main_loop_quit(run->loop);
}

gboolean OnLayerDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  DialogRun* run = static_cast<DialogRun*>(data);
  cairo_save(cr);
  // Black fills the whole layer first and stays visible as the bars around a letterboxed picture.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_paint(cr);
  Letterbox box = Placement(*run);
  if (box.width > 0 && box.height > 0) {
    cairo_translate(cr, box.left, box.top);
    // From here on drawing is in picture pixels, whatever size the box has on the monitor.
    cairo_scale(cr, double(box.width) / run->spec->picture.width, double(box.height) / run->spec->picture.height);
    cairo_set_source_surface(cr, run->face, 0, 0);
    if (box.scale != 1.0) cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, run->spec->picture.width, run->spec->picture.height);
    cairo_fill(cr);
  }
  cairo_restore(cr);
  return FALSE;  // the list draws itself on top
}

gboolean OnLayerButton(GtkWidget*, GdkEventButton* event, gpointer data) {
  DialogRun* run = static_cast<DialogRun*>(data);
  // GTK reports a double click as an extra event besides the ordinary presses, so it is swallowed
  // here and does not count as another press. Other buttons are swallowed too.
  if (event->button != 1 || (event->type != GDK_BUTTON_PRESS && event->type != GDK_BUTTON_RELEASE)) return TRUE;
  u32 message = event->type == GDK_BUTTON_PRESS ? WM_LBUTTONDOWN : WM_LBUTTONUP;
  u32 id = run->model->OnPointer(message, ToDialog(*run, event->x, event->y));
  // Only a press moves the focus.
  if (message == WM_LBUTTONDOWN) FollowFocus(run);
  Recompose(run);
  End(run, id);
  return TRUE;
}

gboolean OnLayerMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  DialogRun* run = static_cast<DialogRun*>(data);
  run->model->OnPointer(WM_MOUSEMOVE, ToDialog(*run, event->x, event->y));
  Recompose(run);
  return TRUE;
}

// Keypad and main keys share one code; 0 stands for a key the dialog does not use.
u32 DialogKey(guint keyval) {
  switch (keyval) {
    case GDK_KEY_Tab: case GDK_KEY_ISO_Left_Tab: case GDK_KEY_KP_Tab: return VK_TAB;
    case GDK_KEY_Return: case GDK_KEY_KP_Enter: case GDK_KEY_ISO_Enter: return VK_RETURN;
    case GDK_KEY_space: case GDK_KEY_KP_Space: return VK_SPACE;
    case GDK_KEY_Escape: return VK_ESCAPE;
    case GDK_KEY_Left: case GDK_KEY_KP_Left: return VK_LEFT;
    case GDK_KEY_Right: case GDK_KEY_KP_Right: return VK_RIGHT;
    case GDK_KEY_Up: case GDK_KEY_KP_Up: return VK_UP;
    case GDK_KEY_Down: case GDK_KEY_KP_Down: return VK_DOWN;
    case GDK_KEY_Page_Up: case GDK_KEY_KP_Page_Up: return VK_PRIOR;
    case GDK_KEY_Page_Down: case GDK_KEY_KP_Page_Down: return VK_NEXT;
    case GDK_KEY_Home: case GDK_KEY_KP_Home: return VK_HOME;
    case GDK_KEY_End: case GDK_KEY_KP_End: return VK_END;
    default: return 0;
  }
}

gboolean OnDialogKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  DialogRun* run = static_cast<DialogRun*>(data);
  // A click can give the combo GTK's focus without passing through the model, so the model is
  // brought up to date before it judges the key.
  if (ComboHasFocus(*run)) run->model->FocusList();
  u32 vk = DialogKey(event->keyval);
  // FALSE lets GTK carry the key on to the focused list. Below, releases and unknown keys return
  // TRUE, so they go no further.
  if (run->model->TakesKey(vk)) return FALSE;  // the list chooses, or opens
  if (event->type != GDK_KEY_PRESS || vk == 0) return TRUE;
  // Shift+Tab can arrive as a key of its own, ISO_Left_Tab, and is treated as shifted even if the
  // state bit is missing.
  u32 id = run->model->OnKey(vk, (event->state & GDK_SHIFT_MASK) != 0 || event->keyval == GDK_KEY_ISO_Left_Tab);
  FollowFocus(run);
  Recompose(run);
  End(run, id);
  return TRUE;
}

// The layer takes exactly the drawing area's place in the overlay.
gboolean OnChildPosition(GtkOverlay* overlay, GtkWidget* child, GdkRectangle* where, gpointer data) {
  DialogRun* run = static_cast<DialogRun*>(data);
  // FALSE leaves the other overlay children to GTK's own placement.
  if (child != run->layer) return FALSE;
  GtkWidget* area = run->window->native->area;
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(area, GTK_WIDGET(overlay), 0, 0, &x, &y);
  *where = GdkRectangle{x, y, gtk_widget_get_allocated_width(area), gtk_widget_get_allocated_height(area)};
  return TRUE;
}

// Keeps the window painted and lets a quit signal end the dialog.
gboolean WatchDialog(gpointer data) {
  DialogRun* run = static_cast<DialogRun*>(data);
  Window* window = run->window;
  // The nested loop does not go through PeekMessage, so a pending paint is sent straight to the
  // window procedure. Other messages stay queued until the dialog has closed.
  if (window->alive && window->paintPending) {
    window->paintPending = false;
    SendMessage(window, WM_PAINT, 0, 0);
  }
  // The signal is taken here, so it must be remembered in `quit` for RunDialog to post later. The
  // dialog closes as if cancelled, or with its last button's id if there is no cancel id.
  if (TakeQuitSignal()) {
    run->quit = true;
    End(run, run->spec->cancelId ? run->spec->cancelId : run->spec->buttons.back().id);
  }
  return G_SOURCE_CONTINUE;
}

GtkWidget* MakeList(const DialogSpec& spec, const Letterbox& box, const Window* window) {
  GtkWidget* combo = gtk_combo_box_text_new();
  for (const std::string& item : spec.list.items) {
    std::string shown = Cp932ToUtf8(std::string_view(item).substr(0, kDialogListTextMax));
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(combo), shown.c_str());
  }
  // An index out of range selects nothing, and the result then reports -1 unless the user picks an
  // entry.
  if (spec.list.selected >= 0 && size_t(spec.list.selected) < spec.list.items.size())
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), spec.list.selected);
  double sx = double(box.width) / window->frameWidth;
  if (window->mode != DisplayMode::Fixed800x600) sx = 1.0;
  // The width follows the frame's scale but is at least 1; -1 leaves the height to GTK.
  gtk_widget_set_size_request(combo, std::max(1, i32(std::lround((spec.list.rect.right - spec.list.rect.left) * sx))),
                              -1);
  return combo;
}

}  // namespace

// Blocks in a nested main loop until End is called. Returns 1 once the dialog has run, whichever
// button closed it, and 0 if it was never shown; the button and list choice go to `result`, which
// may be null.
int RunDialog(Window* owner, const DialogSpec& spec, DialogResult* result) {
  // A window holds one dialog at a time, so a nested call is refused.
  if (!owner || !owner->alive || owner->native->dialog) return 0;
  if (!DialogSpecFits(spec, owner->client.width, owner->client.height)) return 0;
  WindowNative* n = owner->native;
  DialogModel model(spec);
  DialogRun run;
  run.window = owner;
  run.spec = &spec;
  run.model = &model;
  run.face = cairo_image_surface_create(CAIRO_FORMAT_RGB24, spec.picture.width, spec.picture.height);
  if (cairo_surface_status(run.face) != CAIRO_STATUS_SUCCESS ||
      cairo_image_surface_get_stride(run.face) != spec.picture.width * 4) {
    cairo_surface_destroy(run.face);
    return 0;
  }

  run.layer = gtk_fixed_new();
  // A GtkFixed has no window of its own by default and would not receive the pointer events asked
  // for below.
  gtk_widget_set_has_window(run.layer, TRUE);
  gtk_widget_set_can_focus(run.layer, TRUE);
  gtk_widget_add_events(run.layer, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_POINTER_MOTION_MASK |
                                       GDK_SCROLL_MASK | GDK_SMOOTH_SCROLL_MASK);
  Letterbox box = Placement(run);
  if (spec.hasList) {
    run.combo = MakeList(spec, box, owner);
    double sx = owner->mode == DisplayMode::Fixed800x600 ? double(box.width) / owner->frameWidth : 1.0;
    double sy = owner->mode == DisplayMode::Fixed800x600 ? double(box.height) / owner->frameHeight : 1.0;
    // The list is placed in layer pixels: with a box at left 240 and scale 1.8, a list at 100 in
    // the picture goes to 240 + 180 = 420.
    gtk_fixed_put(GTK_FIXED(run.layer), run.combo, box.left + i32(std::lround(spec.list.rect.left * sx)),
                  box.top + i32(std::lround(spec.list.rect.top * sy)));
  }
  g_signal_connect(run.layer, "draw", G_CALLBACK(OnLayerDraw), &run);
  g_signal_connect(run.layer, "button-press-event", G_CALLBACK(OnLayerButton), &run);
  g_signal_connect(run.layer, "button-release-event", G_CALLBACK(OnLayerButton), &run);
  g_signal_connect(run.layer, "motion-notify-event", G_CALLBACK(OnLayerMotion), &run);
  // These three handlers sit on widgets that outlive the dialog, so their ids are kept for
  // disconnecting; the layer's own handlers go with the layer. The position handler is connected
  // before the layer is added, so it already answers for the first layout.
  gulong positionHandler = g_signal_connect(n->overlay, "get-child-position", G_CALLBACK(OnChildPosition), &run);
  gulong keyHandler = g_signal_connect(n->toplevel, "key-press-event", G_CALLBACK(OnDialogKey), &run);
  gulong keyUpHandler = g_signal_connect(n->toplevel, "key-release-event", G_CALLBACK(OnDialogKey), &run);
  Recompose(&run);

  // Marks the dialog as open, which is what the check at the top of RunDialog tests.
  n->dialog = run.layer;
  gtk_overlay_add_overlay(GTK_OVERLAY(n->overlay), run.layer);
  gtk_widget_show_all(run.layer);
  gtk_grab_add(run.layer);
  FollowFocus(&run);

  run.loop = g_main_loop_new(nullptr, FALSE);
  guint source = g_timeout_add(30, WatchDialog, &run);
  g_main_loop_run(run.loop);
  // The timer would otherwise keep firing with a pointer to a `run` that no longer exists.
  g_source_remove(source);
  g_main_loop_unref(run.loop);

  // Must be read before the layer is destroyed, as the combo is its child.
  i32 selected = run.combo ? gtk_combo_box_get_active(GTK_COMBO_BOX(run.combo)) : -1;
  gtk_grab_remove(run.layer);
  g_signal_handler_disconnect(n->toplevel, keyHandler);
  g_signal_handler_disconnect(n->toplevel, keyUpHandler);
  g_signal_handler_disconnect(n->overlay, positionHandler);
  n->dialog = nullptr;
  // The layer goes before the surface, because its draw handler paints from run.face.
  gtk_widget_destroy(run.layer);
  cairo_surface_destroy(run.face);
  // Keys pressed before the dialog were released to it.
  gtk::ForgetHeldKeys(n);
  gtk_widget_grab_focus(n->area);
  // Posted only now, so WM_QUIT reaches the main loop after the dialog is fully taken down; the
  // caller still gets an ordinary result.
  if (run.quit) PostQuit(0);
  if (result) *result = DialogResult{run.ended, selected};
  return 1;
}

}  // namespace plat
