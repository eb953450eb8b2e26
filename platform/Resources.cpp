/*
 * Keeps a pointer to one registered table and answers string lookups by scanning it in order, so
 * lookups find nothing until a table is registered.
 */
#include "Resources.h"

#include "ResourceTable.h"

namespace platform {
namespace {
const ResourceTable* g_table = nullptr;
}

void RegisterResources(const ResourceTable* table) { g_table = table; }
const ResourceTable* CurrentResources() { return g_table; }

const char* FindStringResource(UINT id) {
  if (!g_table) return nullptr;
  for (size_t i = 0; i < g_table->stringCount; ++i)
    if (g_table->strings[i].id == id) return g_table->strings[i].text;
  return nullptr;
}

}  // namespace platform
