/*
 * Verifies each piece before it is written; without a file, data is only checked.
 */
#include "VerifyingSink.h"

#include "archive/RarLibrary.h"

namespace unrar {

int VerifyingSink::Put(const uint8_t* data, std::size_t size) {
  if (!verifier_.Add(data, size)) return RAR_BAD_DATA;
  return file_ ? file_->Write(data, size) : RAR_SUCCESS;
}

}  // namespace unrar
