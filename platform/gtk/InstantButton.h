// A push button that is clicked the moment it is activated from the keyboard
// or by a dialog's default response.
//
// GTK's own button, when activated that way, shows itself pressed for a
// quarter of a second before it emits "clicked". Its file chooser goes through
// that twice when a path is typed and Return pressed (once for the key, once
// more after it has checked the typed file), so half a second passes between
// the Return and the answer. A mouse click behaves as on any button.
#pragma once

#include <gtk/gtk.h>

namespace platform::gtk {

// A floating reference, like gtk_button_new_with_mnemonic's result.
GtkWidget* CreateInstantButton(const char* mnemonicLabel);

}  // namespace platform::gtk
