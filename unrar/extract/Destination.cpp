#include "Destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "archive/RarLibrary.h"
#include "FileTime.h"
#include "TempName.h"

namespace unrar {

namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Why a name could not be opened as a folder.
int FolderError(int parent, const std::string& name) {
  struct stat st {};
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode)) return RAR_UNSAFE_ENTRY;
  return RAR_CREATE_ERROR;
}

// The destination itself is the caller's choice and is opened as named,
// links included; only what lies below it is walked without following links.
int OpenOrCreateRoot(const std::string& path, mode_t folderMode, UniqueFd& out) {
  out.Reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (out.Valid()) return RAR_SUCCESS;
  if (errno != ENOENT) return RAR_CREATE_ERROR;
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      const std::string prefix = path.substr(0, pos);
      if (::mkdir(prefix.c_str(), folderMode) != 0 && errno != EEXIST) return RAR_CREATE_ERROR;
    }
  }
  out.Reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return out.Valid() ? RAR_SUCCESS : RAR_CREATE_ERROR;
}

}  // namespace

int Destination::Open(const char* folder, Permissions mode, std::optional<Destination>& out) {
  out.reset();
  const std::string path = (folder && *folder) ? folder : ".";
  UniqueFd root;
  const int rc = OpenOrCreateRoot(path, mode.ForImplicitFolder(), root);
  if (rc != RAR_SUCCESS) return rc;
  out.emplace(Destination(std::move(root), mode));
  return RAR_SUCCESS;
}

Destination::~Destination() {
  if (!root_) return;  // moved from
  for (auto it = folderTimes_.rbegin(); it != folderTimes_.rend(); ++it) {
    std::shared_ptr<const UniqueFd> parent;
    if (OpenFolder(it->first.Folders(), false, parent) != RAR_SUCCESS) continue;
    const UniqueFd folder(::openat(parent->Get(), it->first.Leaf().c_str(), kFolderFlags));
    if (folder.Valid()) SetModificationTime(folder.Get(), it->second);
  }
}

int Destination::OpenChild(int parent, const std::string& name, bool create, UniqueFd& out) const {
  out.Reset(::openat(parent, name.c_str(), kFolderFlags));
  if (out.Valid()) return RAR_SUCCESS;
  if (errno != ENOENT || !create) return errno == ENOENT ? RAR_CREATE_ERROR : FolderError(parent, name);
  if (::mkdirat(parent, name.c_str(), mode_.ForImplicitFolder()) != 0 && errno != EEXIST) return RAR_CREATE_ERROR;
  out.Reset(::openat(parent, name.c_str(), kFolderFlags));
  if (!out.Valid()) return FolderError(parent, name);
  ::fchmod(out.Get(), mode_.ForImplicitFolder());  // mkdirat applied the umask; keep the owner's access
  return RAR_SUCCESS;
}

int Destination::OpenFolder(const std::vector<std::string>& folders, bool create,
                            std::shared_ptr<const UniqueFd>& out) const {
  if (folders.empty()) {
    out = root_;
    return RAR_SUCCESS;
  }
  if (cachedFolder_ && folders == cachedFolders_) {
    out = cachedFolder_;
    return RAR_SUCCESS;
  }
  UniqueFd current;
  int parent = root_->Get();
  for (const auto& name : folders) {
    UniqueFd next;
    const int rc = OpenChild(parent, name, create, next);
    if (rc != RAR_SUCCESS) return rc;
    current = std::move(next);
    parent = current.Get();
  }
  cachedFolders_ = folders;
  cachedFolder_ = std::make_shared<const UniqueFd>(std::move(current));
  out = cachedFolder_;
  return RAR_SUCCESS;
}

int Destination::MakeDirectory(const EntryPath& path, uint32_t archiveMode, std::optional<int64_t> mtime) const {
  std::shared_ptr<const UniqueFd> parent;
  int rc = OpenFolder(path.Folders(), true, parent);
  if (rc != RAR_SUCCESS) return rc;
  UniqueFd folder;
  rc = OpenChild(parent->Get(), path.Leaf(), true, folder);
  if (rc != RAR_SUCCESS) return rc;
  ::fchmod(folder.Get(), mode_.ForFolder(archiveMode));
  SetModificationTime(folder.Get(), mtime);
  if (mtime && folderTimes_.size() < kMaxFolderTimes) folderTimes_.emplace_back(path, *mtime);
  return RAR_SUCCESS;
}

int Destination::BeginFile(const EntryPath& path, AtomicFile& out) const {
  std::shared_ptr<const UniqueFd> parent;
  const int rc = OpenFolder(path.Folders(), true, parent);
  if (rc != RAR_SUCCESS) return rc;
  return AtomicFile::Create(std::move(parent), path.Leaf(), out);
}

int Destination::PlaceByRename(int folder, const std::string& leaf, const std::function<int(const char*)>& make,
                               std::optional<int64_t> mtime) const {
  std::string temp;
  if (TempName::Create(make, temp) != 0) return RAR_CREATE_ERROR;
  SetModificationTimeAt(folder, temp.c_str(), mtime);
  if (::renameat(folder, temp.c_str(), folder, leaf.c_str()) != 0) {
    ::unlinkat(folder, temp.c_str(), 0);
    return RAR_CREATE_ERROR;
  }
  // Renaming a hard link onto another name of the same file does nothing and
  // leaves the temporary behind.
  ::unlinkat(folder, temp.c_str(), 0);
  return RAR_SUCCESS;
}

int Destination::PlaceSymlink(const EntryPath& path, const std::string& target, std::optional<int64_t> mtime) const {
  std::shared_ptr<const UniqueFd> parent;
  const int rc = OpenFolder(path.Folders(), true, parent);
  if (rc != RAR_SUCCESS) return rc;
  const int folder = parent->Get();
  return PlaceByRename(
      folder, path.Leaf(),
      [&](const char* temp) { return ::symlinkat(target.c_str(), folder, temp) == 0 ? 0 : errno; }, mtime);
}

int Destination::PlaceHardlink(const EntryPath& path, const EntryPath& target) const {
  std::shared_ptr<const UniqueFd> targetFolder;
  int rc = OpenFolder(target.Folders(), false, targetFolder);
  if (rc != RAR_SUCCESS) return rc;
  struct stat st {};
  if (::fstatat(targetFolder->Get(), target.Leaf().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return RAR_CREATE_ERROR;
  if (S_ISLNK(st.st_mode)) return RAR_UNSAFE_ENTRY;
  if (!S_ISREG(st.st_mode)) return RAR_NOT_SUPPORTED;
  std::shared_ptr<const UniqueFd> parent;
  rc = OpenFolder(path.Folders(), true, parent);
  if (rc != RAR_SUCCESS) return rc;
  const int from = targetFolder->Get();
  const int folder = parent->Get();
  return PlaceByRename(
      folder, path.Leaf(),
      [&](const char* temp) { return ::linkat(from, target.Leaf().c_str(), folder, temp, 0) == 0 ? 0 : errno; },
      std::nullopt);
}

}  // namespace unrar
