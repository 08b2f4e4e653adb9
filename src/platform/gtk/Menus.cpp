// GTK widgets for the menu model: the attached bar, kept in step with the
// model's item states, and popups built for one TrackPopupMenu.
#include <string>

#include "platform/Codepage.h"
#include "platform/gtk/GtkWindow.h"

namespace plat {
namespace {

bool gUpdating = false;     // set while we change widgets ourselves
u32* gPopupChoice = nullptr;  // where a popup's choice goes while one is open

void OnItemActivate(GtkMenuItem*, gpointer data) {
  if (gUpdating) return;
  u32 id = GPOINTER_TO_UINT(data);
  if (gPopupChoice) {
    *gPopupChoice = id;
    return;
  }
  PostMessage(gMainWindow, WM_COMMAND, id, 0);
}

GtkWidget* BuildItem(const MenuItem& item);

// Fills a menu shell with the model's items and remembers it as the model's widget.
void FillShell(Menu* menu, GtkWidget* shell) {
  menu->native = shell;
  for (const MenuItem& item : menu->items) gtk_menu_shell_append(GTK_MENU_SHELL(shell), BuildItem(item));
}

GtkWidget* BuildItem(const MenuItem& item) {
  if (item.separator) return gtk_separator_menu_item_new();
  std::string label = Cp932ToUtf8(item.text);
  GtkWidget* widget = nullptr;
  if (!item.submenu && (item.state & kMenuChecked)) {
    widget = gtk_check_menu_item_new_with_label(label.c_str());
    gUpdating = true;
    gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(widget), TRUE);
    gUpdating = false;
  } else {
    widget = gtk_menu_item_new_with_label(label.c_str());
  }
  if (item.submenu) {
    GtkWidget* sub = gtk_menu_new();
    FillShell(item.submenu, sub);
    gtk_menu_item_set_submenu(GTK_MENU_ITEM(widget), sub);
  } else {
    g_signal_connect(widget, "activate", G_CALLBACK(OnItemActivate), GUINT_TO_POINTER(item.id));
  }
  gtk_widget_set_sensitive(widget, (item.state & kMenuGrayed) == 0);
  return widget;
}

void Forget(Menu* menu) {
  if (!menu) return;
  menu->native = nullptr;
  for (MenuItem& item : menu->items) Forget(item.submenu);
}

Menu* Root(Menu* menu) {
  while (menu->parent) menu = menu->parent;
  return menu;
}

// Brings one item's widget in step; false when the widget has to be rebuilt.
bool UpdateItem(Menu* menu, i32 position) {
  if (!menu->native) return false;
  GList* children = gtk_container_get_children(GTK_CONTAINER(menu->native));
  GtkWidget* widget = static_cast<GtkWidget*>(g_list_nth_data(children, guint(position)));
  g_list_free(children);
  const MenuItem& item = menu->items[size_t(position)];
  if (!widget || GTK_IS_SEPARATOR_MENU_ITEM(widget) != item.separator) return false;
  bool wantCheck = !item.submenu && (item.state & kMenuChecked);
  if (GTK_IS_CHECK_MENU_ITEM(widget) != wantCheck) return false;
  gtk_widget_set_sensitive(widget, (item.state & kMenuGrayed) == 0);
  return true;
}

}  // namespace

void BackendMenuAttached(Window* window) {
  WindowNative* n = window->native;
  if (n->menuBar) {
    gtk_widget_destroy(n->menuBar);
    Forget(n->menuModel);
    n->menuBar = nullptr;
    n->menuModel = nullptr;
  }
  if (!window->menu || !n->box) return;
  n->menuBar = gtk_menu_bar_new();
  // A menu bar draws no background of its own: in the window it shows the
  // window's behind it, in full screen it would show the picture. It takes
  // the window's background itself, so that it looks the same in both.
  gtk_style_context_add_class(gtk_widget_get_style_context(n->menuBar), GTK_STYLE_CLASS_BACKGROUND);
  n->menuModel = window->menu;
  FillShell(window->menu, n->menuBar);
  gtk_widget_show_all(n->menuBar);
  gtk::PlaceMenuBar(window, window->mode != DisplayMode::Windowed);
  // The window was centred for its drawing area alone; centred with the bar
  // it stands where a window of its full size belongs. Only the first bar
  // moves it: later swaps leave it where the user put it.
  if (window->mode == DisplayMode::Windowed && !n->centredWithBar) {
    n->centredWithBar = true;
    gtk::CentreWindow(window);
  }
}

void gtk::PlaceMenuBar(Window* window, bool fullScreen) {
  WindowNative* n = window->native;
  if (!n->menuBar) return;
  GtkWidget* parent = gtk_widget_get_parent(n->menuBar);
  GtkWidget* wanted = fullScreen ? n->overlay : n->box;
  if (parent == wanted) return;
  g_object_ref(n->menuBar);
  if (parent) gtk_container_remove(GTK_CONTAINER(parent), n->menuBar);
  if (fullScreen) {
    gtk_widget_set_valign(n->menuBar, GTK_ALIGN_START);
    gtk_widget_set_halign(n->menuBar, GTK_ALIGN_FILL);
    gtk_overlay_add_overlay(GTK_OVERLAY(n->overlay), n->menuBar);
  } else {
    gtk_box_pack_start(GTK_BOX(n->box), n->menuBar, FALSE, FALSE, 0);
    gtk_box_reorder_child(GTK_BOX(n->box), n->menuBar, 0);
  }
  g_object_unref(n->menuBar);
}

void BackendMenuChanged(Menu* menu, i32 position) {
  Window* window = gMainWindow;
  if (!window || !window->alive || !window->native->menuBar) return;
  if (Root(menu) != window->native->menuModel) return;
  if (UpdateItem(menu, position)) return;
  BackendMenuAttached(window);  // rebuild the whole bar
}

void BackendMenuDestroyed(Menu* menu) { menu->native = nullptr; }

GtkWidget* gtk::BuildPopup(Menu* popup, u32* chosen) {
  GtkWidget* menu = gtk_menu_new();
  FillShell(popup, menu);
  gPopupChoice = chosen;
  return menu;
}

void gtk::ForgetPopup(Menu* popup) {
  gPopupChoice = nullptr;
  Forget(popup);
}

}  // namespace plat
