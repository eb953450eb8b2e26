// A file written in its target folder and given its final name only when the
// caller commits it.
//
// Where the file system allows, the file is made without a name (O_TMPFILE)
// and linked to its final name on commit; when that name is taken, or the
// file system cannot make unnamed files, the file is given a temporary name
// and swapped with what holds the final one (renameat2 RENAME_EXCHANGE),
// which is then removed. Either way, until Commit succeeds nothing exists
// under the final name (or the old file there is untouched), at every moment
// the name holds the old file or the new one whole, a dropped AtomicFile
// leaves nothing behind, and whatever single name is there (a file or a
// symbolic link) is replaced and never written through. A folder of that
// name is swapped back and refuses the file. Runs of zeros are left as holes
// (on Windows whole 64 KiB blocks of them, in a file then marked sparse).
//
// Why a swap and not a rename over the old name: ext4 (auto_da_alloc)
// writes a file renamed over another out to disk before the rename returns,
// so re-extracting a tree over itself would wait on the disk once per file.
// A swap and an unlink cost what creating costs.
//
// A caller that expects taken names (an extraction over an earlier one) can
// skip the unnamed try, which would only find the name taken: the temporary
// name then costs no extra call, at the price of leaving the temporary
// behind if the process dies before the commit.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "os/UniqueFd.h"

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
    bool onlyUnnamed = false;  // fail rather than fall back to a temporary name
    // Set at Commit: whether the final name was taken (a hint for the next file).
    std::shared_ptr<bool> nameWasTaken;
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
  // count zero bytes next, left as a hole where the file system has them
  // (a copy of a file that has holes there). RAR_SUCCESS or RAR_WRITE_ERROR.
  int WriteZeros(uint64_t count);
  // Sets size, permissions and modification time, then puts the file in
  // place. attributes: the read-only, hidden and system bits of an entry
  // from a Windows host, put on where the file system has them (Windows).
  int Commit(mode_t permissions, std::optional<int64_t> mtime, uint32_t attributes = 0);
  // Commit in two steps, for a file finished on one thread and put in place
  // on another: Seal sets size, permissions, time and attributes, Place gives the name.
  int Seal(mode_t permissions, std::optional<int64_t> mtime, uint32_t attributes = 0);
  int Place();
  void Discard();
  // An unnamed file made ahead of time in one folder, given the folder (on
  // the same file system) and the name it is to get at Commit instead; it
  // takes on the group and inherited ACL that creating it there would have
  // given it. False for a file that has a name, or one that cannot take
  // them on (the file is then to be made there afresh).
  bool Rehome(std::shared_ptr<const UniqueFd> folder, std::string finalName, std::shared_ptr<bool> nameWasTaken);

  bool Unnamed() const { return unnamed_; }
  // Whether this system can make files without a name at all (worth trying).
  static bool UnnamedFilesWork();

private:
  int CreateNamed(int folder, mode_t mode);
  // An unnamed file linked to the final name, or under a temporary name
  // renamed over it when that name is taken.
  int PlaceUnnamed();
  int RenameIntoPlace();

  // Puts the named temporary in place of finalName_; 0 or errno.
  int SwapIntoPlace(int folder);

  std::shared_ptr<const UniqueFd> folder_;
  std::shared_ptr<bool> nameWasTaken_;
  UniqueFd file_;
  std::string finalName_;
  std::string tempName_;  // empty while the file has no name
  bool unnamed_ = false;
  mode_t createdMode_ = 0;
  bool createdModeIsExact_ = false;
  uint64_t size_ = 0;
  bool endsInHole_ = false;
#ifdef _WIN32
  // Marks the file sparse, tried once: false where the file system has no sparse files.
  bool MarkSparse();
  int sparse_ = 0;  // 1 marked, -1 refused, 0 not tried
#endif
};

}  // namespace unrar
