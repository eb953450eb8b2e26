#include "ShellFolder.h"

#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Backend.h"
#include "WindowSystem.h"

// An item list is a CoTaskMemAlloc'd, zero-terminated path ("" for an item
// outside the file system).
namespace {

const char* PathOf(PCIDLIST_ABSOLUTE item) { return reinterpret_cast<const char*>(item); }

bool IsFolder(const std::string& path) {
  struct stat info;
  return !path.empty() && stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Where browsing starts when no root is given: the desktop folder if the
// user has one, else the home folder.
std::string DesktopFolder() {
#ifdef _WIN32
  const char* profile = std::getenv("USERPROFILE");
  const std::string profileFolder = profile ? profile : "";
  if (IsFolder(profileFolder + "\\Desktop")) return profileFolder + "\\Desktop";
  return profileFolder.empty() ? std::string("C:\\") : profileFolder;
#endif
  const char* home = std::getenv("HOME");
  const std::string homeFolder = home ? home : "";
  if (const char* desktop = std::getenv("XDG_DESKTOP_DIR"); desktop && IsFolder(desktop)) return desktop;
  if (IsFolder(homeFolder + "/Desktop")) return homeFolder + "/Desktop";
  return homeFolder.empty() ? std::string("/") : homeFolder;
}

void CopyDisplayName(const std::string& path, LPSTR out) {
  if (!out) return;
  const size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.empty()) name = path;
  const size_t n = std::min(name.size(), static_cast<size_t>(MAX_PATH - 1));
  std::memcpy(out, name.data(), n);
  out[n] = '\0';
}

}  // namespace

void* CoTaskMemAlloc(size_t size) { return std::malloc(size ? size : 1); }
void CoTaskMemFree(void* memory) { std::free(memory); }

PIDLIST_ABSOLUTE ILCreateFromPath(LPCSTR path) {
  const size_t length = path ? std::strlen(path) : 0;
  auto* item = static_cast<char*>(CoTaskMemAlloc(length + 1));
  if (!item) return nullptr;
  if (length) std::memcpy(item, path, length);
  item[length] = '\0';
  return reinterpret_cast<PIDLIST_ABSOLUTE>(item);
}

void ILFree(PIDLIST_ABSOLUTE item) { CoTaskMemFree(item); }

PIDLIST_ABSOLUTE SHBrowseForFolder(LPBROWSEINFO info) {
  platform::Backend* backend = platform::CurrentBackend();
  if (!info || !backend) return nullptr;
  platform::FolderRequest request;
  request.owner = info->hwndOwner;
  request.title = info->lpszTitle ? info->lpszTitle : "";
  request.initialFolder = info->pidlRoot && IsFolder(PathOf(info->pidlRoot)) ? PathOf(info->pidlRoot) : DesktopFolder();
  platform::FlushChanges();
  const std::optional<std::string> chosen = backend->ChooseFolder(request);
  if (!chosen) return nullptr;
  CopyDisplayName(*chosen, info->pszDisplayName);
  return ILCreateFromPath(chosen->c_str());
}

BOOL SHGetPathFromIDList(PCIDLIST_ABSOLUTE item, LPSTR path) {
  if (!path) return FALSE;
  path[0] = '\0';
  if (!item) return FALSE;
  const char* stored = PathOf(item);
  const size_t length = std::strlen(stored);
  if (length == 0 || length >= MAX_PATH) return FALSE;
  std::memcpy(path, stored, length + 1);
  return TRUE;
}
