// A file written under a temporary name in its target folder and renamed
// over the final name only when the caller commits it.
//
// Until Commit succeeds nothing exists under the final name (or the old file
// there is untouched); a dropped AtomicFile removes its temporary file. The
// rename replaces whatever single name is there (a file or a symbolic link)
// and never writes through a link. Runs of zeros are left as holes.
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
  AtomicFile() = default;
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;
  AtomicFile(AtomicFile&& other) noexcept;
  AtomicFile& operator=(AtomicFile&& other) noexcept;
  ~AtomicFile();

  // Creates the temporary file (mode 0600, O_EXCL) in folder. RAR_SUCCESS or
  // RAR_CREATE_ERROR.
  static int Create(std::shared_ptr<const UniqueFd> folder, std::string finalName, AtomicFile& out);

  int Write(const void* data, std::size_t size);  // RAR_SUCCESS or RAR_WRITE_ERROR
  // Sets size, permissions and modification time, then renames into place.
  int Commit(mode_t permissions, std::optional<int64_t> mtime);
  void Discard();

  const std::string& TempPath() const { return tempName_; }

private:
  std::shared_ptr<const UniqueFd> folder_;
  UniqueFd file_;
  std::string finalName_;
  std::string tempName_;
  uint64_t size_ = 0;
  bool endsInHole_ = false;
};

}  // namespace unrar
