// Unix st_mode of an entry from its host system and stored attributes.
#pragma once

#include <cstdint>

#include "EntryHeader.h"

namespace unrar {

// The st_mode file types as archives store them (the same values on every
// Unix; Windows' own headers lack some, so they are named here).
namespace mode_bits {
constexpr uint32_t kTypeMask = 0170000;
constexpr uint32_t kFifo = 0010000;
constexpr uint32_t kCharDevice = 0020000;
constexpr uint32_t kFolder = 0040000;
constexpr uint32_t kBlockDevice = 0060000;
constexpr uint32_t kRegular = 0100000;
constexpr uint32_t kLink = 0120000;
constexpr uint32_t kSocket = 0140000;
}  // namespace mode_bits

// unixLike: the attributes are an st_mode (Unix, and Mac OS / BeOS for RAR4);
// otherwise they are DOS/Windows FILE_ATTRIBUTE bits.
uint32_t ModeFromAttributes(bool unixLike, uint32_t attributes, EntryKind kind);

}  // namespace unrar
