// Our BLAKE2sp against libb2's, for lengths around block and stripe edges
// and for updates split every way, threaded ones included.
#include <gtest/gtest.h>

#include <blake2.h>

#include <array>
#include <string>
#include <vector>

#include "verify/Blake2sp.h"

namespace unrar {
namespace {

// A xorshift generator with a fixed seed, so runs repeat exactly. The seed must not be zero, which
// the shifts would keep at zero for good.
std::vector<uint8_t> Bytes(std::size_t size) {
  std::vector<uint8_t> out(size);
  uint32_t x = 0x12345678u;
  for (auto& b : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return out;
}

std::array<uint8_t, 32> Reference(const std::vector<uint8_t>& data) {
  std::array<uint8_t, 32> out{};
  // The null key of length 0 selects plain, unkeyed hashing.
  blake2sp(out.data(), data.data(), nullptr, out.size(), data.size(), 0);
  return out;
}

TEST(Blake2sp, MatchesLibb2ForEveryLengthAndSplit) {
  // BLAKE2sp deals 64-byte blocks to eight lanes, so a stripe is 512 bytes; the sizes sit on and
  // beside both edges.
  for (std::size_t size : {0u, 1u, 63u, 64u, 65u, 511u, 512u, 513u, 1024u, 4103u, (1u << 20) + 333u, 3u << 20}) {
    const std::vector<uint8_t> data = Bytes(size);
    const auto expected = Reference(data);
    for (std::size_t piece : {std::size_t{1}, std::size_t{7}, std::size_t{64}, std::size_t{512}, std::size_t{100000},
                              std::size_t{300000}, std::size_t{1} << 22}) {
      if (size > 5000 && piece < 512) continue;  // byte-wise splits of megabytes only cost time
      Blake2sp hash;
      // Size 0 makes no Update call at all, which checks the digest of a new hash.
      for (std::size_t at = 0; at < size; at += piece) hash.Update(data.data() + at, std::min(piece, size - at));
      EXPECT_EQ(hash.Digest(), expected) << size << " in pieces of " << piece;
    }
  }
}

TEST(Blake2sp, DigestLeavesTheHashGoing) {
  const std::vector<uint8_t> data = Bytes(2u << 20);
  Blake2sp hash;
  hash.Update(data.data(), 1000);
  (void)hash.Digest();
  // The first 1000 bytes are one stripe and 488 bytes over, so Digest has to leave a partly filled
  // stripe as it was.
  hash.Update(data.data() + 1000, data.size() - 1000);
  EXPECT_EQ(hash.Digest(), Reference(data));
}

}  // namespace
}  // namespace unrar
