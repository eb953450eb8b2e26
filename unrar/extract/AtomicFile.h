// A file written in its target folder and given its final name only when the
// caller commits it.
//
// Where the file system allows, the file is made without a name (O_TMPFILE)
// and linked to its final name on commit; when that name is taken, or the
// file system cannot make unnamed files, the file is given a temporary name
// and renamed over the final one. Either way, until Commit succeeds nothing
// exists under the final name (or the old file there is untouched), a
// dropped AtomicFile leaves nothing behind, and the rename replaces whatever
// single name is there (a file or a symbolic link) and never writes through
// a link. Runs of zeros are left as holes.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "UniqueFd.h"

namespace unrar {

class AtomicFile {
public:
  struct Options {
    // The file is created with these bits (the umask and a default ACL of
    // the folder apply, as for any new file).
    mode_t mode = 0600;
    // The caller knows that neither changes mode: Commit need not set
    // permissions that equal it.
    bool modeIsExact = false;
    bool unnamed = true;  // try O_TMPFILE first
  };

  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  ~AtomicFile();

  // Creates the file (O_EXCL where it is named) in folder. RAR_SUCCESS, or
  // RAR_CREATE_ERROR with errno telling why.
  static int Create(std::shared_ptr<const UniqueFd> folder, std::string finalName, const Options& options,
                    AtomicFile& out);

  int Write(const void* data, std::size_t size);  // RAR_SUCCESS or RAR_WRITE_ERROR
  // Sets size, permissions and modification time, then puts the file in place.
  int Commit(mode_t permissions, std::optional<int64_t> mtime);
  void Discard();

  bool Unnamed() const { return unnamed_; }

private:
  int CreateNamed(int folder, mode_t mode);
  // An unnamed file linked to the final name, or under a temporary name
  // renamed over it when that name is taken.
  int PlaceUnnamed();
  int RenameIntoPlace();

  std::shared_ptr<const UniqueFd> folder_;
  UniqueFd file_;
  std::string finalName_;
  std::string tempName_;  // empty while the file has no name
  bool unnamed_ = false;
  mode_t createdMode_ = 0;
  bool createdModeIsExact_ = false;
  uint64_t size_ = 0;
  bool endsInHole_ = false;
};

}  // namespace unrar
