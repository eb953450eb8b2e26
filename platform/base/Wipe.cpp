/*
 * Zeroes a block through explicit_bzero, doing nothing for a null pointer.
 */
#include "Wipe.h"

#include <string.h>

namespace platform {

void Wipe(void* memory, std::size_t size) {
  if (memory) explicit_bzero(memory, size);
}

}  // namespace platform
