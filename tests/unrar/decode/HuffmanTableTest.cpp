// Canonical codes built from lengths decode every symbol they were encoded
// from, at every primary width; gaps in incomplete codes and empty tables
// decode as invalid; impossible length sets are refused.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "decode/HuffmanTable.h"

namespace unrar {
namespace {

// MSB-first writer of canonical codes, independent of the table's layout.
struct CodeWriter {
  std::vector<uint8_t> bytes;
  uint64_t bits = 0;
  void Put(uint32_t code, unsigned length) {
    for (unsigned i = length; i-- > 0;) {
      // A zero byte is opened at each byte boundary, so only 1 bits need setting: Put(2, 2) on an
      // empty writer leaves 0x80 and a bit count of 2.
      if (bits % 8 == 0) bytes.push_back(0);
      if ((code >> i) & 1) bytes.back() |= uint8_t(0x80 >> (bits % 8));
      ++bits;
    }
  }
};

// Codes count up in symbol order within a length and double on the way to the next: lengths {1, 2,
// 2} give 0, 10 and 11 in binary. Unused symbols keep code 0, which means nothing, so callers must
// skip them.
std::vector<uint32_t> CanonicalCodes(const std::vector<uint8_t>& lengths) {
  std::vector<uint32_t> codes(lengths.size());
  uint32_t code = 0;
  for (unsigned length = 1; length <= 15; ++length) {
    for (size_t s = 0; s < lengths.size(); ++s) {
      if (lengths[s] == length) codes[s] = code++;
    }
    code <<= 1;
  }
  return codes;
}

// Lengths of a complete code with some long codes: a skewed distribution.
std::vector<uint8_t> SkewedLengths(size_t symbols, std::mt19937& random) {
  std::vector<uint8_t> lengths(symbols, 0);
  // Assign a complete code by repeatedly splitting leaves.
  std::vector<uint8_t> leaves{1, 1};
  // Splitting a leaf of length n into two of n + 1 leaves the code space exactly full: {1, 1}
  // becomes {1, 2, 2}. The start of two leaves means `symbols` must be at least 2.
  while (leaves.size() < symbols) {
    // Three times in four the newest leaf is split again, which drives some codes deep.
    const size_t pick = random() % 4 == 0 ? random() % leaves.size() : leaves.size() - 1;
    // A leaf at the 15-bit limit cannot be split; the loop draws again until a random pick finds a
    // shorter one.
    if (leaves[pick] >= 15) continue;
    ++leaves[pick];
    leaves.push_back(leaves[pick]);
  }
  std::shuffle(leaves.begin(), leaves.end(), random);
  for (size_t s = 0; s < symbols; ++s) lengths[s] = leaves[s];
  return lengths;
}

void ExpectRoundTrip(const std::vector<uint8_t>& lengths, unsigned primaryBits, std::mt19937& random) {
  HuffmanTable table(primaryBits);
  ASSERT_EQ(table.Build(lengths.data(), lengths.size()), nullptr);
  const auto codes = CanonicalCodes(lengths);
  std::vector<int> sent;
  CodeWriter writer;
  for (int i = 0; i < 3000; ++i) {
    const size_t s = random() % lengths.size();
    // Symbols without a code cannot be sent, so a sparse table sends far fewer than 3000: with 3
    // of 306 symbols in use, about 30.
    if (lengths[s] == 0) continue;
    writer.Put(codes[s], lengths[s]);
    sent.push_back(int(s));
  }
  // These 16 extra bytes are left out of the size given to Reset, so they are slack behind the
  // data and not input.
  writer.bytes.resize(writer.bytes.size() + 16);
  BitInput in;
  in.Reset(writer.bytes.data(), writer.bytes.size() - 16);
  for (size_t i = 0; i < sent.size(); ++i) {
    in.Refill();
    // Stops at the first wrong symbol, as one misread length would shift all that follow.
    ASSERT_EQ(table.Decode(in), sent[i]) << "symbol " << i << " primary bits " << primaryBits;
  }
  // Catches a last symbol that decodes correctly but takes the wrong number of bits.
  EXPECT_EQ(in.Position(), writer.bits);
}

TEST(HuffmanTable, DecodesWhatCanonicalCodesEncode) {
  std::mt19937 random(5);
  for (unsigned primaryBits : {7u, 10u, 11u}) {
    for (size_t symbols : {2u, 20u, 64u, 306u, 430u}) {
      ExpectRoundTrip(SkewedLengths(symbols, random), primaryBits, random);
    }
  }
  // Unused symbols between used ones.
  std::vector<uint8_t> sparse(306, 0);
  // Still a complete code: 1/2 + 1/4 + 1/4 fills the space.
  sparse[0] = 1;
  sparse[100] = 2;
  sparse[305] = 2;
  ExpectRoundTrip(sparse, 10, random);
}

TEST(HuffmanTable, UnassignedCodesAndEmptyTablesDecodeInvalid) {
  struct Case {
    const char* what;
    std::vector<uint8_t> lengths;
    uint8_t firstByte;  // the bits read
    int expected;
  };
  const std::vector<Case> cases = {
      {"empty table", {0, 0, 0, 0}, 0x00, HuffmanTable::kInvalid},
      {"single code 0", {0, 1, 0}, 0x00, 1},
      {"single code, gap read", {0, 1, 0}, 0x80, HuffmanTable::kInvalid},
      {"gap past a 12-bit code", {1, 12}, 0x80, 1},
      {"gap past a 12-bit code, gap read", {1, 12}, 0xFF, HuffmanTable::kInvalid},
      {"15-bit codes complete", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 15}, 0xFF, 15},
  };
  for (const Case& c : cases) {
    HuffmanTable table(10);
    // Incomplete and empty codes must build without complaint; only reading a gap is invalid.
    ASSERT_EQ(table.Build(c.lengths.data(), c.lengths.size()), nullptr) << c.what;
    std::vector<uint8_t> bytes(24, 0xFF);
    bytes[0] = c.firstByte;
    // Lengths {1, 12} give the codes 0 and 100000000000, so the second byte must start with zeros.
    // Left at 0xFF, the bits would land in the gap.
    if (c.firstByte == 0x80) bytes[1] = 0x00;  // a 1 then zeros: the 12-bit code
    BitInput in;
    in.Reset(bytes.data(), 8);
    EXPECT_EQ(table.Decode(in), c.expected) << c.what;
  }
}

TEST(HuffmanTable, RefusesImpossibleLengths) {
  const struct {
    std::vector<uint8_t> lengths;
    const char* reason;
  } cases[] = {
      {{1, 1, 1}, "code lengths over-subscribe the code space"},
      {{2, 2, 2, 2, 3}, "code lengths over-subscribe the code space"},  // by one deep code
      {{1, 16}, "code length above 15"},
      {std::vector<uint8_t>(HuffmanTable::kMaxSymbols + 1, 9), "more symbols than a prefix code holds"},
  };
  for (const auto& [lengths, reason] : cases) {
    HuffmanTable table(10);
    const char* why = table.Build(lengths.data(), lengths.size());
    ASSERT_NE(why, nullptr);
    EXPECT_STREQ(why, reason);
    std::vector<uint8_t> bytes(24, 0);
    BitInput in;
    in.Reset(bytes.data(), 8);
    // A refused Build must leave a table that decodes nothing, even for zero bits, where a
    // canonical code has its first symbol.
    EXPECT_EQ(table.Decode(in), HuffmanTable::kInvalid);
  }
}

}  // namespace
}  // namespace unrar
