/*
 * Initializes libgcrypt once per process: gcry_check_version comes first, and concurrent callers
 * wait until the setup is done.
 */
#include "Library.h"

#include <gcrypt.h>

#include <mutex>

namespace unrar {

void EnsureGcryptReady() {
  static std::once_flag once;
  std::call_once(once, [] {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  });
}

}  // namespace unrar
