// The volume names of a multi-volume set, as the RAR module names them (its
// RARVolumeName entry point: one naming for the walk and for the messages),
// to open a set from its first volume and tell the user which volumes are
// missing. Without that entry point nothing can be named: every answer is
// empty.
#pragma once

#include <string>
#include <vector>

#include "RarLibrary.h"

class VolumeNames {
public:
  explicit VolumeNames(RARVolumeNameFn naming = nullptr) : m_naming(naming) {}

  // `flags` are those of an open of `path` (0 when none succeeded).
  // The set's first volume, or empty when the name does not tell.
  std::string First(const std::string& path, unsigned flags) const;
  // The volume after `path`, or empty when the naming has none.
  std::string Next(const std::string& path, unsigned flags) const;
  // The file name (no folder) of the first volume after `path` that is not
  // on disk, or empty when none is missing within a sane count.
  std::string FirstMissing(const std::string& path, unsigned flags) const;
  // The file names of the volumes from `first` up to `path` that are not on disk.
  std::vector<std::string> MissingBefore(const std::string& path, const std::string& first, unsigned flags) const;

private:
  std::string Name(const std::string& path, unsigned flags, int which) const;

  RARVolumeNameFn m_naming;
};
