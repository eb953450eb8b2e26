// Archives written by the library read back through libarchive with the same
// names, types, link targets and bytes: trees, Unicode names (every RAR4
// name encoding), empty files, links, BLAKE2sp, volume sets and sparse entries.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <blake2.h>

#include <filesystem>

#include "Checksum.h"
#include "HeaderWalk.h"
#include "LibarchiveRead.h"
#include "RarWriter.h"
#include "TempDir.h"

namespace rarwriter_test {
namespace {

using rarwriter::ArchiveOptions;
using rarwriter::Entry;
using rarwriter::Format;
using rarwriter::VolumeNaming;

// Since 7 is odd, the pattern runs through all 256 byte values before it repeats. The salt shifts
// the start: with salt 3 the bytes begin 3, 10, 17, so entries with different salts can't be
// mistaken for each other.
std::string Binary(size_t n, unsigned salt = 0) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + salt) & 0xFF);
  return s;
}

// Works on its own copy and returns it, so an entry can be adjusted in place inside an initializer
// list.
Entry With(Entry e, const std::function<void(Entry&)>& change) {
  change(e);
  return e;
}

// What libarchive must report for one written entry.
struct Expect {
  std::string name;
  char type;  // 'f' file, 'd' directory, 'l' symlink, 'h' hard link
  // File bytes for 'f', the link target for 'l' and 'h', and not looked at for 'd'.
  std::string dataOrTarget;
};

// Must stay in step with TreeExpected: ExpectEntries pairs the two lists by position, so an entry
// added or moved here needs the same change there.
std::vector<Entry> TreeEntries(Format format) {
  std::vector<Entry> e{
      Entry::Directory("docs"),
      Entry::File("docs/readme.txt", "read me\n"),
      Entry::File("docs/deep/er/x.bin", Binary(300)),
      Entry::File("empty", ""),
      Entry::File("caf\xc3\xa9/\xe8\xa1\xa8\xe3\x81\xa0\xe3\x82\x88.txt", "unicode\n"),
      Entry::Symlink("link", "docs/readme.txt"),
      With(Entry::File("win.txt", "windows host\n"), [](Entry& x) { x.host = rarwriter::Host::Windows; }),
  };
  if (format == Format::Rar4) {
    // The name mixes two-byte and three-byte UTF-8 sequences with a long ASCII run, so the compact
    // encoding has to handle several kinds of character in one name.
    e.push_back(With(Entry::File("compact-\xc3\xa9\xe8\xa1\xa8 \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 long ascii tail.txt", "c"),
                     [](Entry& x) { x.nameEncoding = rarwriter::NameEncoding::Compact; }));
  } else {
    // The target is an entry already written earlier in this list.
    e.push_back(Entry::HardLink("hard", "docs/readme.txt"));
    e.push_back(With(Entry::File("hashed.bin", Binary(1000, 3)),
                     [](Entry& x) { x.hash = rarwriter::HashKind::Blake2sp; }));
  }
  return e;
}

std::vector<Expect> TreeExpected(Format format) {
  std::vector<Expect> x{
      {"docs", 'd', ""},
      {"docs/readme.txt", 'f', "read me\n"},
      {"docs/deep/er/x.bin", 'f', Binary(300)},
      {"empty", 'f', ""},
      {"caf\xc3\xa9/\xe8\xa1\xa8\xe3\x81\xa0\xe3\x82\x88.txt", 'f', "unicode\n"},
      {"link", 'l', "docs/readme.txt"},
      {"win.txt", 'f', "windows host\n"},
  };
  if (format == Format::Rar4) {
    x.push_back({"compact-\xc3\xa9\xe8\xa1\xa8 \xd0\x9f\xd1\x80\xd0\xb8\xd0\xb2\xd0\xb5\xd1\x82 long ascii tail.txt", 'f', "c"});
  } else {
    x.push_back({"hard", 'h', "docs/readme.txt"});
    x.push_back({"hashed.bin", 'f', Binary(1000, 3)});
  }
  return x;
}

