// Every real-archiver fixture: what the module lists (names, sizes, order,
// entry flags), how damaged ones end, and that encrypted headers refuse to open.
#include <gtest/gtest.h>

#include <chrono>

#include "ModuleListing.h"

namespace unrar_test {
namespace {

// Short names keep the table rows below on one line; a row joins them with |, as in X | S.
constexpr unsigned D = RAR_ENTRY_DIRECTORY;
constexpr unsigned L = RAR_ENTRY_SYMLINK;
constexpr unsigned H = RAR_ENTRY_HARDLINK;
constexpr unsigned X = RAR_ENTRY_ENCRYPTED;
constexpr unsigned S = RAR_ENTRY_SOLID;
constexpr unsigned B = RAR_ENTRY_CONTINUED_BEFORE;
// Both special values are negative because 0 is a real expectation: directories and RAR5 links in
// the table must show a packed size of exactly 0.
constexpr int64_t kStored = -2;   // packed size equals the unpacked size
constexpr int64_t kUnknown = -1;  // packed size not checked

// One expected entry. A short row such as {"lowdist-reset.bin", 64} leaves the packed size
// unchecked but still demands that no entry flag is set.
struct Expected {
  // Not owned: it must point to a literal or to a string that lives as long as the tests, such as
  // kHtml.
  const char* name;
  uint64_t unpacked;
  int64_t packed = kUnknown;
  // Compared exactly, unlike the archive flags, so an unexpected extra flag fails the test.
  unsigned flags = 0;
};

struct FixtureCase {
  const char* file;
  std::vector<Expected> entries;
  // A subset check: further flags may be set. The plain RAR5 solid row asks for RAR_ARCHIVE_SOLID
  // and says nothing about RAR_ARCHIVE_RAR5.
  unsigned archiveFlags = 0;  // flags that must be set
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FixtureCase. It makes a failing parameter show as its file name instead of a dump of bytes.
void PrintTo(const FixtureCase& c, std::ostream* os) { *os << c.file; }

// The table stores kHtml.c_str(), so the string must not change or go away while tests run. It is
// defined above the table's use in this file and is therefore initialised before it.
const std::string kHtml = "LibarchiveAddingTest.html";

// Builds the table that CompleteFixture runs through, one test per archive. Rows give the entries
// in the order the module must report them, which need not be sorted or put folders first:
// test_read_format_rar.rar lists testdir/test.txt before testdir.
std::vector<FixtureCase> CompleteFixtures() {
  // In the solid sets listed from their start, the first entry carries no S and the later ones do.
  // Opened at part02, the multiarchive solid set begins with an entry that has both S and B, since
  // its data started in an earlier volume. The recovery-record archive has an empty entry list: it
  // must open, set its flag and end normally without yielding a single entry.
  return {
      {"test_read_format_rar.rar",
       {{"test.txt", 20, kStored}, {"testlink", 8, kStored, L}, {"testdir/test.txt", 20, kStored},
        {"testdir", 0, 0, D}, {"testemptydir", 0, 0, D}}},
      {"test_read_format_rar3_lowdist_reset.rar", {{"lowdist-reset.bin", 64}}},
      {"test_read_format_rar4_encrypted.rar",
       {{"a.txt", 18, kStored}, {"b.txt", 18, kUnknown, X}, {"c.txt", 18, kStored}, {"d.txt", 18, kUnknown, X}}},
      {"test_read_format_rar4_solid_encrypted.rar",
       {{"a.txt", 18, kUnknown, X}, {"b.txt", 18, kUnknown, X | S}, {"c.txt", 18, kUnknown, X | S},
        {"d.txt", 18, kUnknown, X | S}},
       RAR_ARCHIVE_SOLID},
      {"test_read_format_rar5_arm.rar", {{"elf-Linux-ARMv7-ls", 90808}}, RAR_ARCHIVE_RAR5},
      {"test_read_format_rar5_bad_tables.rar", {{"bad_tables.txt", 64}}},
      {"test_read_format_rar5_blake2.rar", {{"cebula.txt", 814}}},
      {"test_read_format_rar5_compressed.rar", {{"test.bin", 1200}}},
      {"test_read_format_rar5_encrypted.rar",
       {{"a.txt", 18, kStored}, {"b.txt", 18, kUnknown, X}, {"c.txt", 18, kStored}, {"d.txt", 18, kUnknown, X}}},
      {"test_read_format_rar5_extra_field_version.rar", {{"bin/2to3;1", 95}, {"bin/2to3", 95}}},
      {"test_read_format_rar5_fileattr.rar",
       {{"readonly.txt", 11, kStored}, {"hidden.txt", 11, kStored}, {"system.txt", 11, kStored},
        {"ro_hidden.txt", 11, kStored}, {"dir_readonly", 0, 0, D}, {"dir_hidden", 0, 0, D},
        {"dir_system", 0, 0, D}, {"dir_rohidden", 0, 0, D}}},
      {"test_read_format_rar5_hardlink.rar", {{"file.txt", 5, kStored}, {"hardlink.txt", 5, 0, H}}},
      {"test_read_format_rar5_invalid_hash_valid_htime_exfld.rar", {{"file.txt", 49, kStored}}},
      {"test_read_format_rar5_loop_bug.rar", {{"a", 196608}}},
      {"test_read_format_rar5_main_block_extra_bytes.rar", {{"helloworld.txt", 29, kStored}}},
      // 356: the distance between the first two entries' data as libarchive reports it.
      {"test_read_format_rar5_multiple_files.rar",
       {{"test1.bin", 4096, 356}, {"test2.bin", 4096}, {"test3.bin", 4096}, {"test4.bin", 4096}}},
      {"test_read_format_rar5_multiple_files_solid.rar",
       {{"test1.bin", 4096}, {"test2.bin", 4096, kUnknown, S}, {"test3.bin", 4096, kUnknown, S},
        {"test4.bin", 4096, kUnknown, S}},
       RAR_ARCHIVE_SOLID | RAR_ARCHIVE_RAR5},
      {"test_read_format_rar5_only_crypt_exfld.rar", {{"file.txt", 46, kStored, X}}},
      {"test_read_format_rar5_owner.rar",
       {{"root.txt", 5, kStored}, {"nobody.txt", 5, kStored}, {"numeric.txt", 5, kStored}}},
      {"test_read_format_rar5_skip_block_extra_bytes.rar", {{"helloworld.txt", 29, kStored}}},
      {"test_read_format_rar5_solid.rar",
       {{"test.bin", 1200}, {"test1.bin", 4096, kUnknown, S}, {"test2.bin", 4096, kUnknown, S},
        {"test3.bin", 4096, kUnknown, S}, {"test4.bin", 4096, kUnknown, S}, {"test5.bin", 4096, kUnknown, S},
        {"test6.bin", 4096, kUnknown, S}},
       RAR_ARCHIVE_SOLID},
      {"test_read_format_rar5_solid_encrypted.rar",
       {{"a.txt", 18, kUnknown, X}, {"b.txt", 18, kUnknown, X | S}, {"c.txt", 18, kUnknown, X | S},
        {"d.txt", 18, kUnknown, X | S}},
       RAR_ARCHIVE_SOLID},
      {"test_read_format_rar5_stored.rar", {{"helloworld.txt", 29, kStored}}},
      {"test_read_format_rar5_stored_manyfiles.rar",
       {{"make_uue.tcl", 405, kStored}, {"cebula.txt", 814, kStored}, {"test.bin", 1200, kStored}}},
      {"test_read_format_rar5_symlink.rar",
       {{"file.txt", 5, kStored}, {"symlink.txt", 8, 0, L}, {"dirlink", 3, 0, L}, {"dir", 0, 0, D}}},
      {"test_read_format_rar5_unicode.rar",
       {{"\U0001F44B\U0001F30E.txt", 13, kStored},
        {"\u24BD\u24D0\u24E1\u24D3 \u24C1\u24D8\u24DD\u24DA.txt", 13, 0, H},
        {"\U0001D4AE\U0001D4CE\U0001D4C2\U0001D4B7\U0001D45C\U0001D4C1\U0001D4BE\U0001D4B8 "
         "\U0001D43F\U0001D4BE\U0001D4C3\U0001D4C0.txt",
         0, 0, L}}},
      {"test_read_format_rar5_unsupported_exfld.rar", {{"file.txt", 48, kStored}}},
      {"test_read_format_rar5_win32.rar",
       {{"testdir", 0, 0, D}, {"test.bin", 1200}, {"test1.bin", 4096}, {"test2.bin", 4096}, {"test3.bin", 4096},
        {"test4.bin", 4096}, {"test5.bin", 4096}, {"test6.bin", 4096}}},
      {"test_read_format_rar5_zip_in_rar.rar",
       {{"payload/inner.zip", 165, kStored}, {"payload/real_after.txt", 21, kStored}, {"payload", 0, 0, D}}},
      {"test_read_format_rar_binary_data.rar",
       {{"random_data.bin", 1048576}, {"LibarchiveAddingTest.odt", 32618}}},
      {"test_read_format_rar_compress_best.rar",
       {{kHtml.c_str(), 20111}, {"testlink", 25, kStored, L}, {"testdir/test.txt", 20},
        {"testdir/LibarchiveAddingTest.html", 20111}, {"testdir", 0, 0, D}, {"testemptydir", 0, 0, D}}},
      // 7091: the distance between the first two entries' data as libarchive reports it.
      {"test_read_format_rar_compress_normal.rar",
       {{kHtml.c_str(), 20111, 7091}, {"testlink", 25, kStored, L}, {"testdir/test.txt", 20},
        {"testdir/LibarchiveAddingTest.html", 20111}, {"testdir", 0, 0, D}, {"testemptydir", 0, 0, D}}},
      {"test_read_format_rar_encryption_data.rar", {{"foo.txt", 16, kUnknown, X}, {"bar.txt", 16, kUnknown, X}}},
      {"test_read_format_rar_encryption_partially.rar", {{"foo.txt", 16, kUnknown, X}, {"bar.txt", 16}}},
      {"test_read_format_rar_filter.rar", {{"bsdcat.exe", 204288}}},
      {"test_read_format_rar_multi_lzss_blocks.rar", {{"multi_lzss_blocks_test.txt", 20131111}}},
      {"test_read_format_rar_newsub_rr_over_1m.rar", {}, RAR_ARCHIVE_RECOVERY},
      {"test_read_format_rar_noeof.rar", {{"test.txt", 20, kStored}}},
      {"test_read_format_rar_ppmd_lzss_conversion.rar", {{"ppmd_lzss_conversion_test.txt", 241647978}}},
      {"test_read_format_rar_subblock.rar", {{"test.txt", 20, kStored}}, RAR_ARCHIVE_COMMENT},
      {"test_read_format_rar_unbound_staticdata.rar", {{"poc_b76.txt", 4}}},
      {"test_read_format_rar_unicode.rar",
       {{"\u8868\u3060\u3088/\u65B0\u3057\u3044\u30D5\u30A9\u30EB\u30C0/"
         "\u65B0\u898F\u30C6\u30AD\u30B9\u30C8 \u30C9\u30AD\u30E5\u30E1\u30F3\u30C8.txt",
         0, 0},
        {"\u8868\u3060\u3088/\u6F22\u5B57\u9577\u3044\u30D5\u30A1\u30A4\u30EB\u540Dlong-filename-in-"
         "\u6F22\u5B57.txt",
         5, kStored},
        {"\u8868\u3060\u3088/\u65B0\u3057\u3044\u30D5\u30A9\u30EB\u30C0", 0, 0, D},
        {"\u8868\u3060\u3088", 0, 0, D},
        {"\u8868\u3060\u3088/\u30D5\u30A1\u30A4\u30EB", 54, kStored, L},
        {"abcdefghijklmnopqrs\u30C6\u30B9\u30C8.txt", 16}}},
      {"test_read_format_rar_windows.rar",
       {{"testdir/test.txt", 16, kStored}, {"test.txt", 16, kStored}, {"testshortcut.lnk", 441, kStored},
        {"testdir", 0, 0, D}, {"testemptydir", 0, 0, D}}},

      // Volume sets opened at their first volume list the whole set; split
      // stored entries show the sum of their parts as packed size.
      {"test_rar_multivolume_multiple_files.part1.rar",
       {{"LibarchiveAddingTest2.html", 20111, kStored}, {kHtml.c_str(), 20111, kStored}},
       RAR_ARCHIVE_VOLUME},
      {"test_rar_multivolume_single_file.part1.rar", {{kHtml.c_str(), 20111, kStored}}, RAR_ARCHIVE_VOLUME},
      {"test_rar_multivolume_uncompressed_files.part01.rar",
       {{"testdir/LibarchiveAddingTest2.html", 20111, kStored},
        {"testdir/testsubdir/LibarchiveAddingTest2.html", 20111, kStored},
        {"LibarchiveAddingTest2.html", 20111, kStored},
        {"testdir/LibarchiveAddingTest.html", 20111, kStored},
        {"testdir/testsubdir/LibarchiveAddingTest.html", 20111, kStored},
        {kHtml.c_str(), 20111, kStored},
        {"testdir/testsymlink5", 36, kStored, L},
        {"testdir/testsymlink6", 37, kStored, L},
        {"testsymlink", 33, kStored, L},
        {"testsymlink2", 34, kStored, L},
        {"testsymlink3", 44, kStored, L},
        {"testsymlink4", 45, kStored, L},
        {"testdir/testemptysubdir", 0, 0, D},
        {"testdir/testsubdir", 0, 0, D},
        {"testdir", 0, 0, D},
        {"testemptydir", 0, 0, D}},
       RAR_ARCHIVE_VOLUME},
      {"test_read_format_rar_multivolume.part0001.rar",
       {{"ppmd_lzss_conversion_test.txt", 241647978}, {kHtml.c_str(), 20111}, {"testlink", 25, kStored, L},
        {"testdir/test.txt", 20}, {"testdir/LibarchiveAddingTest.html", 20111}, {"testdir", 0, 0, D},
        {"testemptydir", 0, 0, D}},
       RAR_ARCHIVE_VOLUME},
      {"test_read_format_rar5_multiarchive.part01.rar",
       {{"home/antek/temp/build/unrar5/libarchive/bin/bsdcat_test", 144608},
        {"home/antek/temp/build/unrar5/libarchive/bin/bsdtar_test", 365672}},
       RAR_ARCHIVE_VOLUME | RAR_ARCHIVE_RAR5},
      {"test_read_format_rar5_multiarchive_solid.part01.rar",
       {{"cebula.txt", 814}, {"test.bin", 1200, kUnknown, S}, {"test1.bin", 4096, kUnknown, S},
        {"test2.bin", 4096, kUnknown, S}, {"test3.bin", 4096, kUnknown, S}, {"test4.bin", 4096, kUnknown, S},
        {"test5.bin", 4096, kUnknown, S}, {"test6.bin", 4096, kUnknown, S},
        {"elf-Linux-ARMv7-ls", 90808, kUnknown, S}},
       RAR_ARCHIVE_VOLUME | RAR_ARCHIVE_SOLID},
      // Opening a later volume starts there: the entry begun earlier is marked.
      {"test_rar_multivolume_multiple_files.part3.rar",
       {{"LibarchiveAddingTest2.html", 20111, kUnknown, B}, {kHtml.c_str(), 20111, kStored}},
       RAR_ARCHIVE_VOLUME},
      {"test_read_format_rar5_multiarchive_solid.part02.rar", {{"elf-Linux-ARMv7-ls", 90808, kUnknown, S | B}}},
  };
}

// Adds nothing to the GoogleTest base class; it only ties the tests below to the FixtureCase
// parameter type.
class CompleteFixture : public testing::TestWithParam<FixtureCase> {};

// Walks the whole archive through ListWithModule with its default cap, then compares the archive
// flags, the end of the walk and the entries field by field.
TEST_P(CompleteFixture, ListsEveryEntryInOrder) {
  const FixtureCase& c = GetParam();
  TAMBLO_REQUIRE_FIXTURE(Fixture(c.file));
  Listing listing = ListWithModule(Fixture(c.file));
  // Stops here on a failed open, because the listing would then be empty and the later checks
  // would only add noise.
  ASSERT_EQ(listing.openResult, 0u);
  // Masks with the wanted flags before comparing. A row that names none has a mask of 0, so 0 == 0
  // holds whatever the archive reports.
  EXPECT_EQ(listing.archiveFlags & c.archiveFlags, c.archiveFlags);
  // Separates a normal end from the other ways ListWithModule can stop: a read error, -1 at the
  // cap, or 1000 plus the code of a failed skip.
  EXPECT_EQ(listing.endResult, RAR_END_OF_ARCHIVE);
  // Must be an ASSERT: the loop indexes listing.entries by the expected count and would run past
  // its end if fewer entries came back.
  ASSERT_EQ(listing.entries.size(), c.entries.size());
  for (size_t i = 0; i < c.entries.size(); ++i) {
    const Expected& want = c.entries[i];
    const ListedEntry& got = listing.entries[i];
    // Puts the entry's name into the failure messages of this iteration, which otherwise would
    // show only the differing values.
    SCOPED_TRACE(want.name);
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.unpacked, want.unpacked);
    // For {"test.txt", 20, kStored} the packed size must be 20 as well. kUnknown, being -1,
    // matches neither branch and is left unchecked.
    if (want.packed == kStored) {
      EXPECT_EQ(got.packed, want.unpacked);
    } else if (want.packed >= 0) {
      // The cast loses nothing, as the branch admits only values from 0 up. It covers the zero of
      // directories and literal sizes such as 7091.
      EXPECT_EQ(got.packed, static_cast<uint64_t>(want.packed));
    }
    // Exact equality also catches a flag that should be absent, for example X on a.txt in the
    // partly encrypted archives, where only b.txt and d.txt carry it.
    EXPECT_EQ(got.flags, want.flags);
  }
}

// No name generator is given, so GoogleTest numbers the tests by row. Inserting a row shifts the
// numbers after it; the file name printed by PrintTo is the steadier way to recognise a case.
INSTANTIATE_TEST_SUITE_P(RealArchives, CompleteFixture, testing::ValuesIn(CompleteFixtures()));

// Covers archives whose headers are themselves encrypted. This differs from the encrypted rows in
// the table above, where names and sizes can be listed and only the entries are marked with X.
TEST(FixtureListing, EncryptedHeadersRefuseToOpen) {
  for (const char* file :
       {"test_read_format_rar4_encrypted_filenames.rar", "test_read_format_rar4_solid_encrypted_filenames.rar",
        "test_read_format_rar5_encrypted_filenames.rar", "test_read_format_rar5_solid_encrypted_filenames.rar",
        "test_read_format_rar_encryption_header.rar"}) {
    SCOPED_TRACE(file);
    TAMBLO_REQUIRE_FIXTURE(Fixture(file));
    Listing listing = ListWithModule(Fixture(file));
    // No handle comes back here, so the result is taken from the open record. The cast matches the
    // unsigned type of openResult.
    EXPECT_EQ(listing.openResult, static_cast<unsigned>(RAR_MISSING_PASSWORD));
    // The flags must be filled in even though the open fails. ListWithModule copies them before it
    // looks at the handle, which is what makes this check possible.
    EXPECT_TRUE(listing.archiveFlags & RAR_ARCHIVE_ENC_HEADERS);
  }
}

TEST(FixtureListing, SplitEntryShowsPartsAndLastChecksum) {
  // Opened at each volume, the entry split over all three volumes shrinks by the parts left behind,
  // while the checksum (of the whole file, from the last part) stays.
  uint64_t previous = UINT64_MAX;
  // The order matters, since each packed size is compared with the one before. Opened at part1 the
  // entry shows the sum of its parts, 20111 as in the table; part2 leaves out the first part and
  // part3 the first two. The starting value UINT64_MAX lets the first comparison pass.
  for (const char* part : {"part1", "part2", "part3"}) {
    // The explicit std::string is needed because two character pointers cannot be joined with +.
    const std::string path = Fixture(std::string("test_rar_multivolume_single_file.") + part + ".rar");
    TAMBLO_REQUIRE_FIXTURE(path);
    Listing listing = ListWithModule(path);
    // Guards the entries[0] accesses below: an empty listing must stop the test before they run.
    ASSERT_EQ(listing.entries.size(), 1u);
    EXPECT_LT(listing.entries[0].packed, previous);
    // The same value is expected from all three starting volumes, so a checksum taken from a part
    // that is not the last shows up here.
    EXPECT_EQ(listing.entries[0].crc, 0x5e05a663u);
    previous = listing.entries[0].packed;
  }
}

// Damaged and fuzzed archives: the walk must end by itself, with an error
// where the damage lies in the headers, and keep what came before it.
struct DamagedCase {
  // A fixture name, printed for failures and passed to Fixture() to get the path.
  const char* file;
  // An exact count, not a minimum: listing one entry too many, such as the damaged one itself,
  // fails as well. It must be 0 where the archive does not open.
  size_t entriesBefore;  // entries listed before the damage
};

class DamagedFixture : public testing::TestWithParam<DamagedCase> {};

void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.file; }

// A row does not say whether the damage stops the open or the walk. With 0 entries expected either
// outcome is accepted; with 1 the archive has to open, yield that entry and then fail.
TEST_P(DamagedFixture, EndsWithAnErrorAndKeepsEarlierEntries) {
  const DamagedCase& c = GetParam();
  TAMBLO_REQUIRE_FIXTURE(Fixture(c.file));
  // A steady clock is not moved by changes to the system time, so the measured span cannot jump.
  auto start = std::chrono::steady_clock::now();
  // The cap of 1000 lies far above the 0 or 1 entries expected here, yet ends a walk that keeps
  // producing entries.
  Listing listing = ListWithModule(Fixture(c.file), 1000);
  auto elapsed = std::chrono::steady_clock::now() - start;
  // Checked after the walk has returned, so it catches slowness but cannot interrupt a call that
  // hangs.
  EXPECT_LT(elapsed, std::chrono::seconds(10));
  if (listing.openResult == 0) {
    EXPECT_NE(listing.endResult, RAR_END_OF_ARCHIVE);
    // Rejects the -1 that ListWithModule stores at the cap, so a runaway walk does not pass as an
    // error. A failed skip, reported as 1000 plus its code, would still pass.
    EXPECT_GT(listing.endResult, 0);
  } else {
    // Without a handle nothing can be listed, so a row that expects an earlier entry must not end
    // up here.
    EXPECT_EQ(c.entriesBefore, 0u);
  }
  EXPECT_EQ(listing.entries.size(), c.entriesBefore);
}

// Most rows expect 0 entries; four expect 1, because a readable entry comes before the damage.
// When adding a row, count what the module lists, not what the archive once held. The pieces named
// aa and ab show the difference: test_read_splitted_rar_aa still holds one complete entry, while
// the ab piece starts in the middle and gives none.
INSTANTIATE_TEST_SUITE_P(
    RealArchives, DamagedFixture,
    testing::Values(DamagedCase{"test_read_format_rar5_arm_filter_on_window_boundary.rar", 0},
                    DamagedCase{"test_read_format_rar5_bad_window_sz_in_mltarc_file.rar", 0},
                    DamagedCase{"test_read_format_rar5_block_size_is_too_small.rar", 0},
                    DamagedCase{"test_read_format_rar5_bytes_remaining_underflow.rar", 1},
                    DamagedCase{"test_read_format_rar5_data_ready_pointer_leak.rar", 0},
                    DamagedCase{"test_read_format_rar5_decode_number_out_of_bounds_read.rar", 0},
                    DamagedCase{"test_read_format_rar5_different_solid_window_size.rar", 0},
                    DamagedCase{"test_read_format_rar5_different_window_size.rar", 0},
                    DamagedCase{"test_read_format_rar5_different_winsize_on_merge.rar", 0},
                    DamagedCase{"test_read_format_rar5_dirdata.rar", 0},
                    DamagedCase{"test_read_format_rar5_distance_overflow.rar", 0},
                    DamagedCase{"test_read_format_rar5_invalid_dict_reference.rar", 0},
                    DamagedCase{"test_read_format_rar5_leftshift1.rar", 0},
                    DamagedCase{"test_read_format_rar5_leftshift2.rar", 0},
                    DamagedCase{"test_read_format_rar5_nonempty_dir_stream.rar", 0},
                    DamagedCase{"test_read_format_rar5_owner_name_toolong.rar", 1},
                    DamagedCase{"test_read_format_rar5_readtables_overflow.rar", 0},
                    DamagedCase{"test_read_format_rar5_truncated_huff.rar", 0},
                    DamagedCase{"test_read_format_rar5_unpacked_size_exceeds_declared.rar", 0},
                    DamagedCase{"test_read_format_rar5_window_buf_and_size_desync.rar", 0},
                    DamagedCase{"test_read_format_rar_endarc_huge.rar", 0},
                    DamagedCase{"test_read_format_rar_invalid1.rar", 0},
                    DamagedCase{"test_read_format_rar_newsub_huge.rar", 0},
                    DamagedCase{"test_read_format_rar_overflow.rar", 0},
                    DamagedCase{"test_read_format_rar_ppmd_use_after_free.rar", 0},
                    DamagedCase{"test_read_format_rar_ppmd_use_after_free2.rar", 0},
                    DamagedCase{"test_read_format_rar_seek_data_cursor0.rar", 1},
                    DamagedCase{"test_read_format_rar_symlink_huge.rar", 0},
                    // Pieces of one archive cut at arbitrary bytes are not volumes.
                    DamagedCase{"test_read_large_splitted_rar_aa", 0},
                    DamagedCase{"test_read_large_splitted_rar_ab", 0},
                    DamagedCase{"test_read_splitted_rar_aa", 1},
                    DamagedCase{"test_read_splitted_rar_ab", 0},
                    DamagedCase{"test_splitted_rar_seek_support_aa", 0}));

}  // namespace
}  // namespace unrar_test
