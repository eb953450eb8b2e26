// Decides whether a symbolic link's target stays inside the destination.
//
// The target is read relative to the folder that holds the link. Allowed:
// relative targets whose ".." components all come first and climb no higher
// than the link's own folder depth ("../a/b" from "x/link"). Refused: empty
// targets, absolute ones, drive prefixes, control characters, and ".." after
// a named component ("a/../../b"): such a climb depends on what "a" turns out
// to be on disk (it may itself be a link), so it cannot be judged from text.
// With that rule every link resolves inside the tree as long as the folders
// it climbs out of are real folders, which the extractor guarantees (it
// never writes through a link).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "EntryPath.h"

namespace unrar {

class LinkTarget {
public:
  // RAR_SUCCESS with the target to write ('\' turned into '/') in out, or
  // RAR_UNSAFE_ENTRY (its RAR_DETAIL_* in *detail when given).
  // A drive prefix counts as absolute under the rules of the link's host.
  static int Check(std::string_view target, std::size_t linkFolderDepth, std::string& out,
                   NameRules rules = NameRules::Windows, unsigned* detail = nullptr);
};

}  // namespace unrar
