// Values both encoders derive from an entry the same way.
#pragma once

#include <cstdint>

#include "Entry.h"
#include "FormatEncoder.h"

namespace rarwriter {

uint32_t DefaultAttributes(EntryType type, Host host);
uint32_t DeclaredCrc(const Forced& forced, uint32_t crc);
bool IsLink(EntryType type);

inline uint64_t DeclaredPacked(const Forced& f, const DataPart& p) {
  return f.packedSize.value_or(p.packedSize);
}
inline uint64_t DeclaredUnpacked(const Forced& f, const DataPart& p) {
  return f.unpackedSize.value_or(p.unpackedSize);
}
inline uint32_t BadCrc(uint32_t crc) { return crc ^ 0xA5A5A5A5u; }

}  // namespace rarwriter
