// Where and why a resource script could not be compiled.
#pragma once

#include <string>

namespace rescomp {

struct CompileError {
  std::string file;
  int line = 0;  // 0 when the fault is not tied to a line (e.g. an unreadable input)
  std::string message;

  // "file:line: error: message", the form editors and build logs recognise.
  std::string Format() const {
    std::string where = line > 0 ? file + ":" + std::to_string(line) : file;
    return where + ": error: " + message;
  }
};

}  // namespace rescomp
