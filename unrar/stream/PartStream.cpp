#include "PartStream.h"

#include <algorithm>

#include "RarLibrary.h"

namespace unrar {

uint64_t PartStream::Remaining() const {
  uint64_t left = 0;
  for (std::size_t i = part_; i < parts_.size(); ++i) left += parts_[i].size;
  return left - doneInPart_;
}

long PartStream::Read(uint8_t* destination, std::size_t capacity) {
  while (part_ < parts_.size() && doneInPart_ == parts_[part_].size) {
    ++part_;
    doneInPart_ = 0;
  }
  if (part_ == parts_.size() || capacity == 0) return 0;
  const DataPart& part = parts_[part_];
  // A long keeps the count and the negated error apart.
  const std::size_t want = static_cast<std::size_t>(
      std::min<uint64_t>({capacity, part.size - doneInPart_, uint64_t{1} << 30}));
  const long got = volumes_.ReadAt(part.volume, part.offset + doneInPart_, destination, want);
  if (got < 0) return got;
  if (got == 0) return -RAR_READ_ERROR;
  doneInPart_ += static_cast<uint64_t>(got);
  return got;
}

}  // namespace unrar
