#include "VolumeNames.h"

#include <sys/stat.h>

#include <cctype>
#include <strings.h>

#include "PathSeparators.h"

namespace {

constexpr int kMaxVolumes = 100000;

bool EndsWithNoCase(const std::string& text, const char* tail) {
  const size_t n = std::char_traits<char>::length(tail);
  return text.size() >= n && strcasecmp(text.c_str() + text.size() - n, tail) == 0;
}

// Adds one to the decimal digits in [begin, end), carrying leftwards; false
// when they overflow their width.
bool Increment(std::string& text, size_t begin, size_t end) {
  for (size_t i = end; i-- > begin;) {
    if (text[i] != '9') {
      ++text[i];
      return true;
    }
    text[i] = '0';
  }
  return false;
}

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

}  // namespace

std::string NextVolumeName(const std::string& path) {
  const size_t nameStart = platform::FileNameStart(path);
  std::string next = path;
  if (EndsWithNoCase(path, ".rar")) {
    // name.partN.rar: the last digit group before ".rar" counts.
    const size_t digitsEnd = path.size() - 4;
    size_t digitsBegin = digitsEnd;
    while (digitsBegin > nameStart && std::isdigit(static_cast<unsigned char>(path[digitsBegin - 1]))) --digitsBegin;
    if (digitsBegin < digitsEnd && digitsBegin >= nameStart + 5 &&
        strncasecmp(path.c_str() + digitsBegin - 5, ".part", 5) == 0) {
      return Increment(next, digitsBegin, digitsEnd) ? next : std::string();
    }
    next.replace(next.size() - 3, 3, next[next.size() - 3] == 'R' ? "R00" : "r00");
    return next;
  }
  // name.r00 .. name.r99, then name.s00 (the letter counts on).
  if (next.size() < nameStart + 4 || next[next.size() - 4] != '.') return {};
  const size_t letter = next.size() - 3;
  if (!std::isalpha(static_cast<unsigned char>(next[letter])) || !std::isdigit(static_cast<unsigned char>(next[letter + 1])) ||
      !std::isdigit(static_cast<unsigned char>(next[letter + 2])))
    return {};
  if (Increment(next, letter + 1, next.size())) return next;
  if (next[letter] == 'z' || next[letter] == 'Z') return {};
  ++next[letter];
  return next;
}

std::string FirstVolumeName(const std::string& path, bool newNaming) {
  const size_t nameStart = platform::FileNameStart(path);
  if (newNaming) {
    // name.partN.rar (or a first volume made self-extracting, name.part1.exe).
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return {};
    size_t digitsBegin = dot;
    while (digitsBegin > nameStart && std::isdigit(static_cast<unsigned char>(path[digitsBegin - 1]))) --digitsBegin;
    if (digitsBegin == dot || digitsBegin < nameStart + 5 || strncasecmp(path.c_str() + digitsBegin - 5, ".part", 5) != 0)
      return {};
    std::string first = path.substr(0, digitsBegin) + std::string(dot - digitsBegin - 1, '0') + "1";
    return first + (EndsWithNoCase(path, ".rar") ? path.substr(dot) : std::string(".rar"));
  }
  if (EndsWithNoCase(path, ".rar")) return path;
  // name.r00 .. name.r99, name.s00 ...: the first is name.rar, in the same case.
  if (path.size() < nameStart + 4 || path[path.size() - 4] != '.') return {};
  const size_t letter = path.size() - 3;
  if (!std::isalpha(static_cast<unsigned char>(path[letter])) || !std::isdigit(static_cast<unsigned char>(path[letter + 1])) ||
      !std::isdigit(static_cast<unsigned char>(path[letter + 2])))
    return {};
  return path.substr(0, letter) + (std::isupper(static_cast<unsigned char>(path[letter])) ? "RAR" : "rar");
}

std::string FirstMissingVolume(const std::string& path) {
  std::string current = path;
  for (int i = 0; i < kMaxVolumes; ++i) {
    current = NextVolumeName(current);
    if (current.empty()) return {};
    if (!Exists(current)) return platform::FileNameOf(current);
  }
  return {};
}

std::vector<std::string> MissingBefore(const std::string& path, const std::string& first) {
  std::vector<std::string> missing;
  std::string current = first;
  for (int i = 0; i < kMaxVolumes && !current.empty() && strcasecmp(current.c_str(), path.c_str()) != 0; ++i) {
    if (!Exists(current)) missing.push_back(platform::FileNameOf(current));
    current = NextVolumeName(current);
  }
  return missing;
}
