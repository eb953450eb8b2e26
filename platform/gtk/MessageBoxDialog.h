// The framework's message box as a GTK message dialog: the icon from the
// MB_ICON* bits, one OK button, run modally over its owner.
#pragma once

#include <gtk/gtk.h>

#include "Backend.h"

namespace platform::gtk {

// The first paragraph of the text is the dialog's headline, the rest its
// explanation. Returns IDOK.
int RunMessageBox(GtkWindow* parent, const MessageBoxRequest& request);

}  // namespace platform::gtk