void ExpectEntries(const ReadResult& read, const std::vector<Expect>& expected) {
  EXPECT_EQ(read.error, "");
  // Guards the indexing below. A failed ASSERT leaves only this helper, and the calling test
  // carries on.
  ASSERT_EQ(read.entries.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const ReadEntry& got = read.entries[i];
    const Expect& want = expected[i];
    SCOPED_TRACE(want.name);
    EXPECT_EQ(got.name, want.name);
    switch (want.type) {
      case 'd': EXPECT_TRUE(S_ISDIR(got.mode)); break;
      case 'l': EXPECT_TRUE(S_ISLNK(got.mode)); EXPECT_EQ(got.symlink, want.dataOrTarget); break;
      // A hard link is recognized by its target alone; its mode is not checked.
      case 'h': EXPECT_EQ(got.hardlink, want.dataOrTarget); break;
      default:
        EXPECT_TRUE(S_ISREG(got.mode));
        EXPECT_EQ(got.size, static_cast<int64_t>(want.dataOrTarget.size()));
        EXPECT_TRUE(got.data == want.dataOrTarget) << "data differs: " << got.data.size() << " bytes read";
    }
  }
}

class RoundTrip : public testing::TestWithParam<Format> {};

TEST_P(RoundTrip, TreeReadsBackThroughLibarchive) {
  test_support::TempDir dir;
  ArchiveOptions options;
  options.format = GetParam();
  std::string error;
  ASSERT_TRUE(rarwriter::WriteArchive(dir / "t.rar", options, TreeEntries(GetParam()), &error)) << error;
  ExpectEntries(ReadWithLibarchive({dir / "t.rar"}), TreeExpected(GetParam()));
}

TEST_P(RoundTrip, SparseFiveGiBEntryListsWithItsSizeAndTakesNoSpace) {
  test_support::TempDir dir;
  ArchiveOptions options;
  options.format = GetParam();
  ASSERT_TRUE(rarwriter::WriteArchive(dir / "big.rar", options,
                                      {Entry::Zeros("big.bin", 5ull << 30), Entry::File("after", "x")}));
  // Headers only: reading the data would append 5 GiB of zeros to a string in memory.
  const ReadResult read = ReadWithLibarchive({dir / "big.rar"}, false);
  EXPECT_EQ(read.error, "");
  ASSERT_EQ(read.entries.size(), 2u);
  EXPECT_EQ(read.entries[0].size, int64_t{5} << 30);
  // Finding this entry shows that the reader skipped exactly 5 GiB and landed on the next header.
  EXPECT_EQ(read.entries[1].name, "after");
  struct stat st {};
  ASSERT_EQ(stat((dir / "big.rar").c_str(), &st), 0);
  // The file's length must exceed 5 GiB, because headers and the second entry come on top of the
  // zeros.
  EXPECT_GT(st.st_size, int64_t{5} << 30);
  // st_blocks counts units of 512 bytes, so less than 1 MiB may be allocated on disk. That holds
  // only if the zeros are left as a hole, which needs a file system with sparse files.
  EXPECT_LT(st.st_blocks * 512, 1 << 20);
}

INSTANTIATE_TEST_SUITE_P(Writer, RoundTrip, testing::Values(Format::Rar4, Format::Rar5),
                         [](const auto& info) { return info.param == Format::Rar4 ? "rar4" : "rar5"; });

struct VolumeCase {
  const char* label;
  Format format;
  VolumeNaming naming;
  int digits;
  // Only this many names are compared, so the list may be shorter than the set but must not exceed
  // the 5 volumes the test asserts.
  std::vector<std::string> firstNames;  // the first volume file names expected
};

class Volumes : public testing::TestWithParam<VolumeCase> {};

