// The entries after the current one, as the header walk will give them: what
// the extractor looks at to start work on them ahead of the caller.
#pragma once

#include <cstddef>

#include "headers/EntryHeader.h"

namespace unrar {

class UpcomingEntries {
public:
  virtual ~UpcomingEntries() = default;

  // The entry `ahead` places after the one given last (1: the next one), or
  // the non-zero result the walk will give there instead (the end, damage).
  // The entry stays valid until the walk has passed it.
  virtual int Peek(std::size_t ahead, const EntryHeader*& entry) = 0;
};

}  // namespace unrar
