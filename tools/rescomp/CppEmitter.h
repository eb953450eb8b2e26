// Writes a parsed script as one C++ source: constant data forming a
// platform::ResourceTable, the accessor TambloResources(), and its
// registration with the platform layer at start-up.
#pragma once

#include <string>

#include "ResourceScript.h"

namespace rescomp {

std::string EmitCpp(const ResourceScript& script, const std::string& sourceName);

}  // namespace rescomp
