// The Windows side of the seam (FileSystem.h). Every call is the wide one,
// on "\\?\" paths. Folders below the destination are opened one at a time,
// by handle, with FILE_FLAG_OPEN_REPARSE_POINT so that a symbolic link,
// junction or mount point met on the way is seen as what it is and refused
// (ELOOP), never followed; the handles are held without FILE_SHARE_DELETE,
// so nobody can move a folder while the walk stands in it. A name below an
// open folder is reached through that folder's real path, asked of the
// handle itself (GetFinalPathNameByHandleW).
#include "os/FileSystem.h"

#include <windows.h>
// (after windows.h, which it needs)
#include <bcrypt.h>
#include <fcntl.h>
#include <io.h>
#include <winioctl.h>

#include <algorithm>
#include <cerrno>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "Handles.h"
#include "os/UniqueFd.h"

namespace unrar {

namespace win32 {

namespace {

// The paths of the open folders, by descriptor. A folder is held open
// without FILE_SHARE_DELETE, so its path stays right for as long as the
// descriptor does. (Asking the handle instead fails in Wine for paths past
// MAX_PATH.)
class FolderPaths {
public:
  void Remember(int fd, std::wstring path) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_[fd] = std::move(path);
  }
  void Forget(int fd) {
    std::lock_guard<std::mutex> lock(mutex_);
    paths_.erase(fd);
  }
  bool Find(int fd, std::wstring& out) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const auto it = paths_.find(fd);
    if (it == paths_.end()) return false;
    out = it->second;
    return true;
  }

private:
  mutable std::mutex mutex_;
  std::unordered_map<int, std::wstring> paths_;
};

FolderPaths& OpenFolders() {
  static FolderPaths* paths = new FolderPaths;  // never destroyed: descriptors may close during exit
  return *paths;
}

std::wstring PathOfHandle(HANDLE handle) {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD got = GetFinalPathNameByHandleW(handle, path.data(), static_cast<DWORD>(path.size()),
                                                FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
    if (got == 0) return {};
    if (got < path.size()) {
      path.resize(got);
      return path.rfind(L"\\\\?\\", 0) == 0 ? path : LongPath(path);
    }
    path.resize(got + 1);
  }
}

}  // namespace

int AdoptHandle(HANDLE handle) {
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_BINARY);
  if (fd < 0) {
    CloseHandle(handle);
    errno = EMFILE;
  }
  return fd;
}

HANDLE HandleOf(int fd) { return reinterpret_cast<HANDLE>(_get_osfhandle(fd)); }

int ErrnoFrom(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
      return ENOENT;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS:
      return EEXIST;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_PRIVILEGE_NOT_HELD:
      return ENOTSUP;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    default:
      return EIO;
  }
}

int LastErrno() { return ErrnoFrom(GetLastError()); }

std::wstring Wide(const std::string& text) {
  if (text.empty()) return {};
  const int size = static_cast<int>(text.size());
  const int length = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
  if (length <= 0) return {};
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, out.data(), length);
  return out;
}

std::wstring LongPath(const std::wstring& path) {
  if (path.rfind(L"\\\\?\\", 0) == 0) return path;
  const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::wstring full(needed, L'\0');
  const DWORD got = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
  if (got == 0 || got >= needed) return {};
  full.resize(got);
  if (full.rfind(L"\\\\?\\", 0) == 0) return full;
  if (full.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + full.substr(2);
  return L"\\\\?\\" + full;
}

std::wstring ChildPath(int folder, const std::string& name) {
  const std::wstring leaf = Wide(name);
  if (leaf.empty()) return {};
  std::wstring path;
  if (!OpenFolders().Find(folder, path)) path = PathOfHandle(HandleOf(folder));
  if (path.empty()) return {};
  if (path.back() != L'\\') path += L'\\';
  return path + leaf;
}

int AdoptFolder(HANDLE handle, std::wstring path) {
  const int fd = AdoptHandle(handle);
  if (fd >= 0) OpenFolders().Remember(fd, std::move(path));
  return fd;
}

LARGE_INTEGER FileTimeOf(int64_t seconds) {
  constexpr int64_t kFrom1601 = 11644473600;
  constexpr int64_t kTicks = 10000000;
  LARGE_INTEGER time;
  const int64_t since1601 = seconds + kFrom1601;
  time.QuadPart = since1601 <= 0 ? 0 : since1601 > INT64_MAX / kTicks ? INT64_MAX : since1601 * kTicks;
  return time;
}

}  // namespace win32

