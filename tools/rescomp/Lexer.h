// Splits one logical line of a resource script (comments already removed)
// into tokens.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "CompileError.h"
#include "Token.h"

namespace rescomp {

// Appends the tokens of `text` to `out`; on a malformed token returns the error.
std::optional<CompileError> LexLine(std::string_view text, const std::string& file, int line,
                                    std::vector<Token>& out);

}  // namespace rescomp
