// Model memory mapped from the system: pages that cost nothing until
// touched, zero-filled, and backed by large pages where the system has
// them, since a model is read and written at random all over its block.
#pragma once

#include "decode/ppmd/PpmdMemory.h"

namespace unrar::ppmd {

BlockSource& MappedBlocks();

}  // namespace unrar::ppmd
