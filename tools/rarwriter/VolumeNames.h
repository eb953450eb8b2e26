// File names of the volumes of a set, from the path given for the archive.
#pragma once

#include <string>

#include "ArchiveOptions.h"

namespace rarwriter {

// "dir/x.rar" (or "dir/x.part1.rar", or "dir/x") -> "dir/x"
std::string VolumeBase(const std::string& path);

// Parts: base.part<N>.rar, N = index+1 zero-padded to `digits`.
// Old:   base.rar, base.r00, base.r01, ... (base.s00 after base.r99, as archivers do).
std::string VolumePath(const std::string& base, VolumeNaming naming, int digits, unsigned index);

}  // namespace rarwriter
