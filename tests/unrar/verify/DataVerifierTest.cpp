// The checks every extracted byte goes through.
#include <gtest/gtest.h>

#include <string>

#include "verify/DataChecks.h"
#include "verify/Blake2sp.h"
#include "verify/Crc32.h"
#include "verify/DataVerifier.h"

namespace unrar {
namespace {

// Sets the size and CRC32 and leaves the BLAKE2sp fields at their defaults.
DataChecks Declared(uint64_t size, uint32_t crc) {
  DataChecks h;
  h.size = size;
  h.hasCrc32 = true;
  h.crc32 = crc;
  return h;
}

TEST(DataVerifier, AcceptsTheDeclaredBytesInAnyPieces) {
  DataVerifier v(Declared(6, 0x363A3020));  // "hello\n"
  EXPECT_TRUE(v.Add("hel", 3));
  // An empty piece must be accepted and change nothing: 3 + 0 + 3 makes the declared 6.
  EXPECT_TRUE(v.Add("", 0));
  EXPECT_TRUE(v.Add("lo\n", 3));
  EXPECT_TRUE(v.Matches());
}

TEST(DataVerifier, RejectsAnyChangedByte) {
  DataVerifier v(Declared(6, 0x363A3020));
  // One letter differs in case, so the size holds and the CRC32 alone has to give the mismatch.
  EXPECT_TRUE(v.Add("hellO\n", 6));
  EXPECT_TRUE(v.SizeMatches());
  EXPECT_FALSE(v.Matches());
}

TEST(DataVerifier, RejectsShortAndOverlongData) {
  DataVerifier shortData(Declared(6, 0x363A3020));
  // Too little data is no error while adding, as more could follow; Matches is what reports it.
  EXPECT_TRUE(shortData.Add("hello", 5));
  EXPECT_FALSE(shortData.Matches());

  DataVerifier longData(Declared(6, 0x363A3020));
  EXPECT_TRUE(longData.Add("hello", 5));
  EXPECT_FALSE(longData.Add("\n!", 2));  // crosses the declared end: not taken in
  // 5 + 2 would be 7 of 6 bytes. The piece is refused whole, so even the newline that would have
  // fit is not counted.
  EXPECT_EQ(longData.Count(), 5u);
}

TEST(DataVerifier, WithoutARecordedHashOnlyTheSizeCounts) {
  DataChecks h;
  h.size = 3;
  // No hash flag is set here, so three bytes of any content would match.
  DataVerifier v(h);
  EXPECT_TRUE(v.Add("abc", 3));
  EXPECT_TRUE(v.Matches());
}

TEST(DataVerifier, Blake2spIsComparedWhereRecorded) {
  DataChecks h;
  h.size = 3;
  h.hasBlake2sp = true;  // all-zero expected hash: no data hashes to that
  DataVerifier v(h);
  EXPECT_TRUE(v.Add("abc", 3));
  EXPECT_TRUE(v.SizeMatches());
  EXPECT_FALSE(v.Matches());
}

// An entry may store both checksums; a wrong one fails it whichever is right.
TEST(DataVerifier, EveryStoredChecksumMustHold) {
  Blake2sp blake;
  blake.Update(reinterpret_cast<const uint8_t*>("abc"), 3);
  const uint32_t crc = Crc32::Update(0, "abc", 3);
  const struct {
    const char* what;
    bool crcRight, blakeRight, matches;
  } cases[] = {
      {"both right", true, true, true},
      {"CRC32 wrong, BLAKE2sp right", false, true, false},
      {"CRC32 right, BLAKE2sp wrong", true, false, false},
  };
  for (const auto& c : cases) {
    // Flipping one bit is enough to make the stored CRC32 wrong for certain.
    DataChecks h = Declared(3, c.crcRight ? crc : crc ^ 1);
    h.hasBlake2sp = true;
    // Digest is called once per case on the same hash, which relies on it not ending or changing
    // that hash.
    h.blake2sp = blake.Digest();
    if (!c.blakeRight) h.blake2sp[7] ^= 0x10;
    DataVerifier v(h);
    EXPECT_TRUE(v.Add("abc", 3));
    EXPECT_EQ(v.Matches(), c.matches) << c.what;
  }
}

}  // namespace
}  // namespace unrar
