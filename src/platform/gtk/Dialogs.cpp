// The GTK text dialog and save-file chooser: toolkit dialogs run modally over
// the main window, which keeps being painted from what was presented while
// they are open; a quit signal closes them.
#include <gtk/gtk.h>
#include <unistd.h>

#include <string>

#include "platform/Codepage.h"
#include "platform/FileDialog.h"
#include "platform/TextDialog.h"
#include "platform/gtk/GtkWindow.h"

namespace plat {

namespace {

// Asks the user for a text or for a path to save to, each through a GTK dialog that holds the
// caller until it ends. Both entry points build their dialog, pass a DialogWatch on their own
// stack to RunWatched, read the answer and then destroy the dialog. While GTK's nested loop runs,
// a timer paints the main window and turns a quit signal into quitResponse, noting it in quit. The
// signal is used up by that, so whoever calls RunWatched has to look at quit afterwards and pass
// it on with PostQuit.
struct DialogWatch {
  GtkWidget* dialog = nullptr;
  gint quitResponse = GTK_RESPONSE_CANCEL;
  bool quit = false;
};

gboolean WatchDialog(gpointer data) {
  DialogWatch* watch = static_cast<DialogWatch*>(data);
  Window* window = gMainWindow;
  if (WindowIsAlive(window) && window->paintPending) {
    // Cleared before the call, so that a repaint asked for during WM_PAINT stays pending for the
    // next tick.
    window->paintPending = false;
    SendMessage(window, WM_PAINT, 0, 0);
  }
  // Once quit is set no further signal is taken, and the response is sent a single time.
  if (!watch->quit && TakeQuitSignal()) {
    watch->quit = true;
    gtk_dialog_response(GTK_DIALOG(watch->dialog), watch->quitResponse);
  }
  // The timer has to outlive the response: RunWatched removes it by its id.
  return G_SOURCE_CONTINUE;
}

// Null for a dead window or one without its native part; both entry points then give up before
// building anything.
GtkWindow* ParentOf(Window* owner) {
  return WindowIsAlive(owner) && owner->native ? GTK_WINDOW(owner->native->toplevel) : nullptr;
}

// Runs the dialog once, painting the main window meanwhile.
gint RunWatched(DialogWatch* watch) {
  const guint source = g_timeout_add(30, WatchDialog, watch);
  const gint response = gtk_dialog_run(GTK_DIALOG(watch->dialog));
  // The timer holds a pointer to the caller's stack, so it must be gone before this returns.
  g_source_remove(source);
  return response;
}

// Escape would close the dialog through the "close" key binding: it does not.
void RefuseClose(GtkDialog* dialog, gpointer) { g_signal_stop_emission_by_name(dialog, "close"); }

}  // namespace

// Returns 0 with *out untouched when there is no usable owner or no out, else 1: the caller cannot
// tell OK from a closed window.
int RunTextDialog(Window* owner, const TextDialogSpec& spec, std::string* out) {
  GtkWindow* parent = ParentOf(owner);
  if (!out || !parent) return 0;
  const std::string title = Cp932ToUtf8(spec.title ? spec.title : "");
  GtkWidget* dialog = gtk_dialog_new_with_buttons(title.c_str(), parent,
                                                  GtkDialogFlags(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                                  "OK", GTK_RESPONSE_OK, nullptr);
  gtk_window_set_position(GTK_WINDOW(dialog), GTK_WIN_POS_CENTER_ON_PARENT);
  gtk_window_set_resizable(GTK_WINDOW(dialog), FALSE);
  // Connected handlers run before the dialog's own "close" handler, so stopping the emission there
  // keeps Escape from ending the dialog.
  g_signal_connect(dialog, "close", G_CALLBACK(RefuseClose), nullptr);

  // The text field: about 302 x 48 dialog units of the system font.
  GtkWidget* scroller = gtk_scrolled_window_new(nullptr, nullptr);
  gtk_scrolled_window_set_policy(GTK_SCROLLED_WINDOW(scroller), GTK_POLICY_AUTOMATIC, GTK_POLICY_AUTOMATIC);
  gtk_scrolled_window_set_shadow_type(GTK_SCROLLED_WINDOW(scroller), GTK_SHADOW_IN);
  // From the dialog units: 302 * 6 / 4 = 453 wide, 48 * 13 / 8 = 78 high.
  gtk_widget_set_size_request(scroller, 453, 78);
  GtkWidget* view = gtk_text_view_new();
  gtk_text_view_set_wrap_mode(GTK_TEXT_VIEW(view), GTK_WRAP_NONE);
  // Tab moves the focus on to OK instead of typing a tab.
  gtk_text_view_set_accepts_tab(GTK_TEXT_VIEW(view), FALSE);
  gtk_container_add(GTK_CONTAINER(scroller), view);
  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(dialog));
  gtk_container_set_border_width(GTK_CONTAINER(dialog), 8);
  gtk_box_pack_start(GTK_BOX(content), scroller, TRUE, TRUE, 0);

  GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
  const std::string shown = DialogTextFromCp932(spec.text ? spec.text : "");
  gtk_text_buffer_set_text(buffer, shown.c_str(), -1);
  gtk_widget_show_all(dialog);
  gtk_widget_grab_focus(view);

  DialogWatch watch;
  watch.dialog = dialog;
  watch.quitResponse = GTK_RESPONSE_OK;
  // OK and the window manager's close both end it with the text.
  RunWatched(&watch);
  GtkTextIter start, end;
  gtk_text_buffer_get_bounds(buffer, &start, &end);
  // A UTF-8 copy that is ours to free; it has to be taken while the dialog, and with it the
  // buffer, still exists.
  gchar* typed = gtk_text_buffer_get_text(buffer, &start, &end, FALSE);
  *out = DialogTextToCp932(typed ? typed : "", spec.maxBytes);
  g_free(typed);
  gtk_widget_destroy(dialog);
  if (watch.quit) PostQuit(0);
  return 1;
}

namespace {

// True only for Yes: No, closing the box and a quit signal all leave the existing file alone.
bool AskReplace(GtkWindow* parent, const std::string& path) {
  gchar* name = g_filename_display_basename(path.c_str());
  GtkWidget* box = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_YES_NO,
                                          "\"%s\" already exists. Replace it?", name);
  g_free(name);
  DialogWatch watch;
  watch.dialog = box;
  watch.quitResponse = GTK_RESPONSE_NO;
  const gint response = RunWatched(&watch);
  gtk_widget_destroy(box);
  if (watch.quit) PostQuit(0);
  return response == GTK_RESPONSE_YES;
}

}  // namespace