namespace os {

using namespace win32;

namespace {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// Others may read and write in a folder we stand in, never move or remove it.
constexpr DWORD kShareFolder = FILE_SHARE_READ | FILE_SHARE_WRITE;

bool InfoOf(HANDLE handle, BY_HANDLE_FILE_INFORMATION& info) { return GetFileInformationByHandle(handle, &info) != 0; }

FileFacts FactsFrom(const BY_HANDLE_FILE_INFORMATION& info) {
  return {uint64_t{info.nFileSizeHigh} << 32 | info.nFileSizeLow, info.dwVolumeSerialNumber,
          uint64_t{info.nFileIndexHigh} << 32 | info.nFileIndexLow};
}

HANDLE OpenFolderHandle(const std::wstring& path, DWORD flags) {
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ | FILE_WRITE_ATTRIBUTES, kShareFolder, nullptr, OPEN_EXISTING,
                              FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  if (handle == INVALID_HANDLE_VALUE && GetLastError() == ERROR_ACCESS_DENIED) {
    // A folder we may not change the times of is still one we may walk through.
    handle = CreateFileW(path.c_str(), GENERIC_READ, kShareFolder, nullptr, OPEN_EXISTING,
                         FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
  }
  return handle;
}

DWORD AttributesAt(const std::wstring& path) { return path.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path.c_str()); }

// A read-only file refuses to be replaced or removed; an extraction over an
// earlier one must still replace it.
bool ClearReadOnly(const std::wstring& path) {
  const DWORD attributes = AttributesAt(path);
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) ||
      !(attributes & FILE_ATTRIBUTE_READONLY)) {
    return false;
  }
  return SetFileAttributesW(path.c_str(), attributes & ~DWORD{FILE_ATTRIBUTE_READONLY}) != 0;
}

void SetTimeOf(HANDLE handle, std::optional<int64_t> mtime) {
  FILE_BASIC_INFO info{};
  info.LastWriteTime = FileTimeOf(*mtime);
  SetFileInformationByHandle(handle, FileBasicInfo, &info, sizeof info);
}

}  // namespace

int OpenForReading(const std::string& path, bool regularOnly, UniqueFd& out, FileFacts* facts) {
  const std::wstring wide = Wide(path);
  if (wide.empty()) return errno = path.empty() ? ENOENT : EINVAL;
  const std::wstring full = LongPath(wide);
  const HANDLE handle = CreateFileW(full.c_str(), GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD attributes = AttributesAt(full);
    return errno = (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) ? EINVAL
                                                                                                     : LastErrno();
  }
  if (regularOnly && GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return errno = EINVAL;
  }
  UniqueFd fd(AdoptHandle(handle));
  if (!fd.Valid()) return errno;
  if (facts) {
    if (const int err = FactsOf(fd.Get(), *facts)) return errno = err;
  }
  out = std::move(fd);
  return 0;
}

int FactsOf(int fd, FileFacts& facts) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!InfoOf(HandleOf(fd), info)) return LastErrno();
  if (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) return EINVAL;
  facts = FactsFrom(info);
  return 0;
}

long ReadAt(int fd, uint64_t offset, void* destination, std::size_t count) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  if (!ReadFile(HandleOf(fd), destination, want, &got, &at)) return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  return static_cast<long>(got);
}

std::vector<Extent> DataExtents(int fd, uint64_t size) {
  std::vector<Extent> out;
  FILE_ALLOCATED_RANGE_BUFFER query{};
  query.Length.QuadPart = static_cast<LONGLONG>(size);
  std::vector<FILE_ALLOCATED_RANGE_BUFFER> ranges(64);
  while (query.Length.QuadPart > 0) {
    DWORD got = 0;
    const BOOL done = DeviceIoControl(HandleOf(fd), FSCTL_QUERY_ALLOCATED_RANGES, &query, sizeof query, ranges.data(),
                                      static_cast<DWORD>(ranges.size() * sizeof ranges[0]), &got, nullptr);
    if (!done && GetLastError() != ERROR_MORE_DATA) return {Extent{0, size}};  // no holes to be asked about
    const std::size_t count = got / sizeof ranges[0];
    for (std::size_t i = 0; i < count; ++i) {
      const uint64_t begin = static_cast<uint64_t>(ranges[i].FileOffset.QuadPart);
      const uint64_t end = std::min<uint64_t>(begin + static_cast<uint64_t>(ranges[i].Length.QuadPart), size);
      if (begin < end) out.push_back({begin, end});
    }
    if (done || count == 0) break;
    // The ranges are given in order: ask again from the end of the last.
    const LONGLONG next = ranges[count - 1].FileOffset.QuadPart + ranges[count - 1].Length.QuadPart;
    query.Length.QuadPart -= next - query.FileOffset.QuadPart;
    query.FileOffset.QuadPart = next;
  }
  return out;
}

