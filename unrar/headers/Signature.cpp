/*
 * Finds where an archive starts by scanning for the marker in overlapping windows, and recognises
 * the older archive format by its first bytes. Both functions move the file position, so callers
 * must seek before reading on.
 */
#include "Signature.h"

#include <cstring>
#include <vector>

#include "VolumeFile.h"

namespace unrar {

namespace {

constexpr uint8_t kMarker[6] = {'R', 'a', 'r', '!', 0x1A, 0x07};
constexpr size_t kWindow = 64 * 1024;
constexpr size_t kTail = 8;  // longest marker: 6 bytes + format bytes

// Returns the format the bytes after a "Rar!\x1a\x07" prefix announce, or 0.
int FormatAfterPrefix(const uint8_t* p, size_t available) {
  // The marker is 7 bytes long for format 4 and 8 for format 5; the lengths are checked before the
  // bytes are read.
  if (available >= 7 && p[6] == 0x00) return 4;
  if (available >= 8 && p[6] == 0x01 && p[7] == 0x00) return 5;
  return 0;
}

}  // namespace

bool FindSignature(VolumeFile& file, uint64_t from, SignatureHit& hit) {
  std::vector<uint8_t> window(kWindow + kTail);
  uint64_t start = from;
  while (start < kSfxSearchLimit && start < file.Size()) {
    file.Seek(start);
    long got = file.Read(window.data(), window.size());
    if (got <= 0) return false;
    size_t length = static_cast<size_t>(got);
    for (size_t i = 0; i + sizeof(kMarker) <= length; ++i) {
      if (start + i >= kSfxSearchLimit) return false;
      if (window[i] != 'R' || std::memcmp(&window[i], kMarker, sizeof(kMarker)) != 0) continue;
      int format = FormatAfterPrefix(&window[i], length - i);
      // Either other bytes follow the prefix or the window cut it off. From start 0, a marker at
      // 65538 has 6 bytes left here and is found at index 2 of the next window.
      if (format == 0) continue;
      hit.format = format;
      hit.offset = start + i;
      hit.headerStart = hit.offset + (format == 4 ? 7 : 8);
      return true;
    }
    // A short read is taken as the end of the file.
    if (length < window.size()) return false;
    start += kWindow;  // the kTail overlap catches markers across window edges
  }
  return false;
}

bool StartsAsPre15Archive(VolumeFile& file) {
  static constexpr uint8_t kOldMarker[4] = {'R', 'E', '~', '^'};
  uint8_t head[sizeof kOldMarker];
  file.Seek(0);
  // Files under 4 bytes fail the read and give false.
  return file.ReadExact(head, sizeof head) && std::memcmp(head, kOldMarker, sizeof head) == 0;
}

}  // namespace unrar
