/*
 * Asks the platform loader for a module that is already mapped: GetModuleHandleW on Windows,
 * dlopen with RTLD_NOLOAD elsewhere.
 */
#include "LoadedModule.h"

#ifdef _WIN32
#include <windows.h>

#include <vector>
#else
#include <dlfcn.h>
#endif

namespace test_support {

bool IsModuleLoaded(const std::string& path) {
#ifdef _WIN32
  const int n = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, nullptr, 0);
  std::vector<wchar_t> wide(static_cast<size_t>(n > 0 ? n : 1));
  MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return GetModuleHandleW(wide.data()) != nullptr;
#else
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  // A successful dlopen adds a reference even with RTLD_NOLOAD, so it is dropped again here.
  if (handle) dlclose(handle);
  return handle != nullptr;
#endif
}

}  // namespace test_support
