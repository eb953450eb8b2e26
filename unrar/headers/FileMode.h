// Unix st_mode of an entry from its host system and stored attributes.
#pragma once

#include <cstdint>

#include "EntryHeader.h"

namespace unrar {

// unixLike: the attributes are an st_mode (Unix, and Mac OS / BeOS for RAR4);
// otherwise they are DOS/Windows FILE_ATTRIBUTE bits.
uint32_t ModeFromAttributes(bool unixLike, uint32_t attributes, EntryKind kind);

}  // namespace unrar
