// What the listing read of an entry beyond the three columns, for its
// details window: the module's header fields as it gives them.
#pragma once

#include <cstdint>

struct EntryDetails {
  unsigned flags = 0;       // RAR_ENTRY_*
  unsigned crc = 0;         // CRC32 of the data; 0 where the entry has none
  unsigned method = 0;      // 0 stored, 1..5 compressed
  unsigned attributes = 0;  // Unix mode bits as extracted
  int64_t modified = 0;     // seconds since 1970, UTC
};