long Read(int fd, void* destination, std::size_t count) {
  DWORD got = 0;
  const DWORD want = static_cast<DWORD>(std::min<std::size_t>(count, 1u << 30));
  if (!ReadFile(HandleOf(fd), destination, want, &got, nullptr)) return GetLastError() == ERROR_HANDLE_EOF ? 0 : -1;
  return static_cast<long>(got);
}

void AdviseSequential(int) {}  // said when the file was opened

void Close(int fd) {
  OpenFolders().Forget(fd);  // before the number can be handed out again
  _close(fd);
}

void* MapPages(std::size_t size) { return VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE); }

void UnmapPages(void* memory, std::size_t) { VirtualFree(memory, 0, MEM_RELEASE); }

// Large pages on Windows come only with a privilege (SeLockMemoryPrivilege)
// and at allocation time; without it there is nothing to hint.
void AdviseLargePages(void*, std::size_t) {}

uint64_t PhysicalMemory() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys : 0;
}

uint64_t AddressSpaceLimit() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullTotalVirtual : UINT64_MAX;
}

uint64_t AddressSpaceLeft() {
  MEMORYSTATUSEX status{};
  status.dwLength = sizeof status;
  return GlobalMemoryStatusEx(&status) ? status.ullAvailVirtual : UINT64_MAX;
}

uint64_t FreeSpace(int folder) {
  std::wstring path;
  if (!OpenFolders().Find(folder, path)) path = PathOfHandle(HandleOf(folder));
  ULARGE_INTEGER available{};
  if (path.empty() || !GetDiskFreeSpaceExW(path.c_str(), &available, nullptr, nullptr)) return UINT64_MAX;
  return available.QuadPart;
}

int OpenDestination(const char* folder, mode_t, UniqueFd& out) {
  const std::string named = (folder && *folder) ? folder : ".";
  const std::wstring path = LongPath(Wide(named));
  if (path.empty()) return EINVAL;
  // The destination is the caller's choice: links to it are followed.
  HANDLE handle = OpenFolderHandle(path, 0);
  if (handle == INVALID_HANDLE_VALUE) {
    if (GetLastError() != ERROR_FILE_NOT_FOUND && GetLastError() != ERROR_PATH_NOT_FOUND) return LastErrno();
    // Each folder from the root down; those on the way may exist or be
    // out of reach (a share's root), and only the last one's open counts.
    for (std::size_t pos = path.find(L'\\', 7);; pos = path.find(L'\\', pos + 1)) {
      CreateDirectoryW((pos == std::wstring::npos ? path : path.substr(0, pos)).c_str(), nullptr);
      if (pos == std::wstring::npos) break;
    }
    handle = OpenFolderHandle(path, 0);
    if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  }
  // Below the destination, names are reached through the folder it is now,
  // not through whatever link led there (which could be pointed elsewhere).
  std::wstring real = PathOfHandle(handle);
  out.Reset(AdoptFolder(handle, real.empty() ? path : std::move(real)));
  return out.Valid() ? 0 : EMFILE;
}

