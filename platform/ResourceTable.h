// The shape of the compiled resources. The resource compiler emits one
// ResourceTable for the program; nothing else restates its contents.
#pragma once

#include <cstddef>

#include "WinTypes.h"

namespace platform {

struct StringResource {
  UINT id;
  const char* text;
};

struct ResourceTable {
  const StringResource* strings;
  size_t stringCount;
};

}  // namespace platform
