// CRC32 (zlib) and BLAKE2sp (libb2) over bytes and over runs of zeros. Runs of
// zeros stand for the sparse data of huge entries: their CRC is folded in
// arithmetic time, so a 5 GiB entry costs nothing unless BLAKE2sp is asked for.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace rarwriter {

uint32_t Crc32(std::string_view bytes, uint32_t crc = 0);
uint32_t Crc32OfZeros(uint64_t length);
// CRC of (first || second) from the CRCs of both parts and the second's length.
uint32_t Crc32Combine(uint32_t first, uint32_t second, uint64_t secondLength);

using Blake2Digest = std::array<uint8_t, 32>;

class Blake2sp {
 public:
  Blake2sp();
  ~Blake2sp();
  Blake2sp(const Blake2sp&) = delete;
  Blake2sp& operator=(const Blake2sp&) = delete;

  void Update(std::string_view bytes);
  void UpdateZeros(uint64_t length);
  Blake2Digest Final();

 private:
  struct State;
  std::unique_ptr<State> m_state;
};

}  // namespace rarwriter