int OpenFolderAt(int parent, const std::string& name, UniqueFd& out) {
  const std::wstring path = ChildPath(parent, name);
  if (path.empty()) return EINVAL;
  const HANDLE handle = OpenFolderHandle(path, FILE_FLAG_OPEN_REPARSE_POINT);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  BY_HANDLE_FILE_INFORMATION info{};
  const bool known = InfoOf(handle, info);
  if (!known || (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    CloseHandle(handle);
    if (!known) return EIO;
    return (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? ELOOP : ENOTDIR;
  }
  out.Reset(AdoptFolder(handle, path));
  return out.Valid() ? 0 : EMFILE;
}

int MakeFolderAt(int parent, const std::string& name, mode_t) {
  const std::wstring path = ChildPath(parent, name);
  if (path.empty()) return EINVAL;
  return CreateDirectoryW(path.c_str(), nullptr) ? 0 : LastErrno();
}

int OpenFileAt(int parent, const std::string& name, UniqueFd& out) {
  const std::wstring path = ChildPath(parent, name);
  if (path.empty()) return EINVAL;
  const HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return LastErrno();
  BY_HANDLE_FILE_INFORMATION info{};
  if (!InfoOf(handle, info) || (info.dwFileAttributes & (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY))) {
    const bool link = info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
    CloseHandle(handle);
    return link ? ELOOP : EINVAL;
  }
  out.Reset(AdoptHandle(handle));
  return out.Valid() ? 0 : EMFILE;
}

Kind KindAt(int parent, const std::string& name) {
  const DWORD attributes = AttributesAt(ChildPath(parent, name));
  if (attributes == INVALID_FILE_ATTRIBUTES) return Kind::Missing;
  if (attributes & FILE_ATTRIBUTE_REPARSE_POINT) return Kind::Link;
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) return Kind::Folder;
  return (attributes & FILE_ATTRIBUTE_DEVICE) ? Kind::Other : Kind::File;
}

// The directory listing holds each entry's long name whatever name found
// it; the names asked about never hold the wildcards * and ?.
bool NameIsItsOwnAt(int parent, const std::string& name) {
  const std::wstring path = ChildPath(parent, name);
  if (path.empty()) return false;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileExW(path.c_str(), FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_FILE_NOT_FOUND || GetLastError() == ERROR_PATH_NOT_FOUND;
  FindClose(search);
  const std::wstring own = path.substr(path.rfind(L'\\') + 1);
  return CompareStringOrdinal(found.cFileName, -1, own.c_str(), static_cast<int>(own.size()), TRUE) == CSTR_EQUAL;
}

int RenameAt(int folder, const std::string& from, const std::string& to) {
  const std::wstring source = ChildPath(folder, from);
  const std::wstring target = ChildPath(folder, to);
  if (source.empty() || target.empty()) return EINVAL;
  if (MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) return 0;
  const int err = LastErrno();
  const DWORD attributes = AttributesAt(target);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return EISDIR;
  if (err == EACCES && ClearReadOnly(target) && MoveFileExW(source.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return 0;
  }
  return err;
}

void RemoveAt(int folder, const std::string& name) {
  const std::wstring path = ChildPath(folder, name);
  if (path.empty()) return;
  if (!DeleteFileW(path.c_str()) && ClearReadOnly(path)) DeleteFileW(path.c_str());
}

int SymlinkAt(const std::string& target, int folder, const std::string& name) {
  const std::wstring link = ChildPath(folder, name);
  std::wstring to = Wide(target);
  if (link.empty() || to.empty()) return EINVAL;
  for (wchar_t& c : to) {
    if (c == L'/') c = L'\\';
  }
  // A link to a folder must say so; the target is judged from the link's folder.
  const std::wstring base = link.substr(0, link.rfind(L'\\') + 1);
  const DWORD attributes = AttributesAt(base + to);
  DWORD flags = SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE;
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    flags |= SYMBOLIC_LINK_FLAG_DIRECTORY;
  }
  if (CreateSymbolicLinkW(link.c_str(), to.c_str(), flags)) {
    // Some systems say yes and make nothing (Wine's stub): only a link that is there counts.
    const DWORD made = AttributesAt(link);
    return made != INVALID_FILE_ATTRIBUTES && (made & FILE_ATTRIBUTE_REPARSE_POINT) ? 0 : ENOTSUP;
  }
  const DWORD error = GetLastError();
  // Without developer mode or the privilege, or on a system that does not
  // know the unprivileged flag: not a link this process may make.
  if (error == ERROR_PRIVILEGE_NOT_HELD || error == ERROR_INVALID_PARAMETER || error == ERROR_NOT_SUPPORTED ||
      error == ERROR_CALL_NOT_IMPLEMENTED || error == ERROR_INVALID_FUNCTION) {
    return ENOTSUP;
  }
  return ErrnoFrom(error);
}

int HardlinkAt(int fromFolder, const std::string& fromName, int folder, const std::string& name) {
  const std::wstring existing = ChildPath(fromFolder, fromName);
  const std::wstring link = ChildPath(folder, name);
  if (existing.empty() || link.empty()) return EINVAL;
  return CreateHardLinkW(link.c_str(), existing.c_str(), nullptr) ? 0 : LastErrno();
}

void SetMode(int, mode_t) {}  // Windows files have attributes (AtomicFile::Commit), not modes
void SetNewFolderMode(int, mode_t) {}

void SetModificationTime(int fd, std::optional<int64_t> mtime) {
  if (mtime) SetTimeOf(HandleOf(fd), mtime);
}

void SetModificationTimeAt(int folder, const std::string& name, std::optional<int64_t> mtime) {
  if (!mtime) return;
  const std::wstring path = ChildPath(folder, name);
  if (path.empty()) return;
  const HANDLE handle = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                    FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  SetTimeOf(handle, mtime);
  CloseHandle(handle);
}

bool FolderKeepsNewModes(int) { return true; }

mode_t ProcessUmask() { return 022; }  // no umask here; the usual one keeps modes as on Linux

// The C runtime holds at most 2048 descriptors, whatever the system could.
std::size_t DescriptorsLeft() { return 1024; }

uint64_t RandomSeed() {
  uint64_t r = 0;
  if (BCryptGenRandom(nullptr, reinterpret_cast<PUCHAR>(&r), sizeof r, BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) r = 0;
  return r ^ (static_cast<uint64_t>(GetCurrentProcessId()) << 32) ^ GetTickCount64();
}

}  // namespace os
}  // namespace unrar
