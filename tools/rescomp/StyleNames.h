// The symbolic constants a resource script may use without defining them:
// window, dialog and control styles, and the version block's names.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rescomp {

std::optional<uint32_t> LookUpStyleName(std::string_view name);

}  // namespace rescomp