TEST_P(Volumes, SplitWithinTheSizeAndReadBackAsOneSet) {
  const VolumeCase& c = GetParam();
  test_support::TempDir dir;
  ArchiveOptions options;
  options.format = c.format;
  options.naming = c.naming;
  options.partDigits = c.digits;
  // libarchive 3.6.2 stops at a RAR4 volume end that no split entry crosses, and
  // fails on a last RAR5 volume of under ~512 bytes: these sizes avoid both.
  options.volumeSize = 4096;
  // The sizes add up to 30100 bytes; stored, they need at least 8 volumes of 4096. "d/one" alone,
  // at 10000 bytes, spans three or more, which the flag checks below rely on.
  const std::vector<Entry> entries{Entry::Directory("d"), Entry::File("d/one", Binary(10000, 1)),
                                   Entry::File("two", Binary(3000, 2)), Entry::File("three", Binary(15100, 3)),
                                   Entry::File("tail", Binary(2000, 4))};
  rarwriter::RarWriter writer;
  ASSERT_TRUE(writer.Open(dir / "set.rar", options)) << writer.Error();
  for (const Entry& e : entries) ASSERT_TRUE(writer.Add(e)) << writer.Error();
  ASSERT_TRUE(writer.Close()) << writer.Error();

  const std::vector<std::string>& paths = writer.VolumePaths();
  ASSERT_GE(paths.size(), 5u);
  for (size_t i = 0; i < c.firstNames.size(); ++i)
    EXPECT_EQ(std::filesystem::path(paths[i]).filename(), c.firstNames[i]);
  // The limit covers the whole file, headers included, and not just the entry data.
  for (const std::string& p : paths) EXPECT_LE(std::filesystem::file_size(p), 4096u) << p;

  ExpectEntries(ReadWithLibarchive(paths), {{"d", 'd', ""},
                                            {"d/one", 'f', Binary(10000, 1)},
                                            {"two", 'f', Binary(3000, 2)},
                                            {"three", 'f', Binary(15100, 3)},
                                            {"tail", 'f', Binary(2000, 4)}});

  // Flags: main header marks volumes, the first file part continues, the
  // next volume's first block continues it; only the last volume ends the set.
  const bool rar5 = c.format == Format::Rar5;
  const std::string first = ReadFile(paths[0]), second = ReadFile(paths[1]), last = ReadFile(paths.back());
  const auto b1 = rar5 ? WalkRar5(first) : WalkRar4(first);
  const auto b2 = rar5 ? WalkRar5(second) : WalkRar4(second);
  const auto bn = rar5 ? WalkRar5(last) : WalkRar4(last);
  // Four blocks: main header, directory "d", the first part of "d/one" and the end block. This is
  // why b1[2] is the split file below.
  ASSERT_GE(b1.size(), 4u);
  // Here the directory is absent, so the continued part of "d/one" sits at index 1, between main
  // header and end block.
  ASSERT_GE(b2.size(), 3u);
  if (rar5) {
    EXPECT_EQ(b1[0].archiveFlags, 0x0001u);
    // Bit 0x0002 says that a volume number field is present. The first volume leaves it out, and
    // numbering starts at 0, so the second volume carries 1.
    EXPECT_EQ(b2[0].archiveFlags, 0x0003u);
    EXPECT_EQ(b2[0].volumeNumber, 1u);
    // The mask takes in both continuation bits, so this also proves that the first part is not
    // marked as continued from an earlier volume.
    EXPECT_EQ(b1[2].flags & 0x0018, 0x0010u);  // d/one: continues in next
    EXPECT_EQ(b2[1].flags & 0x0008, 0x0008u);  // ... from previous
    EXPECT_EQ(b1.back().endFlags, 1u);
    EXPECT_EQ(bn.back().endFlags, 0u);
    // A part that continues in the next volume carries the CRC of its own bytes, so the expected
    // value is taken over just the first b1[2].packed bytes of the entry.
    EXPECT_EQ(b1[2].dataCrc, rarwriter::Crc32(Binary(10000, 1).substr(0, b1[2].packed)));
  } else {
    const uint64_t naming = c.naming == VolumeNaming::Parts ? 0x0010 : 0;
    // 0x0001 marks a volume and 0x0100 the first one. With part naming the first two volumes give
    // 0x0111 and 0x0011, with old naming 0x0101 and 0x0001.
    EXPECT_EQ(b1[0].flags, 0x0101u | naming);
    EXPECT_EQ(b2[0].flags, 0x0001u | naming);
    // Of the two split bits, 0x0002 means continued in the next volume and 0x0001 continued from
    // the previous one; a first part has only the former.
    EXPECT_EQ(b1[2].flags & 0x0003, 0x0002u);
    EXPECT_EQ(b2[1].flags & 0x0001, 0x0001u);
    // The end flags of the first and last volume differ only in bit 0x0001, which says that
    // another volume follows.
    EXPECT_EQ(b1.back().endFlags, 0x400Fu);
    EXPECT_EQ(bn.back().endFlags, 0x400Eu);
    EXPECT_EQ(b1[2].dataCrc, rarwriter::Crc32(Binary(10000, 1).substr(0, b1[2].packed)));
  }
  // Each format records the full size of the entry even in its first part, which holds fewer
  // bytes.
  EXPECT_EQ(b1[2].unpacked, 10000u);
}

