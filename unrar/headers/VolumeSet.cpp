/*
 * Works out the names of neighbouring volumes from a path alone, and opens files only in Discover.
 * Split takes the path apart; NextName and FirstName put it together again with a changed number
 * or extension. In Discover's loop NextName proposes a path, VolumeFile opens it, the file's
 * identity is checked for repeats, and NextOfSet reads its archive header. The first refusal ends
 * the walk, so the result is a run without gaps that starts at the given path.
 */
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
    // A digit below 9 absorbs the carry and ends the loop: "099" becomes "100". When every digit
    // is 9 the loop runs out with zeros left, and "99" becomes "100", one digit wider.
    if (digits[i] != '9') { ++digits[i]; return digits; }
    digits[i] = '0';
  }
  return "1" + digits;
}

// A volume's name taken apart: folder, name before the last dot, extension,
// and where the last digit group of that name (the volume number) lies.
struct VolumeName {
  std::string directory, stem, extension;
  size_t numberBegin = std::string::npos, numberEnd = std::string::npos;
};

VolumeName Split(const std::string& path) {
  VolumeName name;
  const size_t slash = path.find_last_of("/\\");
  name.directory = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  const size_t dot = base.rfind('.');
  // A dot in first place does not start an extension: ".rar" stays whole as the stem, and the
  // extension is empty.
  name.stem = dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
  name.extension = dot == std::string::npos || dot == 0 ? std::string() : base.substr(dot + 1);
  const size_t last = name.stem.find_last_of("0123456789");
  if (last != std::string::npos) {
    // For the stem "name.part01", last is 10 and before is 8, the "t", so the number is [9, 11).
    // Earlier digit groups stay untouched.
    const size_t before = name.stem.find_last_not_of("0123456789", last);
    name.numberBegin = before == std::string::npos ? 0 : before + 1;
    name.numberEnd = last + 1;
  }
  return name;
}

// A first volume made self-extracting (name.part1.exe) is followed by .rar ones.
std::string RarExtension(const std::string& extension) {
  return EqualsNoCase(extension, "rar") ? extension : std::string("rar");
}

// r00 .. r99, s00 ...: a letter and two digits.
bool IsOldStyleExtension(const std::string& extension) {
  return extension.size() == 3 && std::isalpha(static_cast<unsigned char>(extension[0])) &&
         std::isdigit(static_cast<unsigned char>(extension[1])) && std::isdigit(static_cast<unsigned char>(extension[2]));
}

std::string OldStyleNext(const std::string& directory, const std::string& stem, const std::string& extension) {
  bool upper = !extension.empty() && std::isupper(static_cast<unsigned char>(extension[0]));
  auto letter = [&](char c) { return upper ? static_cast<char>(std::toupper(c)) : c; };
  if (IsOldStyleExtension(extension)) {
    int number = (extension[1] - '0') * 10 + (extension[2] - '0') + 1;
    char first = extension[0];
    // r99 is followed by s00. After z99 there is no letter left to step to, and the empty name
    // tells the caller so.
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
  const VolumeName name = Split(path);
  // A name without a digit in its stem falls through to the old scheme even under new naming, so
  // name.rar still yields name.r00.
  if (newNaming && name.numberEnd != std::string::npos) {
    const std::string next = name.stem.substr(0, name.numberBegin) +
                             Increment(name.stem.substr(name.numberBegin, name.numberEnd - name.numberBegin)) +
                             name.stem.substr(name.numberEnd);
    return name.directory + next + "." + RarExtension(name.extension);
  }
  return OldStyleNext(name.directory, name.stem, name.extension);
}

std::string VolumeSet::FirstName(const std::string& path, bool newNaming) {
  const VolumeName name = Split(path);
  if (newNaming) {
    if (name.numberEnd == std::string::npos) return {};
    // A group that was found has at least one digit, so the subtraction cannot wrap: three digits
    // give two zeros and then "001".
    const std::string one = std::string(name.numberEnd - name.numberBegin - 1, '0') + "1";
    return name.directory + name.stem.substr(0, name.numberBegin) + one + name.stem.substr(name.numberEnd) + "." +
           RarExtension(name.extension);
  }
  if (EqualsNoCase(name.extension, "rar")) return path;
  // Extensions such as exe end here with an empty name, although NextName accepts them as a start.
  if (!IsOldStyleExtension(name.extension)) return {};
  const bool upper = std::isupper(static_cast<unsigned char>(name.extension[0])) != 0;
  return name.directory + name.stem + "." + (upper ? "RAR" : "rar");
}

std::vector<std::string> VolumeSet::Discover(const std::string& path, const ArchiveInfo& info) {
  std::vector<std::string> volumes{path};
  if (!info.volume) return volumes;
  std::set<std::pair<uint64_t, uint64_t>> seen;
  VolumeFile file;
  // The starting file is recorded too, so that a later name linking back to it ends the walk.
  if (file.Open(path)) seen.insert({file.Identity().device, file.Identity().inode});
  std::string current = path;
  for (;;) {
    std::string next = NextName(current, info.newNaming);
    if (next.empty() || !file.Open(next)) break;
    // Compares files rather than names, because two different names may lead to one file; insert
    // reports false for an identity already met.
    if (!seen.insert({file.Identity().device, file.Identity().inode}).second) break;
    // volumes already counts the start, so with a start numbered 0 the first candidate must carry
    // 0 + 1 and the one after it 2.
    if (!NextOfSet(file, info, info.volumeNumber + volumes.size())) break;
    volumes.push_back(next);
    current = std::move(next);
  }
  return volumes;
}

}  // namespace unrar
