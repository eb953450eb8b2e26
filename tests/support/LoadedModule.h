// Whether a shared module is mapped into this process now, without loading it.
#pragma once

#include <string>

namespace test_support {

bool IsModuleLoaded(const std::string& path);

}  // namespace test_support
