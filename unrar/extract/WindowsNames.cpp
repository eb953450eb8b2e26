#include "WindowsNames.h"

#include <array>
#include <cstddef>

namespace unrar {

namespace {

char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Upper(a[i]) != Upper(b[i])) return false;
  }
  return true;
}

// "COM" or "LPT" and one digit 1-9 or a superscript one, two or three
// (UTF-8 C2 B9, C2 B2, C2 B3), which Windows takes as devices too.
bool IsNumberedPort(std::string_view base) {
  if (base.size() < 4) return false;
  const std::string_view stem = base.substr(0, 3);
  if (!EqualsIgnoringCase(stem, "COM") && !EqualsIgnoringCase(stem, "LPT")) return false;
  const std::string_view number = base.substr(3);
  if (number.size() == 1) return number[0] >= '1' && number[0] <= '9';
  return number == "\xC2\xB9" || number == "\xC2\xB2" || number == "\xC2\xB3";
}

// What Windows compares against the device names: the component up to its
// first dot, without trailing spaces.
std::string_view DeviceBase(std::string_view component) {
  std::string_view base = component.substr(0, component.find('.'));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  return base;
}

bool IsForbiddenCharacter(unsigned char c) {
  return c < 0x20 || c == '<' || c == '>' || c == '"' || c == '|' || c == '?' || c == '*' || c == ':';
}

// Characters, not bytes: an alias may hold any the code page has.
std::size_t CodePoints(std::string_view utf8) {
  std::size_t count = 0;
  for (unsigned char c : utf8) count += (c & 0xC0) != 0x80;
  return count;
}

}  // namespace

bool IsWindowsDeviceName(std::string_view component) {
  static constexpr std::array<std::string_view, 6> kDevices = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  const std::string_view base = DeviceBase(component);
  for (std::string_view device : kDevices) {
    if (EqualsIgnoringCase(base, device)) return true;
  }
  return IsNumberedPort(base);
}

bool IsPlainWindowsComponent(std::string_view component) {
  if (component.empty() || component.back() == '.' || component.back() == ' ') return false;
  for (unsigned char c : component) {
    if (IsForbiddenCharacter(c)) return false;
  }
  return !IsWindowsDeviceName(component);
}

bool IsShortAliasShape(std::string_view component) {
  const std::size_t dot = component.find('.');
  const std::string_view base = component.substr(0, dot);
  const std::string_view ext = dot == std::string_view::npos ? std::string_view{} : component.substr(dot + 1);
  if (base.empty() || CodePoints(base) > 8 || CodePoints(ext) > 3 || ext.find('.') != std::string_view::npos)
    return false;
  return base.find('~') != std::string_view::npos;
}

std::size_t Utf16Units(std::string_view utf8) {
  std::size_t units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    units += c >= 0xF0 ? 2 : 1;         // four-byte sequences are surrogate pairs
  }
  return units;
}

bool HasWindowsDevicePrefix(std::string_view name) {
  if (name.size() < 4) return false;
  const auto separator = [](char c) { return c == '/' || c == '\\'; };
  if (separator(name[0]) && separator(name[1]) && (name[2] == '?' || name[2] == '.') && separator(name[3])) return true;
  return name[0] == '\\' && name[1] == '?' && name[2] == '?' && name[3] == '\\';
}

}  // namespace unrar
