/*
 * Turns '&'-marked texts into GTK's notation in one pass from left to right. A menu text is cut at
 * its first tab: the part before it becomes the label, the part after it the accelerator. Labels
 * and plain texts share one routine, whose flag decides whether marks become '_' or vanish.
 */
#include "MenuText.h"

#include <array>
#include <string_view>

namespace platform::gtk {
namespace {

// '&&' is a literal '&'; '&x' marks x; '_' must be doubled for GTK.
std::string Convert(std::string_view text, bool keepMnemonic) {
  std::string out;
  out.reserve(text.size() + 2);
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '&') {
      if (i + 1 < text.size() && text[i + 1] == '&') {
        out += '&';
        // Skips the second '&' so that it can't count as a mark: "A&&&B" gives "A&_B".
        ++i;
      } else if (keepMnemonic && i + 1 < text.size()) {
        out += '_';
      }
    } else if (c == '_' && keepMnemonic) {
      out += "__";
    } else {
      out += c;
    }
  }
  return out;
}

std::string ConvertAccelerator(std::string_view text) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 3> kModifiers{{
      {"Alt+", "<Alt>"}, {"Ctrl+", "<Control>"}, {"Shift+", "<Shift>"}}};
  std::string out;
  bool matched = true;
  // Starts over after each pass, so modifiers may come in any order: "Shift+Ctrl+S" gives
  // "<Shift><Control>S".
  while (matched) {
    matched = false;
    for (const auto& [written, gtk] : kModifiers) {
      if (text.substr(0, written.size()) == written) {
        out += gtk;
        text.remove_prefix(written.size());
        matched = true;
      }
    }
  }
  // Modifiers without a key, such as "Ctrl+", give no accelerator.
  if (text.empty()) return {};
  out += text;
  return out;
}

}  // namespace

GtkMenuText ConvertMenuText(const std::string& text) {
  std::string_view view(text);
  const size_t tab = view.find('\t');
  GtkMenuText result;
  result.label = Convert(view.substr(0, tab), true);
  if (tab != std::string_view::npos) result.accelerator = ConvertAccelerator(view.substr(tab + 1));
  return result;
}

std::string MnemonicLabel(const std::string& text) { return Convert(text, true); }

std::string PlainText(const std::string& text) { return Convert(text, false); }

}  // namespace platform::gtk
