/*
 * Turns parsed entry paths into folders, files and links below one open root. A path becomes a
 * cache node (Find), Walk opens or makes the folders down to it, and the leaf is then created
 * relative to the parent's descriptor once AliasCheck has passed it. Walks share the cache of open
 * handles, which is trimmed after each operation and emptied when descriptors run out. What one
 * file teaches about unnamed files and taken names steers how the next is begun.
 */
#include "Destination.h"

#include <cerrno>

#include "os/FileSystem.h"
#include "RarLibrary.h"
#include "TempName.h"
#include "WindowsNames.h"

namespace unrar {

namespace {

bool OutOfDescriptors(int err) { return err == EMFILE || err == ENFILE; }

// Why a name could not be opened as a folder.
int FolderError(int parent, const std::string& name, int err) {
  // The error number alone does not tell a link from a plain file, since O_NOFOLLOW with
  // O_DIRECTORY can give ENOTDIR for either, so the name itself is looked at too.
  if (err == ELOOP || os::KindAt(parent, name) == os::Kind::Link) return RAR_UNSAFE_ENTRY;
  return RAR_CREATE_ERROR;
}

// A name in the shape of a short alias is taken only when it is nobody's
// alias: nothing is there yet, or what is there has it as its own name.
int AliasCheck(int folder, const std::string& name) {
  if (!WindowsFileSystem() || !IsShortAliasShape(name)) return RAR_SUCCESS;
  return os::NameIsItsOwnAt(folder, name) ? RAR_SUCCESS : RAR_UNSAFE_ENTRY;
}

}  // namespace

int Destination::Open(const char* folder, Permissions mode, std::optional<Destination>& out) {
  out.reset();
  UniqueFd root;
  // The destination itself is the caller's choice and is opened as named,
  // links included; only what lies below it is walked without following links.
  if (os::OpenDestination(folder, mode.ForImplicitFolder(), root) != 0) return RAR_CREATE_ERROR;
  out.emplace(Destination(std::move(root), mode));
  out->unnamedFiles_ = AtomicFile::UnnamedFilesWork();
  return RAR_SUCCESS;
}

Destination::~Destination() {
  // Open's temporary ends here right after out.emplace has moved from it; its cache_ is null by
  // then as well.
  if (!root_) return;  // moved from
  // A folder whose time is still to be put on may have no open handle left, so the cache is given
  // a way to reopen it. Walk runs without create: a folder that has gone is not made again, and
  // yields null.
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

int Destination::OpenAt(int parent, const std::string& name, UniqueFd& out) const {
  const int err = os::OpenFolderAt(parent, name, out);
  // One retry, and only if the cache has handles to give back. Dropping them does not close
  // parent, because Walk holds its own reference to that folder.
  if (err == 0 || !OutOfDescriptors(err) || cache_->Handles() == 0) return err;
  cache_->DropHandles();
  return os::OpenFolderAt(parent, name, out);
}

int Destination::OpenChild(int parent, const std::string& name, bool create, UniqueFd& out, bool& created) const {
  created = false;
  if (const int rc = AliasCheck(parent, name)) return rc;
  int err = OpenAt(parent, name, out);
  if (err == 0) return RAR_SUCCESS;
  if (err != ENOENT || !create) return err == ENOENT ? RAR_CREATE_ERROR : FolderError(parent, name, err);
  err = os::MakeFolderAt(parent, name, mode_.ForImplicitFolder());
  // EEXIST means the name appeared between the open and the mkdir. created stays false, so that
  // folder keeps its mode and times, and the second open decides whether it is a folder at all.
  if (err == 0) created = true;
  else if (err != EEXIST) return RAR_CREATE_ERROR;
  err = OpenAt(parent, name, out);
  if (err != 0) return FolderError(parent, name, err);
  if (created) os::SetNewFolderMode(out.Get(), mode_.ForImplicitFolder());  // the umask applied; keep the owner's access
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
  // Climbs to the nearest open ancestor, then opens downwards in reverse: for a/b/c with only a
  // open, missing is {c, b}, and b is opened before c. Nothing tests for a null parent, so the
  // root must always have a handle.
  for (FolderCache::Node* n = node; !(current = cache_->Handle(n)); n = n->parent) missing.push_back(n);
  for (auto it = missing.rbegin(); it != missing.rend(); ++it) {
    UniqueFd next;
    bool created = false;
    const int rc = OpenChild(current->Get(), (*it)->name, create, next, created);
    if (rc != RAR_SUCCESS) return rc;
    // Set but never cleared here: a later folder entry for the same node reads it in
    // MakeDirectory.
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
  // Safe for the result, as out holds its own reference and the folder stays open even if the
  // cache lets it go.
  Trim();
  return rc;
}

int Destination::MakeDirectory(const EntryPath& path, uint32_t archiveMode, std::optional<int64_t> mtime) const {
  FolderCache::Node* node = Find(path.Folders(), &path.Leaf());
  std::shared_ptr<const FolderHandle> folder;
  const int rc = Walk(node, true, folder);
  // For a file a/x followed by a folder entry a, the walk for the file has already set created, so
  // the entry's mode and time still apply. A folder found on disk is a success left as it was.
  if (rc == RAR_SUCCESS && node->created) {
    os::SetNewFolderMode(folder->Get(), mode_.ForFolder(archiveMode));
    os::SetModificationTime(folder->Get(), mtime);
    // Files created in the folder later will change its time, so it is remembered on the node.
    // This has to come before Trim, which may let go of the node.
    if (mtime) node->time = mtime;
  }
  Trim();
  return rc;
}

int Destination::BeginFile(const EntryPath& path, mode_t permissions, AtomicFile& out) const {
  std::shared_ptr<const FolderHandle> parent;
  int rc = OpenFolder(path.Folders(), true, parent);
  if (rc != RAR_SUCCESS) return rc;
  if (const int alias = AliasCheck(parent->Get(), path.Leaf())) return alias;
  AtomicFile::Options options;
  options.mode = permissions;
  options.modeIsExact = mode_.UmaskLeaves(permissions) && parent->KeepsNewModes();
  options.unnamed = unnamedFiles_ && !*namesTaken_;
  options.nameWasTaken = namesTaken_;
  // Points at the descriptor but shares ownership of the whole FolderHandle, so the folder stays
  // open as long as the file needs it, even after the cache drops it.
  const std::shared_ptr<const UniqueFd> folder(parent, &parent->Fd());
  rc = AtomicFile::Create(folder, path.Leaf(), options, out);
  // errno is only meaningful straight after Create, so no other call may come between them.
  if (rc == RAR_CREATE_ERROR && OutOfDescriptors(errno) && cache_->Handles() > 0) {
    cache_->DropHandles();
    rc = AtomicFile::Create(folder, path.Leaf(), options, out);
  }
  // An unnamed file was asked for and a named one came back: the file system refused, so later
  // files do not ask again.
  if (rc == RAR_SUCCESS && options.unnamed && !out.Unnamed()) unnamedFiles_ = false;
  return rc;
}

int Destination::LooseFileOptions(mode_t permissions, AtomicFile::Options& options,
                                  std::shared_ptr<const UniqueFd>& folder) const {
  if (!unnamedFiles_) return RAR_NOT_SUPPORTED;
  options = AtomicFile::Options{};
  options.mode = permissions;
  options.modeIsExact = false;  // the folder it ends in may have rules of its own
  options.unnamed = true;
  // A fallback to a temporary name would be useless here, since Rehome refuses a file that has a
  // name.
  options.onlyUnnamed = true;
  folder = std::shared_ptr<const UniqueFd>(root_, &root_->Fd());
  return RAR_SUCCESS;
}

int Destination::PlaceLooseFile(const EntryPath& path, AtomicFile& file) const {
  std::shared_ptr<const FolderHandle> parent;
  if (const int rc = OpenFolder(path.Folders(), true, parent)) return rc;
  if (const int rc = AliasCheck(parent->Get(), path.Leaf())) return rc;
  const std::shared_ptr<const UniqueFd> folder(parent, &parent->Fd());
  return file.Rehome(folder, path.Leaf(), namesTaken_) ? RAR_SUCCESS : RAR_CREATE_ERROR;
}

int Destination::PlaceByRename(int folder, const std::string& leaf, const std::function<int(const char*)>& make,
                               std::optional<int64_t> mtime) const {
  // Checked before make runs, so a refused name leaves no temporary to remove.
  if (const int rc = AliasCheck(folder, leaf)) return rc;
  std::string temp;
  const int err = TempName::Create(make, temp);
  // ENOTSUP: a link the system makes only for an elevated process (Windows).
  if (err == ENOTSUP) linkNeedsPrivilege_ = true;
  if (err != 0) return err == ENOTSUP ? RAR_UNSAFE_ENTRY : RAR_CREATE_ERROR;
  // Set on the temporary, so the final name never shows the link with a wrong time.
  os::SetModificationTimeAt(folder, temp, mtime);
  if (os::RenameAt(folder, temp, leaf) != 0) {
    os::RemoveAt(folder, temp);
    return RAR_CREATE_ERROR;
  }
  // Renaming a hard link onto another name of the same file does nothing and
  // leaves the temporary behind.
  os::RemoveAt(folder, temp);
  return RAR_SUCCESS;
}

unsigned Destination::TakeRefusal() const {
  // Reading clears the flag; otherwise a later refusal caused by a link in the way would be
  // reported as a missing privilege.
  const bool privilege = linkNeedsPrivilege_;
  linkNeedsPrivilege_ = false;
  return privilege ? RAR_DETAIL_LINK_PRIVILEGE : RAR_DETAIL_IN_THE_WAY;
}

int Destination::PlaceSymlink(const EntryPath& path, const std::string& target, std::optional<int64_t> mtime) const {
  std::shared_ptr<const FolderHandle> parent;
  const int rc = OpenFolder(path.Folders(), true, parent);
  if (rc != RAR_SUCCESS) return rc;
  const int folder = parent->Get();
  return PlaceByRename(
      folder, path.Leaf(),
      [&](const char* temp) { return os::SymlinkAt(target, folder, temp); }, mtime);
}

int Destination::PlaceHardlink(const EntryPath& path, const EntryPath& target) const {
  std::shared_ptr<const FolderHandle> targetFolder;
  // The target is looked up without creating anything and before path's own folders are made, so a
  // link with a missing or refused target leaves no new folders behind.
  int rc = OpenFolder(target.Folders(), false, targetFolder);
  if (rc != RAR_SUCCESS) return rc;
  switch (os::KindAt(targetFolder->Get(), target.Leaf())) {
    case os::Kind::Missing: return RAR_CREATE_ERROR;
    case os::Kind::Link: return RAR_UNSAFE_ENTRY;
    case os::Kind::File: break;
    default: return RAR_NOT_SUPPORTED;
  }
  std::shared_ptr<const FolderHandle> parent;
  rc = OpenFolder(path.Folders(), true, parent);
  if (rc != RAR_SUCCESS) return rc;
  // These bare numbers are valid only while targetFolder and parent live, which covers the call
  // below; the cache may already have let go of the first folder during the second OpenFolder.
  const int from = targetFolder->Get();
  const int folder = parent->Get();
  // No time is passed: a hard link shares its target's inode, so setting one would change the
  // target too.
  return PlaceByRename(
      folder, path.Leaf(),
      [&](const char* temp) { return os::HardlinkAt(from, target.Leaf(), folder, temp); },
      std::nullopt);
}

int Destination::OpenExtractedFile(const EntryPath& path, UniqueFd& out) const {
  std::shared_ptr<const FolderHandle> folder;
  if (const int rc = OpenFolder(path.Folders(), false, folder)) return rc;
  const int err = os::OpenFileAt(folder->Get(), path.Leaf(), out);
  if (err == ELOOP || err == EINVAL) return RAR_UNSAFE_ENTRY;
  return err == 0 ? RAR_SUCCESS : RAR_READ_ERROR;
}

}  // namespace unrar
