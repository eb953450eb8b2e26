/*
 * Loads each volume whole, checks the signature and steps from header to header, turning file
 * headers into entries and passing over other blocks by their sizes. A small bounded reader takes
 * the fields in stored order, so even unused ones must be read to reach those behind them. Parts
 * of a split file are joined to the last entry, which makes the order of the volumes matter.
 */
#include "Rar5PackedData.h"

#include <cstring>
#include <fstream>
#include <iterator>

namespace tamblo::test {
namespace {

// A cursor that stops at end. Once set, bad stays set and failed reads give 0, so callers can read
// several fields and test once.
struct Reader {
  const std::vector<uint8_t>& b;
  size_t at;
  size_t end;
  bool bad = false;
  // Takes 7 bits per byte, lowest first, while the top bit is set: 85 02 gives 5 + (2 << 7) = 261.
  // Running out of bytes, or a tenth byte that still asks for more, sets bad.
  uint64_t Vint() {
    uint64_t v = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at >= end) break;
      const uint8_t byte = b[at++];
      v |= uint64_t(byte & 0x7F) << shift;
      if (!(byte & 0x80)) return v;
    }
    bad = true;
    return 0;
  }
  uint32_t U32() {
    if (at + 4 > end) { bad = true; return 0; }
    uint32_t v = uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
    at += 4;
    return v;
  }
};

}  // namespace

bool ReadPacked5Entries(const std::vector<std::string>& volumes, std::vector<Packed5Entry>* entries) {
  static const uint8_t kSignature[8] = {'R', 'a', 'r', '!', 0x1A, 0x07, 0x01, 0x00};
  for (const std::string& path : volumes) {
    std::ifstream f(path, std::ios::binary | std::ios::ate);
    // The file was opened at its end, so tellg is its size. A file that does not open gives an
    // empty buffer, which the signature check rejects.
    std::vector<uint8_t> b(f ? static_cast<size_t>(f.tellg()) : 0);
    f.seekg(0);
    f.read(reinterpret_cast<char*>(b.data()), static_cast<std::streamsize>(b.size()));
    if (b.size() < 8 || std::memcmp(b.data(), kSignature, 8) != 0) return false;
    size_t at = 8;
    while (at + 7 <= b.size()) {
      Reader r{b, at + 4, b.size()};
      const uint64_t headerSize = r.Vint();
      // The size counts from the byte after itself. Comparing it with what is left, rather than
      // adding first, keeps a huge value from wrapping around.
      if (r.bad || headerSize > b.size() - r.at) return false;
      const size_t headerEnd = r.at + headerSize;
      // From here on, fields cannot run over into the packed data behind the header.
      r.end = headerEnd;
      const uint64_t type = r.Vint();
      const uint64_t flags = r.Vint();
      const uint64_t extraSize = flags & 1 ? r.Vint() : 0;
      const uint64_t dataSize = flags & 2 ? r.Vint() : 0;
      if (r.bad || dataSize > b.size() - headerEnd) return false;
      if (type == 4) return false;  // encrypted headers
      if (type == 2) {
        const uint64_t fileFlags = r.Vint();
        Packed5Entry e;
        e.unpackedSize = r.Vint();
        r.Vint();  // attributes
        if (fileFlags & 2) r.U32();
        if (fileFlags & 4) {
          e.hasCrc = true;
          e.crc32 = r.U32();
        }
        const uint64_t info = r.Vint();
        r.Vint();  // host
        const uint64_t nameSize = r.Vint();
        if (r.bad || nameSize > headerEnd - r.at) return false;
        e.name.assign(reinterpret_cast<const char*>(b.data() + r.at), nameSize);
        r.at += nameSize;
        // One number packs all of these: 0x980 gives version 0, not solid, method 3 and window
        // 0x20000 << 2 = 512 KiB.
        e.version = info & 0x3F;
        e.solid = (info & 0x40) != 0;
        e.method = (info >> 7) & 7;
        e.windowSize = uint64_t{0x20000} << ((info >> 10) & 0xF);
        e.directory = (fileFlags & 1) != 0;
        // Extra records: hash, encryption, redirection.
        const size_t extraEnd = headerEnd;
        // The extra area is the tail of the header, so it is found from the end, whatever lies
        // between the name and it.
        r.at = headerEnd - extraSize;
        while (r.at < extraEnd && !r.bad) {
          const uint64_t size = r.Vint();
          const size_t recordEnd = r.at + size;
          if (r.bad || size > extraEnd - r.at) break;
          const uint64_t recordType = r.Vint();
          if (recordType == 1) e.encrypted = true;
          if (recordType == 5) e.redirected = true;
          // The hash type is read only for record type 2; type 0 is BLAKE2sp, which needs its full
          // 32 bytes.
          if (recordType == 2 && r.Vint() == 0 && recordEnd - r.at >= 32) {
            e.hasBlake = true;
            std::memcpy(e.blake2sp.data(), b.data() + r.at, 32);
          }
          // Jumping to the record's end passes over unknown types and unread fields alike.
          r.at = recordEnd;
        }
        e.data.assign(b.begin() + long(headerEnd), b.begin() + long(headerEnd + dataSize));
        // A later part adds its data and replaces the checksums; sizes, method and window stay
        // those of the first part.
        if ((flags & 0x08) && !entries->empty() && entries->back().name == e.name) {
          Packed5Entry& first = entries->back();
          first.data.insert(first.data.end(), e.data.begin(), e.data.end());
          first.hasCrc = e.hasCrc;
          first.crc32 = e.crc32;
          first.hasBlake = e.hasBlake;
          first.blake2sp = e.blake2sp;
        } else {
          entries->push_back(std::move(e));
        }
      }
      at = headerEnd + dataSize;
      // Leaves this volume only; the next path is still read.
      if (type == 5) break;
    }
  }
  return true;
}

}  // namespace tamblo::test
