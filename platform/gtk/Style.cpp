/*
 * Sets the look of dialogs through CSS and describes their font for Pango. InstallStyle adds fixed
 * rules for the whole screen, while ApplyDialogFont builds a rule for one widget from the font's
 * values. Both font functions use the same fallbacks, which must stay in step: Sans for a missing
 * face, 8 points for a size that isn't positive, and WeightToCss for the weight.
 */
#include "Style.h"

#include <string>

#include "GObjectRef.h"

namespace platform::gtk {
namespace {

// Adwaita pads buttons to 34 px high; a template's 14-unit button is 23 px.
constexpr const char* kCss =
    "button." "tamblo-control" " { padding: 0px 6px; min-height: 0px; min-width: 0px; }\n"
    "button." "tamblo-control" " label { padding: 0px; }\n";

// Keeps weights within what CSS accepts: 0 becomes 400, 700 stays, 1200 becomes 1000.
int WeightToCss(int weight) {
  if (weight <= 0) return 400;  // "default": the font's normal weight
  if (weight > 1000) return 1000;
  return weight;
}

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

// The caller owns the result and frees it with pango_font_description_free.
PangoFontDescription* DialogFontDescription(const char* face, int pointSize, int weight, bool italic) {
  PangoFontDescription* font = pango_font_description_new();
  pango_font_description_set_family(font, face && *face ? face : "Sans");
  // Pango counts in 1/PANGO_SCALE of a point, so 8 points are passed as 8192.
  pango_font_description_set_size(font, (pointSize > 0 ? pointSize : 8) * PANGO_SCALE);
  pango_font_description_set_weight(font, static_cast<PangoWeight>(WeightToCss(weight)));
  pango_font_description_set_style(font, italic ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  return font;
}

void ApplyDialogFont(GtkWidget* widget, const char* face, int pointSize, int weight, bool italic) {
  // Font properties are inherited in GTK's CSS, so one rule on the client area reaches every control.
  std::string family = face && *face ? face : "Sans";
  // The family is quoted so that a name with spaces stays one name.
  std::string css = "* { font-family: \"" + family + "\"; font-size: " +
                    std::to_string(pointSize > 0 ? pointSize : 8) + "pt; font-weight: " +
                    std::to_string(WeightToCss(weight)) + "; font-style: " + (italic ? "italic" : "normal") +
                    "; }";
  GObjectRef<GtkCssProvider> provider(gtk_css_provider_new());
  gtk_css_provider_load_from_data(provider.get(), css.c_str(), -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(provider.get()),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
}

}  // namespace platform::gtk
