/*
 * Holds the one registered table and finds its strings, dialogs and icons by id with linear scans,
 * where the first match wins. Results point into the table itself, so callers own nothing, and
 * before registration each lookup returns null.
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

const DialogTemplate* FindDialogTemplate(UINT id) {
  if (!g_table) return nullptr;
  for (size_t i = 0; i < g_table->dialogCount; ++i)
    if (g_table->dialogs[i].id == id) return &g_table->dialogs[i];
  return nullptr;
}

const IconResource* FindIconResource(UINT id) {
  if (!g_table) return nullptr;
  for (size_t i = 0; i < g_table->iconCount; ++i)
    if (g_table->icons[i].id == id) return &g_table->icons[i];
  return nullptr;
}

}  // namespace platform
