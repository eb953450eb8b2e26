/*
 * Converts between UTF-8 and UTF-16 by measuring the result first and then filling a string of
 * that size, and clears strings after overwriting them.
 */
#include "NativeText.h"

#include <windows.h>

namespace platform::win32 {

std::wstring Widen(std::string_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  // Given an explicit length, the count includes no terminator.
  const int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), n);
  return wide;
}

std::string Narrow(std::wstring_view text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(n), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), n, nullptr, nullptr);
  return narrow;
}

void Wipe(std::string& text) {
  // SecureZeroMemory is not optimised away, and it has to precede clear(), which sets the size to
  // zero.
  SecureZeroMemory(text.data(), text.size());
  text.clear();
}

void Wipe(std::wstring& text) {
  SecureZeroMemory(text.data(), text.size() * sizeof(wchar_t));
  text.clear();
}

}  // namespace platform::win32
