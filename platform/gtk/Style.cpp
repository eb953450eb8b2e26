#include "Style.h"

#include "GObjectRef.h"

namespace platform::gtk {
namespace {

// Adwaita pads buttons and fields to 34 px high, more than a template's
// 14 units give them at most desktop fonts: they would spill over the
// controls below. They keep their side padding and fit their rectangles.
constexpr const char* kCss =
    "button." "tamblo-control" " { padding: 0px 6px; min-height: 0px; min-width: 0px; }\n"
    "button." "tamblo-control" " label { padding: 0px; }\n"
    "entry." "tamblo-control" " { padding-top: 0px; padding-bottom: 0px; min-height: 0px; }\n";

}  // namespace

void InstallStyle() {
  GdkScreen* screen = gdk_screen_get_default();
  if (!screen) return;
  GObjectRef<GtkCssProvider> provider(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), kCss, -1, nullptr);
  // The screen takes its own reference, so the provider outlives the local one.
  gtk_style_context_add_provider_for_screen(screen, GTK_STYLE_PROVIDER(provider.get()),
                                            GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

PangoFontDescription* DesktopFontDescription() {
  gchar* name = nullptr;
  if (GtkSettings* settings = gtk_settings_get_default()) g_object_get(settings, "gtk-font-name", &name, nullptr);
  PangoFontDescription* font = pango_font_description_from_string(name && *name ? name : "Sans 10");
  g_free(name);
  return font;
}

}  // namespace platform::gtk
