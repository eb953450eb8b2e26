// The writer reproduces the format notes' worked examples byte for byte, and
// its checksum shortcuts agree with the plain computations.
#include <gtest/gtest.h>

#include <zlib.h>

#include "Checksum.h"
#include "CompactName.h"
#include "HeaderWalk.h"
#include "RarWriter.h"
#include "TempDir.h"

namespace rarwriter_test {
namespace {

using rarwriter::ArchiveOptions;
using rarwriter::Entry;
using rarwriter::Format;

struct Golden {
  const char* label;
  Format format;
  std::vector<Entry> entries;
  size_t offset;    // where the expected bytes start
  std::string hex;  // expected bytes; for whole-file cases also the file's length
  bool wholeFile;
};

// Appends the tail as the hex of its characters, so a name can stay readable in the table:
// "big.bin" becomes 6269672e62696e.
std::string Str(const char* hex, const char* tail = "") {
  return std::string(hex) + Hex(tail);
}

class GoldenBytes : public testing::TestWithParam<Golden> {};

TEST_P(GoldenBytes, MatchTheFormatNotes) {
  const Golden& g = GetParam();
  test_support::TempDir dir;
  ArchiveOptions options;
  options.format = g.format;
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(dir / "a.rar", options, g.entries, &error)) << error;
  const std::string expected = Unhex(g.hex);
  // Whole-file cases ask for one byte more than expected, so an archive that runs on too long no
  // longer compares equal. The limit also keeps the 5 GiB cases from being read in full.
  const std::string bytes = ReadFile(dir / "a.rar", g.offset + expected.size() + (g.wholeFile ? 1 : 0));
  if (g.wholeFile) {
    EXPECT_EQ(Hex(bytes), Hex(expected));
  } else {
    // Must come before substr, which throws when the offset lies past the end and quietly returns
    // less when the file is cut short.
    ASSERT_GE(bytes.size(), g.offset + expected.size());
    EXPECT_EQ(Hex(bytes.substr(g.offset, expected.size())), Hex(expected));
  }
}

// Too large for 32 bits: 0x140000000. The RAR4 case therefore splits it into a low half 00000040
// and a high half 01000000, both little-endian, while the RAR5 case holds it in one
// variable-length number, 8080808014, which is 0x14 << 28.
const uint64_t k5GiB = 5ull << 30;

// The offsets skip what the empty-archive cases already check in full: 8 signature bytes and an
// 8-byte main header make 16 for RAR5, 7 and 13 make 20 for RAR4. Labels become part of the test
// names, so each must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Writer, GoldenBytes,
    testing::Values(
        Golden{"rar5_hello", Format::Rar5, {Entry::File("a.txt", "hello\n")}, 0,
               "52617221 1a070100 c51a3332 03010000 b8b8f936 18020206 0606a483 0200f153"
               "65 20303a36 0001 05 612e747874 68656c6c6f0a 19b23a35 03050000",
               true},
        Golden{"rar4_hello", Format::Rar4, {Entry::File("a.txt", "hello\n")}, 0,
               "526172211a0700 cf90730000 0d00000000000000 5dd6 74 0080 2500 06000000 06000000"
               "03 20303a36 aab16e57 14 30 0500 a4810000 612e747874 68656c6c6f0a c43d7b00400700",
               true},
        Golden{"rar5_empty_archive", Format::Rar5, {}, 0,
               "526172211a070100 c51a3332 03010000 19b23a35 03050000", true},
        Golden{"rar4_empty_archive", Format::Rar4, {}, 0,
               "526172211a0700 cf907300000d00000000000000 c43d7b00400700", true},
        Golden{"rar5_directory", Format::Rar5, {Entry::Directory("dir")}, 16,
               "acfd9cab 12 02 02 00 03 00 ed8301 00f15365 00 01 03 646972", false},
        Golden{"rar4_directory", Format::Rar4, {Entry::Directory("dir")}, 20,
               "2621 74 e080 2300 00000000 00000000 03 00000000 aab16e57 14 30 0300 ed410000 646972",
               false},
        Golden{"rar4_nested_name_uses_backslash", Format::Rar4,
               {Entry::File("dir/sub/b.txt", "nested\n")}, 20,
               Str("5f0c 74 0080 2d00 07000000 07000000 03 8d95abeb aab16e57 14 30 0d00 a4810000",
                   "dir\\sub\\b.txt"),
               false},
        Golden{"rar5_5GiB_sparse_entry", Format::Rar5, {Entry::Zeros("big.bin", k5GiB)}, 16,
               Str("f2d49dc9 22 02 02 8080808014 06 8080808014 a48302 00f15365 c3383819 00 01 07",
                   "big.bin"),
               false},
        Golden{"rar4_5GiB_sparse_entry", Format::Rar4, {Entry::Zeros("big.bin", k5GiB)}, 20,
               Str("a856 74 0081 2f00 00000040 00000040 03 c3383819 aab16e57 14 30 0700 a4810000"
                   "01000000 01000000",
                   "big.bin"),
               false}),
    [](const testing::TestParamInfo<Golden>& info) { return std::string(info.param.label); });

