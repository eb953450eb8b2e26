/*
 * Reduces an archive path to the base name its volumes share, then builds each volume's path from
 * that base and a zero-based index.
 */
#include "VolumeNames.h"

#include <cctype>
#include <cstdio>

namespace rarwriter {

namespace {

bool EndsWith(const std::string& s, const std::string& suffix) {
  return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::string VolumeBase(const std::string& path) {
  std::string base = path;
  if (EndsWith(base, ".rar")) base.resize(base.size() - 4);
  size_t digits = 0;
  while (digits < base.size() && std::isdigit(static_cast<unsigned char>(base[base.size() - 1 - digits])))
    ++digits;
  // Digits go only when ".part" precedes them: "x.part12" loses 2 + 5 characters and becomes "x",
  // but "x12" stays whole.
  if (digits > 0 && EndsWith(base.substr(0, base.size() - digits), ".part"))
    base.resize(base.size() - digits - 5);
  return base;
}

std::string VolumePath(const std::string& base, VolumeNaming naming, int digits, unsigned index) {
  char number[32];
  if (naming == VolumeNaming::Parts) {
    std::snprintf(number, sizeof number, "%0*u", digits < 1 ? 1 : digits, index + 1);
    return base + ".part" + number + ".rar";
  }
  if (index == 0) return base + ".rar";
  const unsigned n = index - 1;
  // The letter advances every 100 volumes: index 1 gives n = 0 and ".r00", index 101 gives n = 100
  // and ".s00".
  std::snprintf(number, sizeof number, ".%c%02u", static_cast<char>('r' + n / 100), n % 100);
  return base + number;
}

}  // namespace rarwriter
