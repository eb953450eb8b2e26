// Handing a folder to the shell, which opens it in Explorer.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "NativeText.h"
#include "NativeUi.h"

namespace platform::win32 {

bool OpenInExplorer(const std::string& folder) {
  const std::wstring wide = Widen(folder);
  const auto result =
      reinterpret_cast<INT_PTR>(ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;  // a smaller value is the shell's error code
}

}  // namespace platform::win32
