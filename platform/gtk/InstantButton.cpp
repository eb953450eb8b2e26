/*
 * Defines a GtkButton subclass whose activate handler emits "clicked" directly, and a factory that
 * creates it with a mnemonic label.
 */
#include "InstantButton.h"

namespace platform::gtk {
namespace {

struct TamInstantButton {
  GtkButton parent;
};

struct TamInstantButtonClass {
  GtkButtonClass parentClass;
};

G_DEFINE_TYPE(TamInstantButton, tam_instant_button, GTK_TYPE_BUTTON)

void ClickAtOnce(GtkButton* button) { gtk_button_clicked(button); }

void tam_instant_button_init(TamInstantButton*) {}

// Replaces the slot in this subclass's own class structure only, so ordinary GtkButtons keep their
// timed activation.
void tam_instant_button_class_init(TamInstantButtonClass* klass) { GTK_BUTTON_CLASS(klass)->activate = ClickAtOnce; }

}  // namespace

GtkWidget* CreateInstantButton(const char* mnemonicLabel) {
  return GTK_WIDGET(
      g_object_new(tam_instant_button_get_type(), "label", mnemonicLabel, "use-underline", TRUE, nullptr));
}

}  // namespace platform::gtk
