// One archive entry as the program shows it.
#pragma once

#include <cstdint>

#include "CString.h"

struct RarEntry {
  CString name;              // the module's FileName bytes, unconverted
  int64_t packedSize = 0;    // high half * 2^32 + low half
  int64_t unpackedSize = 0;
};
