// The text of an old-style archive comment that RAR 1.5-2.x packed with its
// own method: a stream of its own, of at most 64 KiB either way, checked
// against the 16 bits of CRC32 its header keeps.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "headers/ArchiveInfo.h"

namespace unrar {

// RAR_SUCCESS with the whole text; RAR_BAD_DATA when it does not decode to
// its size and check; RAR_NO_MEMORY.
int UnpackOldComment(const CommentLocation& comment, const std::vector<uint8_t>& packed, std::string& text);

}  // namespace unrar
