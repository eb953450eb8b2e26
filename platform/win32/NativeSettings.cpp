// The program's settings under HKEY_CURRENT_USER\Software\Tamblo, one key
// per section, one string value per entry.
#include <windows.h>

#include <memory>
#include <type_traits>

#include "NativeState.h"
#include "NativeText.h"

namespace platform::win32 {
namespace {

// The trailing backslash lets SectionKey append the section name directly.
constexpr wchar_t kProgramKey[] = L"Software\\Tamblo\\";

struct KeyCloser {
  void operator()(HKEY key) const { RegCloseKey(key); }
};
using OwnedKey = std::unique_ptr<std::remove_pointer_t<HKEY>, KeyCloser>;

std::wstring SectionKey(const std::string& section) { return kProgramKey + Widen(section); }

}  // namespace

// Asks twice, first for the size and then for the data. A missing value, or one that is not
// REG_SZ, gives nullopt, while a stored empty string gives an empty string.
std::optional<std::string> ReadSetting(const std::string& section, const std::string& key) {
  const std::wstring path = SectionKey(section);
  const std::wstring name = Widen(key);
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // A size of 8 bytes makes a buffer of 8 / 2 + 1 = 5 characters, so 10 bytes are offered to the
  // second call. A value that has outgrown that meanwhile gives nullopt.
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), name.c_str(), RRF_RT_REG_SZ, nullptr, value.data(), &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  // Cuts off the terminator and the spare character.
  value.resize(wcslen(value.c_str()));
  return Narrow(value);
}

bool WriteSetting(const std::string& section, const std::string& key, const std::string& value) {
  HKEY opened = nullptr;
  // Opens the section's key, creating it if it does not exist yet.
  if (RegCreateKeyExW(HKEY_CURRENT_USER, SectionKey(section).c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &opened,
                      nullptr) != ERROR_SUCCESS)
    return false;
  const OwnedKey owned(opened);
  const std::wstring data = Widen(value);
  // The size is in bytes and includes the terminator: "abc" is written as (3 + 1) * 2 = 8.
  return RegSetValueExW(owned.get(), Widen(key).c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(data.c_str()),
                        static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
}

}  // namespace platform::win32
