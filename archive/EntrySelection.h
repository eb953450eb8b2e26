// The entries an Extract Selected takes: each entry chosen by name, and
// every entry below a chosen one (a folder takes what lies below it). By
// name, so that the parts of an entry split over volumes are all taken and
// the choice holds whatever order the walk meets them in. '\' and '/' both
// separate folders, as in the module.
#pragma once

#include <set>
#include <string>
#include <vector>

class EntrySelection {
public:
  explicit EntrySelection(const std::vector<std::string>& names);

  bool Takes(const std::string& entryName) const;
  bool Empty() const { return m_names.empty(); }

private:
  std::set<std::string> m_names;  // with '/' separators, no trailing one
};
