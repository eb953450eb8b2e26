// The entries after the current one, as the header walk will give them: what
// the extractor looks at to start work on them ahead of the caller.
#pragma once

#include <cstddef>

#include "headers/EntryHeader.h"

namespace unrar {

class UpcomingEntries {
public:
  virtual ~UpcomingEntries() = default;

  // Peek's answer for an entry that lies past the volume the caller is in:
  // not looked at before the caller gets there (the volumes may change
  // between its calls).
  static constexpr int kNotYetKnown = -1;

  // The entry `ahead` places after the one given last (1: the next one), or
  // the non-zero result the walk will give there instead (the end, damage),
  // or kNotYetKnown. The entry stays valid until the walk has passed it.
  virtual int Peek(std::size_t ahead, const EntryHeader*& entry) = 0;
};

}  // namespace unrar
