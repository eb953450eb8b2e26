// The look of dialog controls on GTK: compact push buttons and fields that
// fit the template's pixel sizes, and the desktop's font, which every dialog
// uses here in place of its template's (the original platform's dialog
// font there is the desktop's font here).
#pragma once

#include <gtk/gtk.h>

namespace platform::gtk {

// CSS class carried by every control placed in a dialog's client area.
inline constexpr const char* kControlClass = "tamblo-control";

// Once per process, after gtk_init: the screen-wide rules for dialog controls.
void InstallStyle();
// The desktop's font (GTK's gtk-font-name, "Sans 10" without one), which
// GTK's widgets draw with; the caller frees it.
PangoFontDescription* DesktopFontDescription();

}  // namespace platform::gtk
