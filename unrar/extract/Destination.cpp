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

bool OutOfDescriptors(int err) { return err == EMFILE || err == ENFILE; }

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
  // Unnamed files are named through /proc when they are done.
  if (::access("/proc/self/fd", X_OK) != 0) out->unnamedFiles_ = false;
  return RAR_SUCCESS;
}

Destination::~Destination() {
  if (!root_) return;  // moved from
  for (auto it = folderTimes_.rbegin(); it != folderTimes_.rend(); ++it) {
    if (const auto cached = cache_.Find(it->first.Joined())) {
      SetModificationTime(cached->Get(), it->second);
      continue;
    }
    std::shared_ptr<const FolderHandle> parent;
    if (OpenFolder(it->first.Folders(), false, parent) != RAR_SUCCESS) continue;
    const UniqueFd folder(OpenAt(parent->Get(), it->first.Leaf()));
    if (folder.Valid()) SetModificationTime(folder.Get(), it->second);
  }
}

int Destination::OpenAt(int parent, const std::string& name) const {
  const int fd = ::openat(parent, name.c_str(), kFolderFlags);
  if (fd >= 0 || !OutOfDescriptors(errno) || cache_.Size() == 0) return fd;
  cache_.Clear();
  return ::openat(parent, name.c_str(), kFolderFlags);
}

int Destination::OpenChild(int parent, const std::string& name, bool create, UniqueFd& out) const {
  out.Reset(OpenAt(parent, name));
  if (out.Valid()) return RAR_SUCCESS;
  if (errno != ENOENT || !create) return errno == ENOENT ? RAR_CREATE_ERROR : FolderError(parent, name);
  if (::mkdirat(parent, name.c_str(), mode_.ForImplicitFolder()) != 0 && errno != EEXIST) return RAR_CREATE_ERROR;
  out.Reset(OpenAt(parent, name));
  if (!out.Valid()) return FolderError(parent, name);
  ::fchmod(out.Get(), mode_.ForImplicitFolder());  // mkdirat applied the umask; keep the owner's access
  return RAR_SUCCESS;
}

int Destination::OpenFolder(const std::vector<std::string>& folders, bool create,
                            std::shared_ptr<const FolderHandle>& out) const {
  // From the deepest folder on the way that is open already, else the root.
  std::size_t depth = folders.size();
  std::shared_ptr<const FolderHandle> current;
  for (; depth > 0 && !current; --depth) current = cache_.Find(FolderCache::Key(folders, depth));
  if (current) {
    ++depth;
  } else {
    current = root_;
  }
  for (; depth < folders.size(); ++depth) {
    UniqueFd next;
    const int rc = OpenChild(current->Get(), folders[depth], create, next);
    if (rc != RAR_SUCCESS) return rc;
    current = std::make_shared<const FolderHandle>(std::move(next));
    cache_.Put(FolderCache::Key(folders, depth + 1), current);
  }
  out = std::move(current);
  return RAR_SUCCESS;
}

int Destination::MakeDirectory(const EntryPath& path, uint32_t archiveMode, std::optional<int64_t> mtime) const {
  std::shared_ptr<const FolderHandle> parent;
  int rc = OpenFolder(path.Folders(), true, parent);
  if (rc != RAR_SUCCESS) return rc;
  UniqueFd folder;
  rc = OpenChild(parent->Get(), path.Leaf(), true, folder);
  if (rc != RAR_SUCCESS) return rc;
  ::fchmod(folder.Get(), mode_.ForFolder(archiveMode));
  SetModificationTime(folder.Get(), mtime);
  if (mtime && folderTimes_.size() < kMaxFolderTimes) folderTimes_.emplace_back(path, *mtime);
  cache_.Put(path.Joined(), std::make_shared<const FolderHandle>(std::move(folder)));  // its entries usually follow
  return RAR_SUCCESS;
}

int Destination::BeginFile(const EntryPath& path, mode_t permissions, AtomicFile& out) const {
  std::shared_ptr<const FolderHandle> parent;
  int rc = OpenFolder(path.Folders(), true, parent);
  if (rc != RAR_SUCCESS) return rc;
  AtomicFile::Options options;
  options.mode = permissions;
  options.modeIsExact = mode_.UmaskLeaves(permissions) && parent->KeepsNewModes();
  options.unnamed = unnamedFiles_;
  const std::shared_ptr<const UniqueFd> folder(parent, &parent->Fd());
  rc = AtomicFile::Create(folder, path.Leaf(), options, out);
  if (rc == RAR_CREATE_ERROR && OutOfDescriptors(errno) && cache_.Size() > 0) {
    cache_.Clear();
    rc = AtomicFile::Create(folder, path.Leaf(), options, out);
  }
  if (rc == RAR_SUCCESS && options.unnamed && !out.Unnamed()) unnamedFiles_ = false;
  return rc;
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
  std::shared_ptr<const FolderHandle> parent;
  const int rc = OpenFolder(path.Folders(), true, parent);
  if (rc != RAR_SUCCESS) return rc;
  const int folder = parent->Get();
  return PlaceByRename(
      folder, path.Leaf(),
      [&](const char* temp) { return ::symlinkat(target.c_str(), folder, temp) == 0 ? 0 : errno; }, mtime);
}

int Destination::PlaceHardlink(const EntryPath& path, const EntryPath& target) const {
  std::shared_ptr<const FolderHandle> targetFolder;
  int rc = OpenFolder(target.Folders(), false, targetFolder);
  if (rc != RAR_SUCCESS) return rc;
  struct stat st {};
  if (::fstatat(targetFolder->Get(), target.Leaf().c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return RAR_CREATE_ERROR;
  if (S_ISLNK(st.st_mode)) return RAR_UNSAFE_ENTRY;
  if (!S_ISREG(st.st_mode)) return RAR_NOT_SUPPORTED;
  std::shared_ptr<const FolderHandle> parent;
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
