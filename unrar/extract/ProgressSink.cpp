/*
 * Passes each block on first and counts it only once the next sink has accepted it.
 */
#include "ProgressSink.h"

namespace unrar {

int ProgressSink::Put(const uint8_t* data, std::size_t size) {
  if (const int rc = next_.Put(data, size)) return rc;
  done_ += size;
  if (done_ < nextReport_) return RAR_SUCCESS;
  nextReport_ = done_ + kReportEvery;
  return report_.Report(header_.name, done_, header_.unpackedSize);
}

}  // namespace unrar
