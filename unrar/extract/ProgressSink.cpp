/*
 * Passes each piece on first, so only bytes the next sink accepted are counted.
 */
#include "ProgressSink.h"

namespace unrar {

int ProgressSink::Put(const uint8_t* data, std::size_t size) {
  if (const int rc = next_.Put(data, size)) return rc;
  done_ += size;
  // Reached is called first because it also moves the next point on, even during the silent
  // stretch.
  if (!points_.Reached(done_) || done_ <= silentUpTo_) return RAR_SUCCESS;
  return report_.Report(header_.name, done_, header_.unpackedSize);
}

}  // namespace unrar
