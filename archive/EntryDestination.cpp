/*
 * Rebuilds the entry name part by part below the folder, and answers with an empty string as soon
 * as a part would climb out or when no part is left.
 */
#include "EntryDestination.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace {

// The system's own separator, so that the path reads as its others do.
#ifdef _WIN32
constexpr char kSeparator = '\\';
#else
constexpr char kSeparator = '/';
#endif

bool HasDrivePrefix(std::string_view name) {
  return name.size() >= 3 && std::isalpha(static_cast<unsigned char>(name[0])) && name[1] == ':' &&
         (name[2] == '/' || name[2] == '\\');
}

}  // namespace

std::string EntryDestination(const std::string& folder, const std::string& entryName) {
  std::string_view rest(entryName);
  // Only the letter and colon go here; the slash after them drops out as an empty part, so
  // "C:\a\b.txt" goes on as "a" and "b.txt".
  if (HasDrivePrefix(rest)) rest.remove_prefix(2);
  std::string below;
  while (!rest.empty()) {
    const size_t length = std::min(rest.find_first_of("/\\"), rest.size());
    const std::string_view part = rest.substr(0, length);
    rest.remove_prefix(std::min(length + 1, rest.size()));
    if (part.empty() || part == ".") continue;
    if (part == "..") return {};
    below += kSeparator;
    below += part;
  }
  if (below.empty()) return {};
  std::string path = folder;
  while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  // Only a one-character root still ends in a separator here; "/" and "/a" would otherwise join as
  // "//a".
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) below.erase(0, 1);  // the root
  return path + below;
}