INSTANTIATE_TEST_SUITE_P(
    Writer, Volumes,
    testing::Values(VolumeCase{"rar5_parts", Format::Rar5, VolumeNaming::Parts, 1, {"set.part1.rar", "set.part2.rar"}},
                    VolumeCase{"rar5_parts3", Format::Rar5, VolumeNaming::Parts, 3, {"set.part001.rar"}},
                    VolumeCase{"rar4_parts2", Format::Rar4, VolumeNaming::Parts, 2, {"set.part01.rar", "set.part02.rar"}},
                    VolumeCase{"rar4_old", Format::Rar4, VolumeNaming::Old, 1, {"set.rar", "set.r00", "set.r01"}}),
    [](const auto& info) { return std::string(info.param.label); });

TEST(Volumes, SparseEntrySplitsIntoHolesWithPartCrcs) {
  test_support::TempDir dir;
  ArchiveOptions options;
  options.volumeSize = 2ull << 30;
  rarwriter::RarWriter writer;
  ASSERT_TRUE(writer.Open(dir / "z.rar", options));
  ASSERT_TRUE(writer.Add(Entry::Zeros("zeros", 5ull << 30)));
  ASSERT_TRUE(writer.Close()) << writer.Error();
  // 5 GiB in volumes of 2 GiB gives two full ones and a third with the rest, a little over 1 GiB
  // because headers take room in the first two.
  ASSERT_EQ(writer.VolumePaths().size(), 3u);
  uint64_t total = 0;
  for (size_t i = 0; i < 3; ++i) {
    const auto blocks = WalkRar5(ReadFile(writer.VolumePaths()[i], 200));
    ASSERT_GE(blocks.size(), 2u);
    const bool lastPart = i == 2;
    // The earlier parts are checked against the CRC of their own zeros, the last one against a
    // fixed value instead.
    EXPECT_EQ(blocks[1].dataCrc, lastPart ? 0x193838C3u : rarwriter::Crc32OfZeros(blocks[1].packed));
    total += blocks[1].packed;
  }
  // The part sizes must add up exactly, so no byte is lost or counted twice where volumes meet.
  EXPECT_EQ(total, 5ull << 30);
}

TEST(Volumes, Blake2spOfASplitEntryCoversEachPartThenTheWhole) {
  test_support::TempDir dir;
  ArchiveOptions options;
  // 2500 bytes don't fit in one volume of 1500 but do fit in two with their headers, so the entry
  // has one first and one last part.
  options.volumeSize = 1500;
  options.hash = rarwriter::HashKind::Blake2sp;
  rarwriter::RarWriter writer;
  const std::string data = Binary(2500, 9);
  ASSERT_TRUE(writer.Open(dir / "h.rar", options));
  ASSERT_TRUE(writer.Add(Entry::File("f", data)));
  ASSERT_TRUE(writer.Close()) << writer.Error();
  ASSERT_EQ(writer.VolumePaths().size(), 2u);
  auto digest = [](const std::string& bytes) {
    uint8_t d[32];
    // The null key with key length 0 selects the unkeyed hash; 32 is the digest length.
    blake2sp(d, bytes.data(), nullptr, 32, bytes.size(), 0);
    return std::string(reinterpret_cast<char*>(d), 32);
  };
  const auto first = WalkRar5(ReadFile(writer.VolumePaths()[0]));
  const auto second = WalkRar5(ReadFile(writer.VolumePaths()[1]));
  ASSERT_GE(first.size(), 2u);
  ASSERT_GE(second.size(), 2u);
  // Hash record: size 0x22, type 2, BLAKE2sp (0), digest.
  EXPECT_EQ(Hex(first[1].extra), "220200" + Hex(digest(data.substr(0, first[1].packed))));
  // The last part's digest covers all 2500 bytes, not just those in this volume. Size 0x22 is 34:
  // one byte of type, one of hash kind and 32 of digest. Comparing the whole extra area also rules
  // out further records.
  EXPECT_EQ(Hex(second[1].extra), "220200" + Hex(digest(data)));
  ExpectEntries(ReadWithLibarchive(writer.VolumePaths()), {{"f", 'f', data}});
}

}  // namespace
}  // namespace rarwriter_test
