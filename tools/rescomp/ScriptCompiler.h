// Reads a resource script end to end: preprocessing, parsing, icons.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CompileError.h"
#include "ResourceScript.h"

namespace rescomp {

struct CompileResult {
  ResourceScript script;
  std::vector<std::string> filesRead;  // the script, its includes and icons
  std::optional<CompileError> error;
};

CompileResult CompileScriptFile(const std::string& path, const std::vector<std::string>& includeDirs);
// For a script held in memory; `name` is its notional path.
CompileResult CompileScriptText(const std::string& text, const std::string& name,
                                const std::vector<std::string>& includeDirs);

}  // namespace rescomp
