#include "NativeModule.h"

#include <windows.h>

#include <vector>

#include "NativeText.h"

namespace platform::win32 {

// Asked of the process rather than of the loader's module list: for a
// program started outside any drive letter (Wine's "\\?\unix\..." paths)
// the loader's copy has lost its "\\?\" and reads as a relative path.
std::string ExecutablePath() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    DWORD n = static_cast<DWORD>(path.size());
    if (QueryFullProcessImageNameW(GetCurrentProcess(), 0, path.data(), &n)) return Narrow(std::wstring_view(path.data(), n));
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || path.size() >= 32768) return {};
    path.resize(path.size() * 2);
  }
}

void* OpenModuleAt(const std::string& path) {
  std::wstring wide = Widen(path);
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
  return LoadLibraryExW(wide.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void* ModuleSymbol(void* module, const char* name) {
  return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module), name));
}

bool CloseModule(void* module) { return FreeLibrary(static_cast<HMODULE>(module)) != FALSE; }

void HardenDllSearch() {
  SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32 | LOAD_LIBRARY_SEARCH_APPLICATION_DIR);
  SetDllDirectoryW(L"");
}

}  // namespace platform::win32
