/*
 * Loads shared modules through dlopen and hands its handle out as the HMODULE. A bare file name is
 * tried in the executable's folder first, then through the system search, whose result is checked
 * against the working directory. A name containing a slash goes straight to dlopen.
 */
#include "Module.h"

#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstring>
#include <string>

// The module handle is the dlopen handle itself; the struct is never defined.
namespace {

std::string ReadExecutableFolder() {
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the string is built from the returned length.
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string full(path, static_cast<size_t>(n));
  const size_t slash = full.rfind('/');
  return slash == std::string::npos ? std::string() : full.substr(0, slash);
}

std::string RealFolder(const char* path) {
  char resolved[PATH_MAX];
  return realpath(path, resolved) ? std::string(resolved) : std::string();
}

// dlopen's own search could still reach the working directory through an
// empty or "." entry in LD_LIBRARY_PATH; a module found there is refused.
bool LoadedFromWorkingDirectory(void* handle) {
  char origin[PATH_MAX] = {};
  if (dlinfo(handle, RTLD_DI_ORIGIN, origin) != 0) return false;
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return false;
  const std::string here = RealFolder(cwd);
  // Both folders are resolved first, so symbolic links don't hide a match. The program's own
  // folder stays allowed even when it is the working directory.
  return !here.empty() && RealFolder(origin) == here && here != RealFolder(platform::ExecutableFolder());
}

void* OpenBeside(const char* fileName) {
  const std::string folder = platform::ExecutableFolder();
  if (folder.empty()) return nullptr;
  const std::string path = folder + "/" + fileName;
  if (access(path.c_str(), F_OK) != 0) return nullptr;
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

}  // namespace

namespace platform {
const char* ExecutableFolder() {
  // Read once and kept for the life of the process, so the returned pointer stays valid.
  static const std::string folder = ReadExecutableFolder();
  return folder.c_str();
}
}  // namespace platform

HMODULE LoadLibrary(LPCTSTR fileName) {
  if (!fileName || !*fileName) return nullptr;
  void* handle = nullptr;
  if (std::strchr(fileName, '/')) {
    handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
  } else {
    handle = OpenBeside(fileName);
    if (!handle) {
      handle = dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
      if (handle && LoadedFromWorkingDirectory(handle)) {
        dlclose(handle);
        handle = nullptr;
      }
    }
  }
  return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!module || !procName) return nullptr;
  void* symbol = dlsym(module, procName);
  FARPROC function = nullptr;
  static_assert(sizeof function == sizeof symbol);
  // Copying the bits avoids a cast from object to function pointer; the assertion above ensures
  // the sizes agree.
  std::memcpy(&function, &symbol, sizeof function);
  return function;
}

// dlclose returns zero on success, the reverse of BOOL.
BOOL FreeLibrary(HMODULE module) { return module && dlclose(module) == 0; }
