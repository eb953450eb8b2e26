// Where the range decoder takes its bytes: the same stream the LZ blocks
// are read from, at a byte boundary.
#pragma once

#include <cstdint>

namespace unrar::ppmd {

class ByteFeed {
public:
  virtual ~ByteFeed() = default;
  // The next byte, or 0 past the end (the feed counts those itself).
  virtual uint8_t NextByte() = 0;
};

}  // namespace unrar::ppmd
