#include "Choosers.h"

#include <memory>

#include "BenchTrace.h"
#include "InstantButton.h"
#include "WindowShell.h"

namespace platform::gtk {
namespace {

struct GFreeDeleter {
  void operator()(gchar* text) const { g_free(text); }
};
using GText = std::unique_ptr<gchar, GFreeDeleter>;

bool IsFolder(const std::string& path) { return !path.empty() && g_file_test(path.c_str(), G_FILE_TEST_IS_DIR); }

// Where a file chooser starts when the caller names no folder.
std::string DocumentsFolder() {
  const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS);
  if (documents && IsFolder(documents)) return documents;
  return g_get_home_dir();
}

// The chooser is a top-level dialog owned by this object for the length of one run.
class ChooserDialog {
public:
  ChooserDialog(GtkWindow* parent, const std::string& title, GtkFileChooserAction action, const char* acceptLabel)
      : m_parent(parent),
        // A client-side title bar, as the program's own dialogs have: the title
        // shows with or without a window manager.
        m_widget(GTK_WIDGET(g_object_new(GTK_TYPE_FILE_CHOOSER_DIALOG, "title", title.c_str(), "action", action,
                                         "use-header-bar", TRUE, nullptr))) {
    if (parent) gtk_window_set_transient_for(GTK_WINDOW(m_widget), parent);
    // Over its owner (kept on the screen), not at the screen's corner.
    gtk_window_set_position(GTK_WINDOW(m_widget), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
    AddButton("_Cancel", GTK_RESPONSE_CANCEL);
    AddButton(acceptLabel, GTK_RESPONSE_ACCEPT);
    gtk_window_set_modal(GTK_WINDOW(m_widget), TRUE);
    FocusWhenMapped(GTK_WINDOW(m_widget));
    gtk_dialog_set_default_response(GTK_DIALOG(m_widget), GTK_RESPONSE_ACCEPT);
    gtk_file_chooser_set_local_only(Chooser(), TRUE);
  }
  ChooserDialog(const ChooserDialog&) = delete;
  ChooserDialog& operator=(const ChooserDialog&) = delete;
  ~ChooserDialog() {
    gtk_widget_destroy(m_widget);
    ActivateOwner(m_parent);
  }

  GtkFileChooser* Chooser() const { return GTK_FILE_CHOOSER(m_widget); }

  std::optional<std::string> Run() {
    const int response = gtk_dialog_run(GTK_DIALOG(m_widget));
    BenchTrace("chooser-answered", response);
    if (response != GTK_RESPONSE_ACCEPT) return std::nullopt;
    GText path(gtk_file_chooser_get_filename(Chooser()));
    // An accepted item with no local path (a network place) reads as empty.
    return path ? std::string(path.get()) : std::string();
  }

private:
  // As gtk_dialog_add_button does, with a button that answers Return at once.
  void AddButton(const char* label, int response) {
    GtkWidget* button = CreateInstantButton(label);
    gtk_style_context_add_class(gtk_widget_get_style_context(button), "text-button");
    gtk_widget_set_can_default(button, TRUE);
    gtk_widget_show(button);
    gtk_dialog_add_action_widget(GTK_DIALOG(m_widget), button, response);
  }

  GtkWindow* m_parent;
  GtkWidget* m_widget;
};

}  // namespace

std::string FolderChooserStart() {
  const char* desktop = g_get_user_special_dir(G_USER_DIRECTORY_DESKTOP);
  // GLib answers ~/Desktop even when no such folder exists.
  if (desktop && IsFolder(desktop)) return desktop;
  return g_get_home_dir();
}

std::optional<std::string> ChooseFileToOpen(GtkWindow* parent, const std::string& title, const std::string& folder) {
  ChooserDialog dialog(parent, title, GTK_FILE_CHOOSER_ACTION_OPEN, "_Open");
  gtk_file_chooser_set_current_folder(dialog.Chooser(), (IsFolder(folder) ? folder : DocumentsFolder()).c_str());
  return dialog.Run();
}

std::optional<std::string> ChooseFolder(GtkWindow* parent, const std::string& title, const std::string& folder) {
  ChooserDialog dialog(parent, title, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Select");
  gtk_file_chooser_set_current_folder(dialog.Chooser(), (IsFolder(folder) ? folder : FolderChooserStart()).c_str());
  gtk_file_chooser_set_create_folders(dialog.Chooser(), TRUE);
  return dialog.Run();
}

}  // namespace platform::gtk
