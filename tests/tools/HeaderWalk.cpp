/*
 * Walks the headers of a RAR archive held in memory and copies their raw fields into Block
 * records. Both walkers check that a header fits in the input, note whether its CRC matches,
 * decode the fields for its type and step over the data by its declared size. A CRC mismatch is
 * recorded and the walk goes on, while a header that does not fit ends it. The start position must
 * lie just past the signature. The file and hex helpers prepare bytes for such checks.
 */
#include "HeaderWalk.h"

#include <zlib.h>

#include <fstream>
#include <iterator>

namespace rarwriter_test {

namespace {

uint32_t Crc(const std::string& s, size_t from, size_t to) {
  return static_cast<uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(s.data() + from), static_cast<uInt>(to - from)));
}

// Reads n bytes, lowest first: 34 12 gives 0x1234. The caller must keep at + n within the string.
uint64_t Le(const std::string& s, size_t at, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = v << 8 | static_cast<uint8_t>(s[at + i]);
  return v;
}

// Returns false past the end of the input.
bool Vint(const std::string& s, size_t& p, size_t end, uint64_t& v) {
  v = 0;
  // Seven bits come from each byte, lowest group first, so ten bytes are enough for 64 bits: 80 08
  // gives 8 << 7 = 1024.
  for (int shift = 0; p < end && shift < 70; shift += 7) {
    const auto b = static_cast<uint8_t>(s[p++]);
    v |= static_cast<uint64_t>(b & 0x7F) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

}  // namespace

std::vector<Block> WalkRar5(const std::string& s, size_t start) {
  std::vector<Block> blocks;
  size_t p = start;
  while (p + 5 < s.size()) {
    Block b;
    b.offset = p;
    size_t q = p + 4;
    // Comparing with the bytes left, rather than adding to q, keeps a huge declared size from
    // wrapping round.
    if (!Vint(s, q, s.size(), b.declaredSize) || b.declaredSize > s.size() - q) break;
    const size_t end = q + b.declaredSize;
    // The CRC covers the size vint as well as the header, but not its own four bytes.
    b.crcOk = Crc(s, p + 4, end) == Le(s, p, 4);
    uint64_t type = 0, extraSize = 0, v = 0;
    Vint(s, q, end, type);
    b.type = static_cast<unsigned>(type);
    Vint(s, q, end, b.flags);
    if (b.flags & 1) Vint(s, q, end, extraSize);
    if (b.flags & 2) Vint(s, q, end, b.packed);
    if (b.type == 1) {
      Vint(s, q, end, b.archiveFlags);
      if (b.archiveFlags & 2) Vint(s, q, end, b.volumeNumber);
    } else if (b.type == 2 || b.type == 3) {
      Vint(s, q, end, b.fileFlags);
      Vint(s, q, end, b.unpacked);
      Vint(s, q, end, b.attributes);
      if (b.fileFlags & 2) q += 4;
      if (b.fileFlags & 4) b.dataCrc = static_cast<uint32_t>(Le(s, q, 4)), q += 4;
      Vint(s, q, end, b.compression);
      Vint(s, q, end, b.host);
      Vint(s, q, end, v);
      b.name = s.substr(q, v);
    } else if (b.type == 5) {
      Vint(s, q, end, b.endFlags);
    }
    // The extra area is the tail of the header, so it is cut from the end.
    if (extraSize <= b.declaredSize) b.extra = s.substr(end - extraSize, extraSize);
    blocks.push_back(b);
    // The block is already stored, so a test can still see a packed size that runs past the input.
    if (b.type == 5 || b.packed > s.size() - end) break;
    p = end + b.packed;
  }
  return blocks;
}

std::vector<Block> WalkRar4(const std::string& s, size_t start) {
  std::vector<Block> blocks;
  size_t p = start;
  while (p + 7 <= s.size()) {
    Block b;
    b.offset = p;
    b.type = static_cast<uint8_t>(s[p + 2]);
    b.flags = Le(s, p + 3, 2);
    b.declaredSize = Le(s, p + 5, 2);
    if (b.declaredSize < 7 || b.declaredSize > s.size() - p) break;
    const size_t size = b.declaredSize;
    // A main header with an embedded comment has a CRC over its first 13 bytes alone.
    const size_t crcEnd = b.type == 0x73 && (b.flags & 0x0002) ? 13 : size;
    // RAR4 keeps the low 16 bits of the CRC32.
    b.crcOk = (Crc(s, p + 2, p + crcEnd) & 0xFFFF) == Le(s, p, 2);
    if ((b.type == 0x74 || b.type == 0x7A) && size >= 32) {
      b.packed = Le(s, p + 7, 4);
      b.unpacked = Le(s, p + 11, 4);
      b.host = static_cast<uint8_t>(s[p + 15]);
      b.dataCrc = static_cast<uint32_t>(Le(s, p + 16, 4));
      b.compression = static_cast<uint8_t>(s[p + 25]);
      const size_t nameSize = Le(s, p + 26, 2);
      b.attributes = Le(s, p + 28, 4);
      size_t nameAt = p + 32;
      // Large files carry the high halves of both sizes before the name, which moves it by eight
      // bytes.
      if (b.flags & 0x0100) {
        b.packed |= Le(s, p + 32, 4) << 32;
        b.unpacked |= Le(s, p + 36, 4) << 32;
        nameAt += 8;
      }
      b.name = s.substr(nameAt, nameSize);
    } else if (b.flags & 0x8000) {
      b.packed = Le(s, p + 7, 4);
    }
    if (b.type == 0x7B) b.endFlags = b.flags;
    blocks.push_back(b);
    if (b.type == 0x7B || b.packed > s.size() - p - size) break;
    p += size + b.packed;
  }
  return blocks;
}

std::string ReadFile(const std::string& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  std::string out;
  char buf[65536];
  // A short last read fails the stream but still has a count, so its bytes are kept.
  while (out.size() < limit && in.read(buf, sizeof buf).gcount() > 0)
    out.append(buf, static_cast<size_t>(in.gcount()));
  if (out.size() > limit) out.resize(limit);
  return out;
}

std::string Hex(const std::string& bytes) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (unsigned char c : bytes) out += {digits[c >> 4], digits[c & 15]};
  return out;
}

std::string Unhex(const std::string& hex) {
  std::string out, pair;
  for (char c : hex) {
    if (c == ' ' || c == '\n') continue;
    pair += c;
    if (pair.size() == 2) out.push_back(static_cast<char>(std::stoi(pair, nullptr, 16))), pair.clear();
  }
  return out;
}

}  // namespace rarwriter_test
