// Clearing memory that held a secret (a password, a key, decrypted data)
// before it is given back.
#pragma once

#include <cstddef>
#include <cstring>

namespace unrar {

// Zeroes memory in a way the compiler may not drop as a dead store (the
// empty asm tells it the bytes are still read).
inline void Wipe(void* data, std::size_t size) {
  if (size == 0) return;
  std::memset(data, 0, size);
  __asm__ __volatile__("" : : "r"(data) : "memory");
}

}  // namespace unrar
