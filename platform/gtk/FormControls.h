// The two controls of the program's small dialogs: a one-line edit field
// (masked for ES_PASSWORD, so assistive tools see a password field) and a
// progress bar. The user's typing goes back to the core as it happens.
#pragma once

#include <gtk/gtk.h>

#include "Window.h"

namespace platform::gtk {

GtkWidget* CreateEdit(Window& edit);
void UpdateEdit(GtkWidget* widget, const Window& edit);

GtkWidget* CreateProgressBar(const Window& bar);
void UpdateProgressBar(GtkWidget* widget, const Window& bar);

}  // namespace platform::gtk
