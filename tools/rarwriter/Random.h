// Deterministic noise for salts, IVs and "encrypted" bytes: the same seed
// gives the same archive, so fixtures are reproducible.
#pragma once

#include <cstdint>
#include <string>

namespace rarwriter {

class Random {
 public:
  explicit Random(uint64_t seed) : m_state(seed ? seed : 0x9E3779B97F4A7C15ull) {}

  uint64_t Next() {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 7;
    m_state ^= m_state << 17;
    return m_state;
  }

  std::string Bytes(size_t count) {
    std::string out(count, '\0');
    for (size_t i = 0; i < count; ++i) out[i] = static_cast<char>(Next() >> 56);
    return out;
  }

 private:
  uint64_t m_state;
};

}  // namespace rarwriter
