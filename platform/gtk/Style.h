// The look of dialog controls on GTK: compact push buttons that fit the
// template's pixel sizes, and the dialog font applied to a client area.
#pragma once

#include <gtk/gtk.h>

namespace platform::gtk {

// CSS class carried by every control placed in a dialog's client area.
inline constexpr const char* kControlClass = "tamblo-control";

// Once per process, after gtk_init: the screen-wide rules for dialog controls.
void InstallStyle();
// Makes `widget` and everything inside it use the dialog template's font.
void ApplyDialogFont(GtkWidget* widget, const char* face, int pointSize, int weight, bool italic);
// A Pango description of that font ("Arial 8" style), the same one ApplyDialogFont uses.
PangoFontDescription* DialogFontDescription(const char* face, int pointSize, int weight, bool italic);

}  // namespace platform::gtk
