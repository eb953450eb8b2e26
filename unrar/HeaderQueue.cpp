#include "HeaderQueue.h"

#include <utility>

#include "RarLibrary.h"

namespace unrar {

int HeaderQueue::Next(EntryHeader& entry) {
  if (walked_.empty()) return walker_.Next(entry);
  const int result = walked_.front().result;
  if (result == RAR_SUCCESS) entry = std::move(walked_.front().header);
  walked_.pop_front();
  return result;
}

int HeaderQueue::Peek(std::size_t ahead, const EntryHeader*& entry) {
  entry = nullptr;
  if (ahead == 0) return RAR_BAD_PARAMETER;
  while (walked_.size() < ahead) {
    // The walk's results are sticky: nothing lies beyond the first failure.
    if (!walked_.empty() && walked_.back().result != RAR_SUCCESS) return walked_.back().result;
    Walked next;
    bool volumeEnded = false;
    next.result = walker_.NextInVolume(next.header, volumeEnded);
    if (volumeEnded) return kNotYetKnown;  // the caller's own Next goes into the next volume
    walked_.push_back(std::move(next));
  }
  const Walked& at = walked_[ahead - 1];
  if (at.result == RAR_SUCCESS) entry = &at.header;
  return at.result;
}

}  // namespace unrar
