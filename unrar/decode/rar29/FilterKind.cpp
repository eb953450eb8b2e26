/*
 * Matches a filter program's byte code against a fixed table, by length and then CRC32, to pick
 * the native transform run in its place.
 */
#include "decode/rar29/FilterKind.h"

#include "verify/Crc32.h"

namespace unrar::rar29 {

FilterKind IdentifyFilter(const uint8_t* code, std::size_t size) {
  struct Fingerprint {
    std::size_t size;
    uint32_t crc;
    FilterKind kind;
  };
  static constexpr Fingerprint kKnown[] = {
      {53, 0xAD576887u, FilterKind::kE8},     {57, 0x3CD7E57Eu, FilterKind::kE8E9},
      {120, 0x3769893Fu, FilterKind::kItanium}, {29, 0x0E06077Du, FilterKind::kDelta},
      {149, 0x1C2C5DC8u, FilterKind::kRgb},   {216, 0xBC85E701u, FilterKind::kAudio},
  };
  uint32_t crc = 0;
  // Matters only if two entries share a length; the six here all differ.
  bool crcDone = false;
  for (const Fingerprint& known : kKnown) {
    if (known.size != size) continue;
    if (!crcDone) {
      crc = Crc32::Update(0, code, size);
      crcDone = true;
    }
    if (crc == known.crc) return known.kind;
  }
  // Not an error yet: Announce() stores the kind, and RunFilter() fails once a non-empty block
  // uses it.
  return FilterKind::kUnknown;
}

}  // namespace unrar::rar29
