// Whether a run of bytes is all zeros, for the files that leave such runs
// unwritten as holes: one compare of the run against itself shifted by a
// byte, which the C library does a word at a time.
#pragma once

#include <cstddef>
#include <cstring>

namespace unrar {

inline bool AllZero(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  return size > 0 && p[0] == 0 && std::memcmp(p, p + 1, size - 1) == 0;
}

}  // namespace unrar
