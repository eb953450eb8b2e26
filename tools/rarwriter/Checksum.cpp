#include "Checksum.h"

#include <blake2.h>
#include <zlib.h>

#include <string>

namespace rarwriter {

uint32_t Crc32(std::string_view bytes, uint32_t crc) {
  return static_cast<uint32_t>(
      crc32_z(crc, reinterpret_cast<const Bytef*>(bytes.data()), bytes.size()));
}

// zlib's length is a z_off_t, 32 bits on 32-bit Windows (where its
// crc32_combine64 takes one too and never returns for 2^31 and above):
// there the first CRC is moved past a long run in pieces, combined with the
// CRC of nothing, and the last piece brings in the second.
uint32_t Crc32Combine(uint32_t first, uint32_t second, uint64_t secondLength) {
  if constexpr (sizeof(z_off_t) >= sizeof(uint64_t)) {
    return static_cast<uint32_t>(crc32_combine(first, second, static_cast<z_off_t>(secondLength)));
  } else {
    constexpr uint64_t kPiece = uint64_t{1} << 30;
    for (; secondLength > kPiece; secondLength -= kPiece) {
      first = static_cast<uint32_t>(crc32_combine(first, 0, static_cast<z_off_t>(kPiece)));
    }
    return static_cast<uint32_t>(crc32_combine(first, second, static_cast<z_off_t>(secondLength)));
  }
}

uint32_t Crc32OfZeros(uint64_t length) {
  // Binary decomposition: CRC of 2^k zeros for each set bit, combined in order.
  uint32_t result = 0;
  // The explicit length matters: taken as a C string, the literal would be empty.
  uint32_t power = Crc32(std::string_view("\0", 1));  // CRC of 2^0 zeros
  uint64_t powerLength = 1;
  // Length 5 (binary 101) takes the CRC of 1 zero, doubles power to 2 and then 4 zeros, and
  // appends those 4.
  while (length != 0) {
    if (length & 1) result = Crc32Combine(result, power, powerLength);
    length >>= 1;
    if (length != 0) {
      power = Crc32Combine(power, power, powerLength);
      powerLength <<= 1;
    }
  }
  return result;
}

struct Blake2sp::State {
  blake2sp_state state;
};

Blake2sp::Blake2sp() : m_state(std::make_unique<State>()) {
  blake2sp_init(&m_state->state, 32);
}

Blake2sp::~Blake2sp() = default;

void Blake2sp::Update(std::string_view bytes) {
  blake2sp_update(&m_state->state, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

void Blake2sp::UpdateZeros(uint64_t length) {
  static const std::string zeros(1 << 20, '\0');
  // BLAKE2sp has no combine step, so each zero is really hashed, at most 1 MiB per pass.
  while (length != 0) {
    const uint64_t n = length < zeros.size() ? length : zeros.size();
    Update(std::string_view(zeros.data(), n));
    length -= n;
  }
}

Blake2Digest Blake2sp::Final() {
  Blake2Digest digest{};
  blake2sp_final(&m_state->state, digest.data(), digest.size());
  return digest;
}

}  // namespace rarwriter
