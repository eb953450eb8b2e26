#include "Destination.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "RarLibrary.h"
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
  cache_->Close([this](FolderCache::Node* node) {
    std::shared_ptr<const FolderHandle> folder;
    return Walk(node, false, folder) == RAR_SUCCESS ? folder : nullptr;
  });
}

void Destination::Trim() const {
  cache_->Trim([this](FolderCache::Node* node) {
    std::shared_ptr<const FolderHandle> folder;
    return Walk(node, false, folder) == RAR_SUCCESS ? folder : nullptr;
  });
}

int Destination::OpenAt(int parent, const std::string& name) const {
  const int fd = ::openat(parent, name.c_str(), kFolderFlags);
  if (fd >= 0 || !OutOfDescriptors(errno) || cache_->Handles() == 0) return fd;
  cache_->DropHandles();
  return ::openat(parent, name.c_str(), kFolderFlags);
}

int Destination::OpenChild(int parent, const std::string& name, bool create, UniqueFd& out, bool& created) const {
  created = false;
  out.Reset(OpenAt(parent, name));
  if (out.Valid()) return RAR_SUCCESS;
  if (errno != ENOENT || !create) return errno == ENOENT ? RAR_CREATE_ERROR : FolderError(parent, name);
  if (::mkdirat(parent, name.c_str(), mode_.ForImplicitFolder()) != 0) {
    if (errno != EEXIST) return RAR_CREATE_ERROR;
  } else {
    created = true;
  }
  out.Reset(OpenAt(parent, name));
  if (!out.Valid()) return FolderError(parent, name);
  if (created) ::fchmod(out.Get(), mode_.ForImplicitFolder());  // mkdirat applied the umask; keep the owner's access
  return RAR_SUCCESS;
}

FolderCache::Node* Destination::Find(const std::vector<std::string>& folders, const std::string* leaf) const {
  FolderCache::Node* node = cache_->Root();
  for (const std::string& name : folders) node = cache_->Child(node, name);
  if (leaf) node = cache_->Child(node, *leaf);
  cache_->Touch(node);
  return node;
}

int Destination::Walk(FolderCache::Node* node, bool create, std::shared_ptr<const FolderHandle>& out) const {
  std::vector<FolderCache::Node*> missing;  // from node up to the first open one
  std::shared_ptr<const FolderHandle> current;
  for (FolderCache::Node* n = node; !(current = cache_->Handle(n)); n = n->parent) missing.push_back(n);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    UniqueFd next;
    bool created = false;
    const int rc = OpenChild(current->Get(), (*it)->name, create, next, created);
    if (rc != RAR_SUCCESS) return rc;
    if (created) (*it)->created = true;
    current = std::make_shared<const FolderHandle>(std::move(next));
    cache_->Keep(*it, current);
  }
  out = std::move(current);
  return RAR_SUCCESS;
}

int Destination::OpenFolder(const std::vector<std::string>& folders, bool create,
                            std::shared_ptr<const FolderHandle>& out) const {
  const int rc = Walk(Find(folders, nullptr), create, out);
  Trim();
  return rc;
}

int Destination::MakeDirectory(const EntryPath& path, uint32_t archiveMode, std::optional<int64_t> mtime) const {
  FolderCache::Node* node = Find(path.Folders(), &path.Leaf());
  std::shared_ptr<const FolderHandle> folder;
  const int rc = Walk(node, true, folder);
  if (rc == RAR_SUCCESS && node->created) {
    ::fchmod(folder->Get(), mode_.ForFolder(archiveMode));
    SetModificationTime(folder->Get(), mtime);
    if (mtime) node->time = mtime;
  }
  Trim();
  return rc;
}

int Destination::BeginFile(const EntryPath& path, mode_t permissions, AtomicFile& out) const {
  std::shared_ptr<const FolderHandle> parent;
  int rc = OpenFolder(path.Folders(), true, parent);
  if (rc != RAR_SUCCESS) return rc;
  AtomicFile::Options options;
  options.mode = permissions;
  options.modeIsExact = mode_.UmaskLeaves(permissions) && parent->KeepsNewModes();
  options.unnamed = unnamedFiles_ && !*namesTaken_;
  options.nameWasTaken = namesTaken_;
  const std::shared_ptr<const UniqueFd> folder(parent, &parent->Fd());
  rc = AtomicFile::Create(folder, path.Leaf(), options, out);
  if (rc == RAR_CREATE_ERROR && OutOfDescriptors(errno) && cache_->Handles() > 0) {
    cache_->DropHandles();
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

int Destination::OpenExtractedFile(const EntryPath& path, UniqueFd& out) const {
  std::shared_ptr<const FolderHandle> folder;
  if (const int rc = OpenFolder(path.Folders(), false, folder)) return rc;
  out.Reset(::openat(folder->Get(), path.Leaf().c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!out.Valid()) return errno == ELOOP ? RAR_UNSAFE_ENTRY : RAR_READ_ERROR;
  struct stat st {};
  if (::fstat(out.Get(), &st) != 0 || !S_ISREG(st.st_mode)) return RAR_UNSAFE_ENTRY;
  return RAR_SUCCESS;
}

}  // namespace unrar
