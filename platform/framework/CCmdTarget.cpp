/*
 * Finds message handlers by walking linked tables from the most derived class to the base, and
 * runs the one that fits a command. GetMessageMap is virtual and gives the starting table; each
 * table then names its base through pfnGetBaseMap, and a null there ends the walk.
 */
#include "CCmdTarget.h"

const AFX_MSGMAP* CCmdTarget::GetThisMessageMap() {
  // A row with a null pfn ends a table, so this root table has no real rows; the search relies on
  // that terminator.
  static const AFX_MSGMAP_ENTRY entries[] = {{0, 0, 0, 0, nullptr}};
  static const AFX_MSGMAP map = {nullptr, &entries[0]};
  return &map;
}

const AFX_MSGMAP* CCmdTarget::GetMessageMap() const { return GetThisMessageMap(); }

// The first match wins, so a derived class's row hides a base's. Ids match as an inclusive range:
// a row from 10 to 12 takes 10, 11 and 12.
const AFX_MSGMAP_ENTRY* CCmdTarget::FindMessageEntry(UINT message, UINT code, UINT id) const {
  for (const AFX_MSGMAP* map = GetMessageMap(); map; map = map->pfnGetBaseMap ? map->pfnGetBaseMap() : nullptr)
    for (const AFX_MSGMAP_ENTRY* entry = map->lpEntries; entry->pfn; ++entry)
      if (entry->nMessage == message && entry->nCode == code && id >= entry->nID && id <= entry->nLastID)
        return entry;
  return nullptr;
}

BOOL CCmdTarget::OnCmdMsg(UINT id, int code) {
  const AFX_MSGMAP_ENTRY* entry = FindMessageEntry(WM_COMMAND, static_cast<UINT>(code), id);
  if (!entry) return FALSE;
  entry->pfn(this, id, 0);
  return TRUE;
}
