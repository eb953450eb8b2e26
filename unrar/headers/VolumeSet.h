// Names of the volumes of a multi-volume set, and finding the whole set.
//
// Two namings exist: name.partN.rar (N zero-padded to the set's width; the
// last digit group of the name counts) and the older name.rar, name.r00 ..
// name.r99, name.s00 ... Which one applies comes from the archive header.
#pragma once

#include <string>
#include <vector>

#include "ArchiveInfo.h"

namespace unrar {

class VolumeSet {
public:
  // The name of the volume after `path`; empty when the naming has no successor.
  static std::string NextName(const std::string& path, bool newNaming);

  // The name of the set's first volume, `path` being any of them: the
  // number of name.partN.rar set to 1 in its width; name.rar (in the case of
  // the extension) for name.r00 ... Empty when the name does not tell.
  static std::string FirstName(const std::string& path, bool newNaming);

  // Every volume from `path` on, in order, as far as consecutive volumes of the
  // same set exist: each must carry the marker, the format and the volume flag
  // of `info` (RAR5: and the next volume number), and none may be reached
  // twice (links, a set naming itself).
  static std::vector<std::string> Discover(const std::string& path, const ArchiveInfo& info);
};

}  // namespace unrar