// Returns 1 with *hostPath set, 0 when nothing was chosen, -1 when the chooser could not be shown.
int ChooseSaveFile(Window* owner, const SaveFileSpec& spec, std::string* hostPath) {
  GtkWindow* parent = ParentOf(owner);
  if (!hostPath || !parent) return -1;
  // getcwd allocates the buffer itself here; a null result just skips the way back below.
  char* before = getcwd(nullptr, 0);
  const std::string title = Cp932ToUtf8(spec.title ? spec.title : "");
  GtkWidget* dialog = gtk_file_chooser_dialog_new(title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                                  GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr);
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  GtkFileFilter* filter = gtk_file_filter_new();
  gtk_file_filter_set_name(filter, Cp932ToUtf8(spec.filterName ? spec.filterName : "").c_str());
  gtk_file_filter_add_pattern(filter, spec.pattern ? spec.pattern : "*");
  gtk_file_chooser_add_filter(chooser, filter);
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  gtk_file_chooser_set_current_name(chooser, "");
  gtk_dialog_set_default_response(GTK_DIALOG(dialog), GTK_RESPONSE_ACCEPT);

  DialogWatch watch;
  watch.dialog = dialog;
  int result = 0;
  // Each pass shows the same chooser again, with what the user entered; a quit signal wins even
  // over Save.
  while (!watch.quit && RunWatched(&watch) == GTK_RESPONSE_ACCEPT && !watch.quit) {
    gchar* chosen = gtk_file_chooser_get_filename(chooser);
    // No local file name to be had: back to the chooser.
    if (!chosen) continue;
    const std::string typed = chosen;
    g_free(chosen);
    const std::string path = WithDefaultExtension(typed, spec.defaultExtension ? spec.defaultExtension : "");
    // The toolkit asked about the name as typed; a name the extension made
    // is asked about here.
    if (path != typed && g_file_test(path.c_str(), G_FILE_TEST_EXISTS) && !AskReplace(GTK_WINDOW(dialog), path))
      continue;
    *hostPath = path;
    result = 1;
    break;
  }
  gtk_widget_destroy(dialog);
  if (before) {
    if (chdir(before) != 0) {
      // The folder is gone: nothing to go back to.
    }
    free(before);
  }
  if (watch.quit) PostQuit(0);
  return result;
}

}  // namespace plat
