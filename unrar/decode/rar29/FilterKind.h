// The filter programs RAR 2.9 archives carry, known by their byte code's
// length and CRC32. Only these are run, as native transforms; any other
// program is reported, never interpreted.
#pragma once

#include <cstddef>
#include <cstdint>

namespace unrar::rar29 {

enum class FilterKind : uint8_t { kUnknown, kE8, kE8E9, kItanium, kDelta, kRgb, kAudio };

FilterKind IdentifyFilter(const uint8_t* code, std::size_t size);

}  // namespace unrar::rar29
