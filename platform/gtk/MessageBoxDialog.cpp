#include "MessageBoxDialog.h"

#include <string>

#include "MessageBox.h"
#include "Messages.h"
#include "WindowShell.h"

namespace platform::gtk {
namespace {

const char* IconNameOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return "dialog-error";
    case MB_ICONQUESTION: return "dialog-question";
    case MB_ICONWARNING: return "dialog-warning";
    case MB_ICONINFORMATION: return "dialog-information";
    default: return nullptr;
  }
}

GtkMessageType MessageTypeOf(UINT type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR: return GTK_MESSAGE_ERROR;
    case MB_ICONQUESTION: return GTK_MESSAGE_QUESTION;
    case MB_ICONWARNING: return GTK_MESSAGE_WARNING;
    case MB_ICONINFORMATION: return GTK_MESSAGE_INFO;
    default: return GTK_MESSAGE_OTHER;
  }
}

}  // namespace

int RunMessageBox(GtkWindow* parent, const MessageBoxRequest& request) {
  const std::string& text = request.text;
  const size_t split = text.find("\n\n");
  const std::string headline = text.substr(0, split);
  GtkWidget* dialog = gtk_message_dialog_new(parent, static_cast<GtkDialogFlags>(GTK_DIALOG_MODAL | GTK_DIALOG_DESTROY_WITH_PARENT),
                                             MessageTypeOf(request.type), GTK_BUTTONS_OK, "%s", headline.c_str());
  if (split != std::string::npos) {
    gtk_message_dialog_format_secondary_text(GTK_MESSAGE_DIALOG(dialog), "%s", text.substr(split + 2).c_str());
  }
  gtk_window_set_title(GTK_WINDOW(dialog), request.caption.c_str());
  // Over its owner, as the original places a message box (with no window manager nobody else would).
  gtk_window_set_position(GTK_WINDOW(dialog), parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  if (const char* icon = IconNameOf(request.type)) {
    // GTK stopped drawing the type's icon by itself; the framework's boxes show theirs.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    GtkWidget* image = gtk_image_new_from_icon_name(icon, GTK_ICON_SIZE_DIALOG);
    gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(dialog), image);
    gtk_widget_show(image);
    G_GNUC_END_IGNORE_DEPRECATIONS
  }
  // GTK names the dialog after its icon ("Warning"); assistive tools should read the caption.
  atk_object_set_name(gtk_widget_get_accessible(dialog), request.caption.c_str());
  FocusWhenMapped(GTK_WINDOW(dialog));
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
  ActivateOwner(parent);
  return IDOK;
}

}  // namespace platform::gtk
