// Hidden, unpredictable-enough names for files that are being written and
// renamed into place once they are complete.
#pragma once

#include <functional>
#include <string>

namespace unrar {

class TempName {
public:
  // Calls make(name) with fresh names until it returns something other than
  // EEXIST; returns that errno value (0 on success) and the name used.
  static int Create(const std::function<int(const char*)>& make, std::string& name);
  static bool Looks(const std::string& name);  // for tests: is this one of ours
};

}  // namespace unrar
