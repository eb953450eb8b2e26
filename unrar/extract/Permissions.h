// Permission bits given to what the extractor creates.
//
// Only the 0777 bits of the archive's mode are ever used: set-user,
// set-group and sticky bits are dropped, and the process umask is applied as
// a file creator would. Ownership is never changed, also when running as
// root. Files stay readable by their owner; folders stay readable, writable
// and searchable by their owner so that later entries can be written into
// them.
#pragma once

#include <sys/types.h>

#include <cstdint>

namespace unrar {

class Permissions {
public:
  explicit Permissions(mode_t umaskBits) : umask_(umaskBits & 0777) {}
  static Permissions OfProcess();  // reads the umask without changing it

  mode_t ForFile(uint32_t archiveMode) const { return (archiveMode & 0777 & ~umask_) | 0400; }
  mode_t ForFolder(uint32_t archiveMode) const { return (archiveMode & 0777 & ~umask_) | 0700; }
  mode_t ForImplicitFolder() const { return (0777 & ~umask_) | 0700; }
  // True when a file created with these bits keeps them all (no default ACL
  // in the way). The umask is the one read when this object was made.
  bool UmaskLeaves(mode_t bits) const { return (bits & umask_) == 0; }

private:
  mode_t umask_;
};

}  // namespace unrar
