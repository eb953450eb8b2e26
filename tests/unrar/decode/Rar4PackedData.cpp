/*
 * Cuts packed file data out of RAR 4 style archives by hopping from block header to block header,
 * and turns each entry into the parameters a decoder wants. VolumeSet finds the files of a set,
 * ReadPackedEntries walks them in that order and joins the parts of split files, and
 * DecodeParamsOf translates one result. The volumes must be passed in order, since a part is
 * appended to the last entry read.
 */
#include "Rar4PackedData.h"

#include <cstdio>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <regex>

namespace tamblo::test {

namespace {

// A file that is there but cannot be opened for reading counts as missing, and so ends a volume
// set.
bool Exists(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return f.good();
}

// Builds a little-endian number from its highest byte down: the bytes 34 12 with n = 2 give
// 0x1234. The result has 32 bits, so n is at most 4 and wider fields are read as two halves.
uint32_t Le(const std::vector<uint8_t>& b, std::size_t at, int n) {
  uint32_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | b[at + i];
  return v;
}

}  // namespace

std::vector<std::string> VolumeSet(const std::string& first) {
  std::vector<std::string> set{first};
  std::smatch m;
  static const std::regex part(R"((.*\.part)(\d+)(\.rar)$)");
  if (std::regex_match(first, m, part)) {
    const std::string stem = m[1], suffix = m[3];
    const std::size_t width = m[2].length();
    // Counting starts after the number in the given name, so a set opened at part03 leaves out the
    // earlier parts. The first gap ends it.
    for (unsigned n = static_cast<unsigned>(std::stoul(m[2])) + 1;; ++n) {
      std::string number = std::to_string(n);
      // Pads to the width of the first number, so part01 is followed by part02, while part9 goes
      // on to part10.
      if (number.size() < width) number.insert(0, width - number.size(), '0');
      std::string next = stem + number + suffix;
      if (!Exists(next)) break;
      set.push_back(next);
    }
    return set;
  }
  if (first.size() > 4 && first.compare(first.size() - 4, 4, ".rar") == 0) {
    const std::string stem = first.substr(0, first.size() - 4);
    for (unsigned n = 0; n < 100; ++n) {
      char ext[8];
      std::snprintf(ext, sizeof(ext), ".r%02u", n);
      if (!Exists(stem + ext)) break;
      set.push_back(stem + ext);
    }
  }
  return set;
}

bool ReadPackedEntries(const std::vector<std::string>& volumes, std::vector<PackedEntry>* entries) {
  static const uint8_t kMarker[7] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x00};
  // Lives outside the volume loop because a file split at the end of one volume goes on in the
  // next.
  bool continuing = false;
  bool archiveSolid = false;
  for (const std::string& path : volumes) {
    std::ifstream f(path, std::ios::binary);
    std::vector<uint8_t> b((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    if (b.size() < 7 || std::memcmp(b.data(), kMarker, 7) != 0) return false;
    std::size_t at = 7;
    while (at + 7 <= b.size()) {
      const unsigned type = b[at + 2];
      const unsigned flags = Le(b, at + 3, 2);
      const std::size_t headSize = Le(b, at + 5, 2);
      if (headSize < 7 || at + headSize > b.size()) return false;
      uint64_t dataSize = 0;
      if (type == 0x74 || type == 0x7A || (flags & 0x8000)) dataSize = Le(b, at + 7, 4);
      // Solidity is taken from the first volume's main header; those of later volumes do not
      // change it.
      if (type == 0x73 && path == volumes.front()) archiveSolid = (flags & 0x08) != 0;
      if (type == 0x74) {
        uint64_t high = 0, highUnp = 0;
        std::size_t nameAt = at + 32;
        if (flags & 0x100) {
          high = Le(b, at + 32, 4);
          highUnp = Le(b, at + 36, 4);
          // With flag 0x100 the two high size words sit between the fixed 32 bytes and the name,
          // which moves the name to offset 40.
          nameAt += 8;
        }
        dataSize |= high << 32;
        // A truncated archive keeps what is there: damaged data is a case too.
        dataSize = std::min<uint64_t>(dataSize, b.size() - at - headSize);
        const uint8_t* data = b.data() + at + headSize;
        // A part is joined only if it says it continues and the entry before it said it goes on. A
        // set that starts in the middle of a file therefore opens a new entry with the part it
        // has.
        if ((flags & 0x01) && continuing && !entries->empty()) {
          PackedEntry& e = entries->back();
          e.data.insert(e.data.end(), data, data + dataSize);
          e.crc32 = Le(b, at + 16, 4);
        } else {
          PackedEntry e;
          e.name.assign(reinterpret_cast<const char*>(b.data() + nameAt), Le(b, at + 26, 2));
          e.data.assign(data, data + dataSize);
          e.unpackedSize = Le(b, at + 11, 4) | highUnp << 32;
          e.crc32 = Le(b, at + 16, 4);
          e.unpVersion = b[at + 24];
          e.method = b[at + 25];
          e.directory = (flags & 0xE0) == 0xE0;
          // Bits 5 to 7 hold the window size as a shift: flags 0x60 give 3, so 0x10000 << 3, or
          // 512 KiB. The value 7 marks a directory instead.
          e.windowSize = e.directory ? 0 : uint64_t{0x10000} << ((flags >> 5) & 7);
          e.solid = (flags & 0x10) != 0;
          e.encrypted = (flags & 0x04) != 0;
          e.archiveSolid = archiveSolid;
          // Must be read before the push_back below, after which the list is no longer empty.
          e.first = entries->empty();
          entries->push_back(std::move(e));
        }
        continuing = (flags & 0x02) != 0;
      }
      if (type == 0x7B) break;
      // headSize is at least 7 here, so each step moves forward and the walk ends even when a
      // block has no data.
      at += headSize + dataSize;
    }
  }
  return true;
}

unrar::DecodeParams DecodeParamsOf(const PackedEntry& e) {
  unrar::DecodeParams params;
  params.format = 4;
  params.unpVersion = e.unpVersion;
  params.windowSize = e.windowSize;
  params.unpackedSize = e.unpackedSize;
  params.solid = e.unpVersion < 20 ? e.archiveSolid && !e.first : e.solid;
  return params;
}

}  // namespace tamblo::test
