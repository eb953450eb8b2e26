// Lookup of the program's compiled resources (strings, dialog templates,
// icons, version block). The resource compiler's output registers one
// table at start-up; the platform layer reads from it.
#pragma once

#include "WinTypes.h"

namespace platform {

struct ResourceTable;
struct DialogTemplate;
struct IconResource;

// Installs the program's table (the generated code does this once).
void RegisterResources(const ResourceTable* table);
const ResourceTable* CurrentResources();

// The string with this id, or null when the table has none.
const char* FindStringResource(UINT id);
// The dialog template / icon with this id, or null.
const DialogTemplate* FindDialogTemplate(UINT id);
const IconResource* FindIconResource(UINT id);

}  // namespace platform