// Small sizes are compared with a checksum over a real buffer, including none, one, and a length
// that is no power of two. For 5 GiB a constant stands in for the buffer; the same value appears
// as c3383819, low byte first, in the sparse golden cases.
TEST(Checksum, CrcOfZerosMatchesZlibOnRealZeros) {
  for (uint64_t n : {0ull, 1ull, 7ull, 4096ull, (1ull << 20) + 3}) {
    const std::string zeros(n, '\0');
    EXPECT_EQ(rarwriter::Crc32OfZeros(n), rarwriter::Crc32(zeros)) << n;
  }
  EXPECT_EQ(rarwriter::Crc32OfZeros(5ull << 30), 0x193838C3u);  // from the format notes
}

TEST(CompactName, EncodesEveryOpAndRejectsBadUtf8) {
  // After the ASCII bytes come a zero, the shared high byte, and a byte of ops packed two bits
  // each from the top: e5 is 11 10 01 01, so ops 3, 2, 1, 1. A run stores its length less two, so
  // 01 covers three units. In 84 the low bits give six units and the top bit announces the
  // correction byte 80.
  struct Case {
    const char* utf8;
    const char* hex;
  } cases[] = {
      // U+0061 U+0062 U+00E9: a plain run (op 3); U+8868: op 2; U+3060 U+3088: op 1 (high 0x30).
      // Ascii bytes: units below 0x100 as they are, others low byte | 0x80.
      {"ab\xc3\xa9\xe8\xa1\xa8\xe3\x81\xa0\xe3\x82\x88",
       "6162e9e8e088" "00" "30" "e5" "01" "6888" "60" "88"},
      // Cyrillic: one op-3 run of 6 with high byte 0x04 and correction 0x80 (0x9F + 0x80 = 0x1F).
      {"\xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82", "9fc0b8b2b5c2" "00" "04" "c0" "84" "80"},
      // A lone unit with high byte 0: op 0.
      {"\xc2\xa0", "a0" "00" "00" "00" "a0"},
  };
  for (const Case& c : cases) {
    const auto encoded = rarwriter::EncodeCompactName(c.utf8);
    // Stops here on failure, because the next line dereferences the result.
    ASSERT_TRUE(encoded) << c.utf8;
    EXPECT_EQ(Hex(*encoded), c.hex) << c.utf8;
  }
  // The byte ff occurs nowhere in valid UTF-8. The second input stops after two bytes of a
  // three-byte sequence.
  EXPECT_FALSE(rarwriter::EncodeCompactName("bad\xff"));
  EXPECT_FALSE(rarwriter::EncodeCompactName("cut\xe8\xa1"));
}

}  // namespace
}  // namespace rarwriter_test
