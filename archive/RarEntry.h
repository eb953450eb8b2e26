// One archive entry as the program shows it.
#pragma once

#include <cstdint>

#include "CString.h"

struct RarEntry {
  CString name;              // the module's FileName bytes, unconverted
  int64_t packedSize = 0;    // high half * 2^32 + low half
  int64_t unpackedSize = 0;
};

// The same entry borrowed from the listing that holds it, without copying
// the name: valid until the archive is listed again or goes away.
struct RarEntryView {
  const char* name = "";
  int64_t packedSize = 0;
  int64_t unpackedSize = 0;
};
