// Clearing memory that held a secret (a password typed or passed on, an
// answer to the password prompt) in a way the optimiser may not drop as a
// dead store.
#pragma once

#include <cstddef>

namespace platform {

void Wipe(void* memory, std::size_t size);

}  // namespace platform
