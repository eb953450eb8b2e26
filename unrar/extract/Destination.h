// The destination folder of an extraction, and the only way anything gets
// created below it.
//
// Every path is walked one component at a time from a descriptor of the
// destination (FileSystem.h: openat(O_NOFOLLOW | O_DIRECTORY) and mkdirat,
// or on Windows each folder opened by handle without following reparse
// points), never built as a string and opened: a symbolic link or junction
// met on the way (one extracted earlier or one already on disk) refuses the
// entry instead of being followed. Final names are only ever created by linking a finished file
// to a free name or renaming it over a taken one, in the same folder
// (AtomicFile), so a link at the final name is replaced as a name and never
// written through. On a Windows file system a name in the shape of a short
// alias ("PROGRA~1") is taken only when it is no alias of something already
// there (WindowsNames.h), for folders walked through and final names alike.
//
// Folders walked to are remembered by name and kept open in a bounded
// cache (FolderCache), so an entry in a folder seen before, and the walk to
// a sibling of one, start from there; a walk costs time linear in the bytes
// of the entry's name, and memory bounded whatever the depth. Nothing the
// extractor does can make such a descriptor stand for another path: folders
// are never removed or renamed, and nothing can be renamed over a folder.
//
// A folder that was there before the extraction keeps its mode, owner and
// times: an archive's folder entry sets mode and time only on a folder this
// extraction created (on the way to an earlier entry, or for this one),
// and one made inside a set-group-ID folder keeps the bit it inherits. A
// folder's modification time changes whenever something is created in it,
// so those times are put on again when the cache lets go of the folder:
// when the destination is closed, or earlier if the folders walked to are
// more than the cache holds.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "AtomicFile.h"
#include "EntryPath.h"
#include "FolderCache.h"
#include "Permissions.h"
#include "os/UniqueFd.h"

namespace unrar {

class Destination {
public:
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;
  Destination(Destination&&) = default;
  Destination& operator=(Destination&&) = delete;
  ~Destination();

  // Opens folder (null or empty: the current folder), creating it when
  // missing. RAR_SUCCESS or RAR_CREATE_ERROR.
  static int Open(const char* folder, Permissions mode, std::optional<Destination>& out);

  // The folder that holds path's leaf, with the folders on the way created
  // when create is set. RAR_UNSAFE_ENTRY when a link is in the way.
  int OpenFolder(const std::vector<std::string>& folders, bool create,
                 std::shared_ptr<const FolderHandle>& out) const;

  // The cache's bounds at work, for tests.
  const FolderCache& Cache() const { return *cache_; }

  int MakeDirectory(const EntryPath& path, uint32_t archiveMode, std::optional<int64_t> mtime) const;
  // The file is created with permissions (the bits Commit will be given,
  // when known) so that Commit can leave them alone.
  int BeginFile(const EntryPath& path, mode_t permissions, AtomicFile& out) const;
  int BeginFile(const EntryPath& path, AtomicFile& out) const { return BeginFile(path, 0600, out); }
  // For files made ahead of time, unnamed, in the destination folder itself
  // (AtomicFile::Create with these), while the entries before them are
  // still being extracted. RAR_NOT_SUPPORTED where no unnamed files can be made.
  int LooseFileOptions(mode_t permissions, AtomicFile::Options& options,
                       std::shared_ptr<const UniqueFd>& folder) const;
  // Walks to path's folder (created on the way as for BeginFile) and makes
  // it the place of such a file, ready for Commit.
  int PlaceLooseFile(const EntryPath& path, AtomicFile& file) const;
  int PlaceSymlink(const EntryPath& path, const std::string& target, std::optional<int64_t> mtime) const;
  int PlaceHardlink(const EntryPath& path, const EntryPath& target) const;
  // A regular file already below the destination, opened for reading; a
  // link on the way or at the name refuses it (RAR_UNSAFE_ENTRY).
  int OpenExtractedFile(const EntryPath& path, UniqueFd& out) const;

  const Permissions& Mode() const { return mode_; }
  int RootFd() const { return root_->Fd().Get(); }

  // Why the last RAR_UNSAFE_ENTRY from here refused its entry (RAR_DETAIL_*):
  // a link on the way, unless the system would not make a symbolic link.
  unsigned TakeRefusal() const;

private:
  Destination(UniqueFd root, Permissions mode)
      : root_(std::make_shared<const FolderHandle>(std::move(root))),
        mode_(mode),
        cache_(std::make_unique<FolderCache>(root_, FolderCache::CapacityForProcess())) {}
  // A folder below parent (0 or errno); when the process is out of
  // descriptors, once more after the cache gave its own back.
  int OpenAt(int parent, const std::string& name, UniqueFd& out) const;
  // created tells whether the folder was made by this call.
  int OpenChild(int parent, const std::string& name, bool create, UniqueFd& out, bool& created) const;
  // The cache's node of folders[0..count), the leaf when given.
  FolderCache::Node* Find(const std::vector<std::string>& folders, const std::string* leaf) const;
  // The node's folder, from its nearest ancestor that is open.
  int Walk(FolderCache::Node* node, bool create, std::shared_ptr<const FolderHandle>& out) const;
  void Trim() const;
  // Renames the temporary made by make() onto leaf in folder.
  int PlaceByRename(int folder, const std::string& leaf, const std::function<int(const char*)>& make,
                    std::optional<int64_t> mtime) const;

  std::shared_ptr<const FolderHandle> root_;
  Permissions mode_;
  mutable bool unnamedFiles_ = true;  // until the file system refuses them
  mutable bool linkNeedsPrivilege_ = false;  // the last refusal was the system's, not a link in the way
  // Whether the last file met its name taken: then the next one most likely
  // will too (an extraction over an earlier one) and starts with a temporary name.
  std::shared_ptr<bool> namesTaken_ = std::make_shared<bool>(false);
  std::unique_ptr<FolderCache> cache_;  // held apart: its nodes point into it
};

}  // namespace unrar
