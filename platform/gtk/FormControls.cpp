/*
 * Builds the GTK widgets for an edit field and a progress bar and copies the core's state into
 * them. Each create function finishes through its update function, so first display and later
 * changes take the same path. Typing travels the other way, through signal handlers that hold the
 * Window's address, so that Window must outlive the widget's signals.
 */
#include "FormControls.h"

#include "Messages.h"
#include "Style.h"
#include "WindowStyles.h"
#include "WindowSystem.h"

namespace platform::gtk {
namespace {

void OnEditChanged(GtkEditable* editable, gpointer window) {
  SetTextFromUser(static_cast<HWND>(window), gtk_entry_get_text(GTK_ENTRY(editable)));
}

// Return in the field means the dialog's default button, as anywhere else in it.
void OnEditActivated(GtkEntry*, gpointer window) {
  PostDialogKey(static_cast<HWND>(window)->parent, VK_RETURN);
}

}  // namespace

GtkWidget* CreateEdit(Window& edit) {
  GtkWidget* entry = gtk_entry_new();
  gtk_style_context_add_class(gtk_widget_get_style_context(entry), kControlClass);
  if (edit.style & ES_PASSWORD) {
    gtk_entry_set_visibility(GTK_ENTRY(entry), FALSE);
    gtk_entry_set_input_purpose(GTK_ENTRY(entry), GTK_INPUT_PURPOSE_PASSWORD);
  }
  gtk_entry_set_has_frame(GTK_ENTRY(entry), (edit.style & WS_BORDER) != 0);
  // Filled before "changed" is connected, so the initial text is not reported as typing.
  UpdateEdit(entry, edit);
  g_signal_connect(entry, "changed", G_CALLBACK(OnEditChanged), &edit);
  g_signal_connect(entry, "activate", G_CALLBACK(OnEditActivated), &edit);
  return entry;
}

void UpdateEdit(GtkWidget* widget, const Window& edit) {
  // Blocked, so the core's own change does not come back as the user's.
  g_signal_handlers_block_matched(widget, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                  reinterpret_cast<gpointer>(OnEditChanged), nullptr);
  // Setting the text emits "changed" synchronously, so the block need only span this call.
  gtk_entry_set_text(GTK_ENTRY(widget), edit.text);
  g_signal_handlers_unblock_matched(widget, G_SIGNAL_MATCH_FUNC, 0, 0, nullptr,
                                    reinterpret_cast<gpointer>(OnEditChanged), nullptr);
}

GtkWidget* CreateProgressBar(const Window& bar) {
  GtkWidget* widget = gtk_progress_bar_new();
  gtk_widget_set_valign(widget, GTK_ALIGN_CENTER);
  UpdateProgressBar(widget, bar);
  return widget;
}

void UpdateProgressBar(GtkWidget* widget, const Window& bar) {
  const double span = static_cast<double>(bar.rangeMax) - bar.rangeMin;
  // Position 50 in a range of 0 to 200 gives 0.25; an empty or reversed range shows an empty bar
  // instead of dividing by zero.
  const double fraction = span > 0 ? (static_cast<double>(bar.position) - bar.rangeMin) / span : 0.0;
  gtk_progress_bar_set_fraction(GTK_PROGRESS_BAR(widget), fraction);
}

}  // namespace platform::gtk
