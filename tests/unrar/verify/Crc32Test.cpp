// The folding CRC-32 agrees with zlib's for every length, alignment and
// split into pieces, including the lengths where the fast path starts.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "verify/Crc32.h"

namespace unrar {
namespace {

// The fixed seed makes a failing offset or size reproducible.
std::vector<unsigned char> RandomBytes(std::size_t size, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<unsigned char> bytes(size);
  for (auto& b : bytes) b = static_cast<unsigned char>(random());
  return bytes;
}

TEST(Crc32, KnownValues) {
  // The published check value for CRC-32, the one expectation here that does not rest on
  // UpdateTable.
  EXPECT_EQ(Crc32::Update(0, "123456789", 9), 0xCBF43926u);
  const std::vector<unsigned char> zeros(4096, 0);
  EXPECT_EQ(Crc32::Update(0, zeros.data(), zeros.size()), Crc32::UpdateTable(0, zeros.data(), zeros.size()));
  const std::vector<unsigned char> ones(1000, 0xff);
  EXPECT_EQ(Crc32::Update(0, ones.data(), ones.size()), Crc32::UpdateTable(0, ones.data(), ones.size()));
}

TEST(Crc32, AgreesWithZlibForEveryLengthAndAlignment) {
  const auto bytes = RandomBytes(1200, 1);
  for (std::size_t offset = 0; offset < 16; ++offset) {
    // The end stays within 1100 of the 1200 bytes: offset 0 tries sizes up to 1100, offset 15 up
    // to 1085.
    for (std::size_t size = 0; offset + size <= 1100; ++size) {
      // The nonzero starting value also checks that an earlier CRC is carried in. ASSERT stops at
      // the first mismatch instead of reporting thousands.
      ASSERT_EQ(Crc32::Update(0x12345678u, bytes.data() + offset, size),
                Crc32::UpdateTable(0x12345678u, bytes.data() + offset, size))
          << "offset " << offset << " size " << size;
    }
  }
}

TEST(Crc32, PiecesAddUpToTheWhole) {
  const auto bytes = RandomBytes(1 << 20, 2);
  const uint32_t whole = Crc32::UpdateTable(0, bytes.data(), bytes.size());
  EXPECT_EQ(Crc32::Update(0, bytes.data(), bytes.size()), whole);
  std::mt19937 random(3);
  uint32_t crc = 0;
  for (std::size_t done = 0; done < bytes.size();) {
    // A piece can be 0 bytes long, which must leave the CRC unchanged; the loop then draws again.
    // The minimum keeps the last piece inside the buffer.
    const std::size_t piece = std::min<std::size_t>(bytes.size() - done, random() % 70000);
    crc = Crc32::Update(crc, bytes.data() + done, piece);
    done += piece;
  }
  EXPECT_EQ(crc, whole);
}

}  // namespace
}  // namespace unrar
