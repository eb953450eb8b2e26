/*
 * Keeps the chosen names in one normalised form and looks up an entry's own name, then each
 * parent's, until one is found or no folder is left.
 */
#include "EntrySelection.h"

#include <algorithm>

namespace {

std::string Normalised(std::string name) {
  std::replace(name.begin(), name.end(), '\\', '/');
  while (!name.empty() && name.back() == '/') name.pop_back();
  return name;
}

}  // namespace

EntrySelection::EntrySelection(const std::vector<std::string>& names) {
  for (const std::string& name : names) {
    std::string normalised = Normalised(name);
    // An empty name in the set would match "/a", whose outermost parent is empty.
    if (!normalised.empty()) m_names.insert(std::move(normalised));
  }
}

// The entry itself, then each folder it lies in, from the innermost out.
bool EntrySelection::Takes(const std::string& entryName) const {
  std::string name = Normalised(entryName);
  for (;;) {
    if (m_names.count(name)) return true;
    const size_t slash = name.rfind('/');
    if (slash == std::string::npos) return false;
    name.resize(slash);
  }
}
