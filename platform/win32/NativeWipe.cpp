/*
 * Zeroes memory by a call the optimiser keeps, skipping null.
 */
#include <windows.h>

#include "Wipe.h"

namespace platform {

void Wipe(void* memory, std::size_t size) {
  if (memory) SecureZeroMemory(memory, size);
}

}  // namespace platform
