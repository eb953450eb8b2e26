// The program's compiled resources (generated from tamblo.rc at build time).
//
// Linking the tamblo_resources library is enough: the table registers itself
// with platform::RegisterResources() before main() runs, so the platform
// layer finds it through platform::CurrentResources(). This accessor reaches
// the same table directly.
#pragma once

#include "ResourceTable.h"

const platform::ResourceTable& TambloResources();
