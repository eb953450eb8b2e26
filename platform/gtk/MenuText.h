// Menu texts as the window system writes them ("&Close\tAlt+F4") turned into
// GTK's forms: a mnemonic label ("_Close") and an accelerator ("<Alt>F4").
#pragma once

#include <string>

namespace platform::gtk {

struct GtkMenuText {
  std::string label;        // with '_' before the mnemonic, literal '_' doubled
  std::string accelerator;  // gtk_accelerator_parse form, or empty
};

GtkMenuText ConvertMenuText(const std::string& text);
// A control text with '&' mnemonics as a GTK mnemonic label.
std::string MnemonicLabel(const std::string& text);
// The text as shown, without mnemonic marks ("&About Tamblo..." -> "About Tamblo...").
std::string PlainText(const std::string& text);

}  // namespace platform::gtk
