// MS-DOS date/time as RAR 1.5-4.x stores it (local time of the archiving machine).
#pragma once

#include <cstdint>

namespace unrar {

int64_t DosTimeToUnix(uint32_t dosTime);

// Windows FILETIME (100 ns since 1601) to seconds since 1970.
int64_t FileTimeToUnix(uint64_t fileTime);

}  // namespace unrar
