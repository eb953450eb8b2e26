/*
 * Asks the module's naming function for one name at a time; the two searches step along the set
 * with Next and look on disk for each name. An empty name, from a null function or a refused call,
 * ends a walk.
 */
#include "VolumeNames.h"

#include <strings.h>
#include <sys/stat.h>

#include "PathSeparators.h"

namespace {

// Ends a walk whose naming goes on giving a next name.
constexpr int kMaxVolumes = 100000;
constexpr unsigned kNameSize = 4096;

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string VolumeNames::Name(const std::string& path, unsigned flags, int which) const {
  if (m_naming == nullptr) return {};
  std::string name(kNameSize, '\0');
  if (m_naming(path.c_str(), flags, which, name.data(), kNameSize) != RAR_SUCCESS) return {};
  // The string was made kNameSize long for the module to write into, so it is cut at the
  // terminator.
  name.resize(name.find('\0'));
  return name;
}

std::string VolumeNames::First(const std::string& path, unsigned flags) const {
  return Name(path, flags, RAR_VOLUME_FIRST);
}

std::string VolumeNames::Next(const std::string& path, unsigned flags) const {
  return Name(path, flags, RAR_VOLUME_NEXT);
}

std::string VolumeNames::FirstMissing(const std::string& path, unsigned flags) const {
  std::string current = path;
  for (int i = 0; i < kMaxVolumes; ++i) {
    current = Next(current, flags);
    if (current.empty()) return {};
    if (!Exists(current)) return platform::FileNameOf(current);
  }
  return {};
}

std::vector<std::string> VolumeNames::MissingBefore(const std::string& path, const std::string& first,
                                                    unsigned flags) const {
  std::vector<std::string> missing;
  std::string current = first;
  // Case is ignored, so "SET.PART3.RAR" ends a walk that reaches "set.part3.rar". The loop stops
  // before path itself, which is therefore not checked.
  for (int i = 0; i < kMaxVolumes && !current.empty() && strcasecmp(current.c_str(), path.c_str()) != 0; ++i) {
    if (!Exists(current)) missing.push_back(platform::FileNameOf(current));
    current = Next(current, flags);
  }
  return missing;
}
