// The executable's version block, read from the registered resources.
#pragma once

#include <cstring>

#include "ResourceTable.h"
#include "Resources.h"

namespace platform {

// The version block, or null when no table is registered or it has none.
inline const VersionResource* GetVersionResource() {
  const ResourceTable* table = CurrentResources();
  return table ? table->version : nullptr;
}

// The value of one entry of the string block ("FileDescription", ...), or
// null when there is no such entry.
inline const char* FindVersionString(const char* key) {
  const VersionResource* version = GetVersionResource();
  if (!version || !key) return nullptr;
  for (size_t i = 0; i < version->stringCount; ++i)
    if (std::strcmp(version->strings[i].key, key) == 0) return version->strings[i].value;
  return nullptr;
}

}  // namespace platform
