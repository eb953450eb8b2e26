#include "VolumeSet.h"

#include <cctype>
#include <set>
#include <utility>

#include "FormatReader.h"
#include "Signature.h"
#include "VolumeFile.h"
#include "RarLibrary.h"

namespace unrar {

namespace {

bool EqualsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// Adds one to a run of decimal digits, keeping its width unless it overflows.
std::string Increment(std::string digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] != '9') { ++digits[i]; return digits; }
    digits[i] = '0';
  }
  return "1" + digits;
}

std::string OldStyleNext(const std::string& directory, const std::string& stem, const std::string& extension) {
  bool upper = !extension.empty() && std::isupper(static_cast<unsigned char>(extension[0]));
  auto letter = [&](char c) { return upper ? static_cast<char>(std::toupper(c)) : c; };
  if (extension.size() == 3 && std::isalpha(static_cast<unsigned char>(extension[0])) &&
      std::isdigit(static_cast<unsigned char>(extension[1])) && std::isdigit(static_cast<unsigned char>(extension[2]))) {
    int number = (extension[1] - '0') * 10 + (extension[2] - '0') + 1;
    char first = extension[0];
    if (number == 100) {
      if (std::tolower(static_cast<unsigned char>(first)) == 'z') return {};
      ++first;
      number = 0;
    }
    std::string next = directory + stem + "." + first;
    next += static_cast<char>('0' + number / 10);
    next += static_cast<char>('0' + number % 10);
    return next;
  }
  // name.rar (or a self-extracting name.exe) is followed by name.r00.
  return directory + stem + "." + letter('r') + "00";
}

// RAR5 volumes carry their number; RAR4 ones only the volume flag and,
// since RAR 3.0, a flag on the first: no volume so marked comes after another.
bool NextOfSet(VolumeFile& file, const ArchiveInfo& first, uint64_t expectedNumber) {
  SignatureHit hit;
  if (!FindSignature(file, 0, hit) || hit.format != first.format) return false;
  auto reader = FormatReader::Create(hit.format, file);
  ArchiveInfo info;
  info.signatureOffset = hit.offset;
  if (reader->ReadArchiveHeader(info) != RAR_SUCCESS || !info.volume || info.firstVolume) return false;
  return first.format != 5 || info.volumeNumber == expectedNumber;
}

}  // namespace

std::string VolumeSet::NextName(const std::string& path, bool newNaming) {
  size_t slash = path.rfind('/');
  std::string directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  size_t dot = base.rfind('.');
  std::string stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
  std::string extension = dot == std::string::npos || dot == 0 ? std::string() : base.substr(dot + 1);

  if (newNaming) {
    size_t end = stem.find_last_of("0123456789");
    if (end != std::string::npos) {
      size_t begin = stem.find_last_not_of("0123456789", end);
      begin = begin == std::string::npos ? 0 : begin + 1;
      std::string next = stem.substr(0, begin) + Increment(stem.substr(begin, end + 1 - begin)) + stem.substr(end + 1);
      return directory + next + "." + (EqualsNoCase(extension, "rar") ? extension : std::string("rar"));
    }
  }
  return OldStyleNext(directory, stem, extension);
}

std::vector<std::string> VolumeSet::Discover(const std::string& path, const ArchiveInfo& info) {
  std::vector<std::string> volumes{path};
  if (!info.volume) return volumes;
  std::set<std::pair<uint64_t, uint64_t>> seen;
  VolumeFile file;
  if (file.Open(path)) seen.insert({file.Identity().device, file.Identity().inode});
  std::string current = path;
  for (;;) {
    std::string next = NextName(current, info.newNaming);
    if (next.empty() || !file.Open(next)) break;
    if (!seen.insert({file.Identity().device, file.Identity().inode}).second) break;
    if (!NextOfSet(file, info, info.volumeNumber + volumes.size())) break;
    volumes.push_back(next);
    current = std::move(next);
  }
  return volumes;
}

}  // namespace unrar
