// The volume names of a multi-volume set as archivers make them, to tell
// the user which one is missing: name.partN.rar (N keeps its width) and the
// older name.rar, name.r00 .. name.r99, name.s00 ...
#pragma once

#include <string>
#include <vector>

// The name after `path` in its set's naming, or empty when it has none.
std::string NextVolumeName(const std::string& path);
// The file name (no folder) of the first volume after `path` that does not
// exist, or empty when none is missing within a sane count.
std::string FirstMissingVolume(const std::string& path);
// The path of the first volume of the set `path` is a volume of, by its
// name: name.part1.rar (in the width of the number) for the new naming,
// name.rar for the old; empty when the name follows neither.
std::string FirstVolumeName(const std::string& path, bool newNaming);
// The file names of the volumes before `path` in its set, from `first` on,
// that are not on disk.
std::vector<std::string> MissingBefore(const std::string& path, const std::string& first);
