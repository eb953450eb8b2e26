// Module.h on Windows: a bare module name is loaded from the executable's
// own folder by full path, never through the system's DLL search order,
// where a planted DLL of that name in the working directory would run.
#include <cstring>
#include <string>

#include "Module.h"
#include "NativeModule.h"

namespace {

constexpr char kLongPrefix[] = "\\\\?\\";  // "\\?\": the rest is taken as it is, no parsing

bool HasLongPrefix(const std::string& path) { return path.rfind(kLongPrefix, 0) == 0; }

// A drive's root keeps its separator ("D:\\", "\\?\D:\\"): "D:" alone names
// the drive's working directory, and "\\?\D:" the drive as a device.
std::string FolderOf(const std::string& path) {
  const size_t separator = path.find_last_of(HasLongPrefix(path) ? "\\" : "\\/");
  if (separator == std::string::npos) return {};
  const std::string folder = path.substr(0, separator);
  const size_t drive = HasLongPrefix(folder) ? sizeof kLongPrefix - 1 : 0;
  return folder.size() == drive + 2 && folder[drive + 1] == ':' ? folder + "\\" : folder;
}

std::string Join(const std::string& folder, const char* name) {
  const bool separated = !folder.empty() && (folder.back() == '\\' || folder.back() == '/');
  return separated ? folder + name : folder + "\\" + name;
}

bool IsAbsolute(const std::string& folder) {
  const bool drive = folder.size() >= 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/');
  const bool share = folder.size() >= 2 && folder[0] == '\\' && folder[1] == '\\';
  return drive || share;
}

bool HasFolder(const char* name) { return std::strpbrk(name, "\\/:") != nullptr; }

}  // namespace

namespace platform {

const char* ExecutableFolder() {
  static const std::string folder = FolderOf(win32::ExecutablePath());
  return folder.c_str();
}

std::vector<std::string> ModuleFolders() {
  const std::string folder = ExecutableFolder();
  if (!IsAbsolute(folder)) return {};
  return {folder};
}

}  // namespace platform

HMODULE LoadLibrary(LPCTSTR fileName) {
  if (!fileName || !*fileName) return nullptr;
  if (HasFolder(fileName)) return static_cast<HMODULE>(platform::win32::OpenModuleAt(fileName));
  for (const std::string& folder : platform::ModuleFolders())
    if (void* module = platform::win32::OpenModuleAt(Join(folder, fileName))) return static_cast<HMODULE>(module);
  return nullptr;
}

FARPROC GetProcAddress(HMODULE module, LPCSTR procName) {
  if (!module || !procName) return nullptr;
  return reinterpret_cast<FARPROC>(platform::win32::ModuleSymbol(module, procName));
}

BOOL FreeLibrary(HMODULE module) { return module && platform::win32::CloseModule(module); }
