#include "Module.h"

#include <dlfcn.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>

#ifndef TAMBLO_MODULE_DIR
#define TAMBLO_MODULE_DIR ""
#endif

// The module handle is the dlopen handle itself; the struct is never defined.
namespace {

std::string ReadExecutableFolder() {
  char path[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string full(path, static_cast<size_t>(n));
  const size_t slash = full.rfind('/');
  return slash == std::string::npos ? std::string() : full.substr(0, slash);
}

bool IsAbsoluteFolder(const std::string& folder) { return !folder.empty() && folder.front() == '/'; }

// Only a regular file is worth handing to the loader; anything else would
// fail there after its search, or block (a FIFO).
bool IsRegularFile(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

void* OpenInFolders(const char* fileName) {
  for (const std::string& folder : platform::ModuleFolders()) {
    const std::string path = folder + "/" + fileName;
    if (!IsRegularFile(path)) continue;
    if (void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  }
  return nullptr;
}

}  // namespace

namespace platform {

const char* ExecutableFolder() {
  static const std::string folder = ReadExecutableFolder();
  return folder.c_str();
}

std::vector<std::string> ModuleFolders() {
  std::vector<std::string> folders;
  for (const std::string& folder : {std::string(ExecutableFolder()), std::string(TAMBLO_MODULE_DIR)}) {
    if (!IsAbsoluteFolder(folder)) continue;  // a relative folder would depend on the working directory
    if (folders.empty() || folders.front() != folder) folders.push_back(folder);
  }
  return folders;
}

}  // namespace platform

HMODULE LoadLibrary(LPCTSTR fileName) {
  if (!fileName || !*fileName) return nullptr;
  void* handle = std::strchr(fileName, '/') ? dlopen(fileName, RTLD_NOW | RTLD_LOCAL) : OpenInFolders(fileName);
  return static_cast<HMODULE>(handle);
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!module || !procName) return nullptr;
  void* symbol = dlsym(module, procName);
  FARPROC function = nullptr;
  static_assert(sizeof function == sizeof symbol);
  std::memcpy(&function, &symbol, sizeof function);
  return function;
}

BOOL FreeLibrary(HMODULE module) { return module && dlclose(module) == 0; }
