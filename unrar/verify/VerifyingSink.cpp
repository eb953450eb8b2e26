#include "VerifyingSink.h"

#include "RarLibrary.h"

namespace unrar {

int VerifyingSink::Put(const uint8_t* data, std::size_t size) {
  // The hash of a large piece runs on other threads while the next sink
  // takes it (writes it out).
  if (!verifier_.BeginAdd(data, size)) {
    overflow_ = true;
    return RAR_BAD_DATA;
  }
  const int rc = next_ ? next_->Put(data, size) : RAR_SUCCESS;
  verifier_.EndAdd();
  return rc;
}

}  // namespace unrar
