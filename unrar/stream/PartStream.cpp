/*
 * Walks an entry's parts with a cursor of part index and bytes done, turning each Read into one
 * positional read of the current part.
 */
#include "PartStream.h"

#include <algorithm>

#include "RarLibrary.h"

namespace unrar {

uint64_t PartStream::Remaining() const {
  uint64_t left = 0;
  for (std::size_t i = part_; i < parts_.size(); ++i) left += parts_[i].size;
  return left - doneInPart_;
}

int PartStream::Read(uint8_t* destination, std::size_t capacity, std::size_t& got) {
  got = 0;
  // A loop, not a single step, so that empty parts are passed over too and never look like the
  // end.
  while (part_ < parts_.size() && doneInPart_ == parts_[part_].size) {
    ++part_;
    doneInPart_ = 0;
  }
  if (part_ == parts_.size() || capacity == 0) return RAR_SUCCESS;
  const DataPart& part = parts_[part_];
  // The 1 GiB cap keeps the count within a 32-bit long.
  const std::size_t want = static_cast<std::size_t>(
      std::min<uint64_t>({capacity, part.size - doneInPart_, uint64_t{1} << 30}));
  // The volume reader keeps a count and a negated error apart in one long.
  const long read = volumes_.ReadAt(part.volume, part.offset + doneInPart_, destination, want);
  if (read < 0) return static_cast<int>(-read);
  if (read == 0) return RAR_READ_ERROR;
  doneInPart_ += static_cast<uint64_t>(read);
  got = static_cast<std::size_t>(read);
  return RAR_SUCCESS;
}

}  // namespace unrar
