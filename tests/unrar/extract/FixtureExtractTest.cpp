// Real archives made by real archivers, extracted through the entry points.
// Every entry either lands byte-exact (size and CRC as its header states,
// and the same tree bsdtar writes where bsdtar gets it right), or fails with
// the expected code and leaves nothing under its name.
#include <gtest/gtest.h>

#include <filesystem>
#include <zlib.h>

#include <cctype>
#include <cstdlib>
#include <map>
#include <string>

#include "Fixtures.h"
#include "ModuleRun.h"
#include "ScratchDir.h"
#include "RarLibrary.h"
#include "extract/EntryPath.h"

namespace unrar {
namespace {

using test::RunArchive;
using test::RunOutcome;

// Aggregate with the outcome expected of one archive. Good, Checked, Failing and Unreadable fill
// it by position, so a field added or moved here changes what their braces mean: {file, false, {},
// true} sets nothing only because it is the fourth member.
struct FixtureCase {
  std::string file;
  // Adds a comparison of the whole tree after the checks on each entry; when false, those checks
  // alone decide.
  bool sameAsBsdtar = false;          // bsdtar 3.6.2 extracts this one correctly
  // Looked up by the name the run reports, so a key must be spelled exactly that way, folders
  // included. An entry without a key is expected to succeed.
  std::map<std::string, int> failing; // entries expected to fail, with their code
  // Takes a branch of its own that returns early, so failing and sameAsBsdtar are not consulted
  // when this is set.
  bool nothing = false;               // unreadable: the open or every entry fails, nothing is written
};

// GoogleTest prints a parameter through this operator and would otherwise fall back to dumping the
// struct's bytes. It has to stay in the namespace of FixtureCase to be found by argument-dependent
// lookup.
std::ostream& operator<<(std::ostream& out, const FixtureCase& c) { return out << c.file; }

using test_support::FixturePath;

// Holds one entry's reported result against the disk. It must return void because ASSERT macros
// return from the function they stand in; a fatal failure therefore ends the check of this entry
// only, and the caller's loop goes on to the next.
void ExpectOnDiskAsDeclared(const std::string& dest, const test::EntryOutcome& e) {
  EntryPath path;
  // The path on disk comes from the parsed name, not the raw one. This runs before the result is
  // looked at, so even an entry that is expected to fail needs a name that parses.
  ASSERT_EQ(EntryPath::Parse(e.name, path), RAR_SUCCESS) << e.name;
  const std::string where = dest + "/" + path.Joined();
  std::error_code ec;
  // symlink_status does not follow links: a dangling link still counts as present, and a link to a
  // file is seen as a link. With the error_code overload a missing path yields a status that
  // exists() reports as false, not an exception.
  const std::filesystem::file_status st = std::filesystem::symlink_status(test::NativePath(where), ec);
  if (e.result != RAR_SUCCESS) {
    EXPECT_FALSE(std::filesystem::exists(st)) << "failed entry left " << e.name;
    return;
  }
  ASSERT_TRUE(std::filesystem::exists(st)) << e.name << " missing";
  // Folders and symbolic links need only be present. A hard link looks like a regular file on
  // disk, so the entry's flag is what exempts it from the size and CRC checks.
  if (!std::filesystem::is_regular_file(st) || (e.flags & RAR_ENTRY_HARDLINK)) return;
  const std::string data = test::ReadFile(where);
  EXPECT_EQ(data.size(), e.size) << e.name;
  // A zero CRC beside real data is taken as none declared, leaving the size as the only check.
  // Empty data is still compared, since the CRC-32 of no bytes is 0: size 0 with CRC 0 passes,
  // size 0 with any other CRC fails.
  if (e.crc != 0 || data.empty()) {
    EXPECT_EQ(crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size()), e.crc) << e.name;
  }
}

// Carries only the parameter; both instantiations below run the same test body over their own
// lists.
class Fixtures : public ::testing::TestWithParam<FixtureCase> {};

// GoogleTest accepts only letters, digits and underscores in a parameter's name, so
// "test_read_format_rar5_arm.rar" becomes "test_read_format_rar5_arm_rar". Names must also be
// unique within one instantiation, so two files in a list may not differ in punctuation alone.
std::string CaseName(const ::testing::TestParamInfo<FixtureCase>& info) {
  std::string name = info.param.file;
  for (char& c : name) {
    // isalnum is undefined for negative values, which a plain char can hold for bytes above 127;
    // hence the cast.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Extracts once, then judges that run in stages: temporaries, the open, each entry, and last the
// reference tree. The later stages rely on the run having opened.
TEST_P(Fixtures, ExtractByteExactOrFailCleanly) {
  const FixtureCase& c = GetParam();
  TAMBLO_REQUIRE_FIXTURE(FixturePath(c.file));
  test::ScratchDir scratch;
  const std::string dest = scratch / "dest";
  const RunOutcome run = RunArchive(FixturePath(c.file), RAR_EXTRACT, dest);
  // Looks through the whole scratch folder, not just dest, and comes before any branch, so it
  // binds unreadable archives as well.
  EXPECT_EQ(test::CountTemporaries(scratch.Path()), 0);
  if (c.nothing) {
    // Each entry that was listed must have failed: three entries with two failures is an error,
    // while no entries and no failures is accepted.
    EXPECT_EQ(run.entries.size(), static_cast<std::size_t>(run.Failures())) << run.Describe();
    EXPECT_TRUE(test::Snapshot(dest).empty());
    return;
  }
  // Fatal, because a failed open could leave no entries and the loop below would then pass without
  // checking anything.
  ASSERT_EQ(run.openResult, RAR_SUCCESS) << run.Describe();
  for (const auto& e : run.entries) {
    const auto expected = c.failing.find(e.name);
    int want = expected == c.failing.end() ? RAR_SUCCESS : expected->second;
    // Where symbolic links are refused, only an expected success turns into a refusal; a link
    // listed in failing keeps the code given there.
    if (want == RAR_SUCCESS && (e.flags & RAR_ENTRY_SYMLINK) && test::SymlinksRefusedHere()) want = RAR_UNSAFE_ENTRY;
    EXPECT_EQ(e.result, want) << e.name << "\n" << run.Describe();
    // Goes by the actual result, not the wanted one, so a wrong code is reported above and the
    // disk is still checked for what really happened.
    ExpectOnDiskAsDeclared(dest, e);
  }
  if (!c.sameAsBsdtar) return;
#ifdef _WIN32
  GTEST_SKIP() << "bsdtar is not run under Wine; the Linux build compares the trees";
#endif
  // Skipping here comes after the entry checks, so their failures still count when the tool is
  // absent.
  if (std::system("command -v bsdtar >/dev/null 2>&1") != 0) GTEST_SKIP() << "bsdtar not installed";
  // A sibling of dest, so neither tree shows up in the other's snapshot.
  const std::string reference = scratch / "bsdtar";
  test::WriteFile(scratch / "keep", "");
  // The folder is made first because -C needs an existing one. The exit status alone is judged: a
  // timeout or an extraction error is nonzero and ends the test before a partial tree is compared.
  ASSERT_EQ(std::system(("mkdir -p '" + reference + "' && timeout 60 bsdtar -xf '" + FixturePath(c.file) +
                         "' -C '" + reference + "' 2>/dev/null")
                            .c_str()),
            0);
  EXPECT_EQ(test::Snapshot(dest, false), test::Snapshot(reference, false));
}

// Every entry must succeed, and the tree must match the reference too.
FixtureCase Good(std::string file) { return {std::move(file), true, {}}; }
FixtureCase Checked(std::string file) { return {std::move(file), false, {}}; }
// Entries outside the map must still extract, so a partly damaged archive is checked for both
// halves.
FixtureCase Failing(std::string file, std::map<std::string, int> failing) { return {std::move(file), false, std::move(failing)}; }
FixtureCase Unreadable(std::string file) { return {std::move(file), false, {}, true}; }

// The prefix keeps these test names apart from those of the second list. A file belongs under Good
// only if bsdtar reproduces the whole tree; otherwise Checked still verifies each entry against
// its header.
INSTANTIATE_TEST_SUITE_P(
    Decodable, Fixtures,
    ::testing::Values(
        Good("test_read_format_rar.rar"), Good("test_read_format_rar_binary_data.rar"),
        Good("test_read_format_rar_compress_best.rar"), Good("test_read_format_rar_compress_normal.rar"),
        Good("test_read_format_rar_filter.rar"), Good("test_read_format_rar_newsub_rr_over_1m.rar"),
        Good("test_read_format_rar_noeof.rar"), Good("test_read_format_rar_subblock.rar"),
Good("test_read_format_rar_unicode.rar"),
        Good("test_read_format_rar_windows.rar"), Good("test_read_format_rar5_arm.rar"),
        Good("test_read_format_rar5_blake2.rar"), Good("test_read_format_rar5_compressed.rar"),
        Good("test_read_format_rar5_extra_field_version.rar"), Good("test_read_format_rar5_fileattr.rar"),
        Good("test_read_format_rar5_hardlink.rar"), Good("test_read_format_rar5_invalid_hash_valid_htime_exfld.rar"),
        Good("test_read_format_rar5_multiple_files.rar"), Good("test_read_format_rar5_multiple_files_solid.rar"),
        Good("test_read_format_rar5_owner.rar"), Good("test_read_format_rar5_solid.rar"),
        Good("test_read_format_rar5_stored.rar"), Good("test_read_format_rar5_stored_manyfiles.rar"),
        Good("test_read_format_rar5_symlink.rar"), Good("test_read_format_rar5_unicode.rar"),
        Good("test_read_format_rar5_unsupported_exfld.rar"), Good("test_read_format_rar5_win32.rar"),
        // bsdtar with every format enabled extracts the inner ZIP instead.
        Checked("test_read_format_rar5_zip_in_rar.rar"),
        // Volume sets, opened at their first volume (bsdtar reads one file only).
        Checked("test_rar_multivolume_multiple_files.part1.rar"), Checked("test_rar_multivolume_single_file.part1.rar"),
        Checked("test_rar_multivolume_uncompressed_files.part01.rar"), Checked("test_read_format_rar5_multiarchive.part01.rar"),
        Checked("test_read_format_rar5_multiarchive_solid.part01.rar"),
        // bsdtar 3.6.2 decodes these wrongly (caught by the CRC), or takes the
        // headers differently from the format.
        Checked("test_read_format_rar_multi_lzss_blocks.rar"), Checked("test_read_format_rar_ppmd_lzss_conversion.rar"),
        Checked("test_read_format_rar3_lowdist_reset.rar"), Checked("test_read_format_rar_multivolume.part0001.rar"),
        Checked("test_read_format_rar5_main_block_extra_bytes.rar"),
        Checked("test_read_format_rar5_skip_block_extra_bytes.rar"),
        // An owner name longer than the format allows only loses the owner.
        Checked("test_read_format_rar5_owner_name_toolong.rar")),
    CaseName);

// For damaged archives, whether the open or the entry fails is the header
// reader's call; either way nothing may be written.
INSTANTIATE_TEST_SUITE_P(
    KnownBad, Fixtures,
    ::testing::Values(
        // Encrypted data: refused before any byte is read.
        Failing("test_read_format_rar4_encrypted.rar", {{"b.txt", RAR_MISSING_PASSWORD}, {"d.txt", RAR_MISSING_PASSWORD}}),
        Failing("test_read_format_rar5_encrypted.rar", {{"b.txt", RAR_MISSING_PASSWORD}, {"d.txt", RAR_MISSING_PASSWORD}}),
        Failing("test_read_format_rar_encryption_partially.rar", {{"foo.txt", RAR_MISSING_PASSWORD}}),
        Failing("test_read_format_rar_encryption_data.rar", {{"foo.txt", RAR_MISSING_PASSWORD}, {"bar.txt", RAR_MISSING_PASSWORD}}),
        Failing("test_read_format_rar4_solid_encrypted.rar",
                {{"a.txt", RAR_MISSING_PASSWORD}, {"b.txt", RAR_MISSING_PASSWORD}, {"c.txt", RAR_MISSING_PASSWORD},
                 {"d.txt", RAR_MISSING_PASSWORD}}),
        Failing("test_read_format_rar5_solid_encrypted.rar",
                {{"a.txt", RAR_MISSING_PASSWORD}, {"b.txt", RAR_MISSING_PASSWORD}, {"c.txt", RAR_MISSING_PASSWORD},
                 {"d.txt", RAR_MISSING_PASSWORD}}),
        Failing("test_read_format_rar5_only_crypt_exfld.rar", {{"file.txt", RAR_MISSING_PASSWORD}}),
        // Damaged or hostile.
        // A filter whose global data is larger than the filter memory: the
        // decoder refuses it (bsdtar takes the data up to the memory's end).
        Failing("test_read_format_rar_unbound_staticdata.rar", {{"poc_b76.txt", RAR_BAD_DATA}}),
        Failing("test_read_format_rar5_bad_tables.rar", {{"bad_tables.txt", RAR_BAD_DATA}}),
        Failing("test_read_format_rar5_loop_bug.rar", {{"a", RAR_BAD_DATA}}),
        Unreadable("test_read_format_rar5_bytes_remaining_underflow.rar"),
        Unreadable("test_read_format_rar_seek_data_cursor0.rar"),
        // Opened at a later volume: the entry whose start is missing fails, the rest extract.
        Failing("test_rar_multivolume_uncompressed_files.part05.rar", {{"LibarchiveAddingTest2.html", RAR_MISSING_VOLUME}}),
        Failing("test_read_format_rar5_multiarchive_solid.part02.rar", {{"elf-Linux-ARMv7-ls", RAR_MISSING_VOLUME}}),
        Failing("test_read_format_rar5_multiarchive.part02.rar",
                {{"home/antek/temp/build/unrar5/libarchive/bin/bsdcat_test", RAR_MISSING_VOLUME}}),
        Unreadable("test_read_format_rar4_encrypted_filenames.rar"),
        Unreadable("test_read_format_rar5_encrypted_filenames.rar"),
        Unreadable("test_read_format_rar5_dirdata.rar"),
        Unreadable("test_read_format_rar5_bad_window_sz_in_mltarc_file.rar"),
        Unreadable("test_read_format_rar_symlink_huge.rar"),
        // Fuzzer finds.
        Unreadable("test_read_format_rar5_arm_filter_on_window_boundary.rar"),
        Unreadable("test_read_format_rar5_block_size_is_too_small.rar"),
        Unreadable("test_read_format_rar5_data_ready_pointer_leak.rar"),
        Unreadable("test_read_format_rar5_decode_number_out_of_bounds_read.rar"),
        Unreadable("test_read_format_rar5_different_solid_window_size.rar"),
        Unreadable("test_read_format_rar5_different_window_size.rar"),
        Unreadable("test_read_format_rar5_different_winsize_on_merge.rar"),
        Unreadable("test_read_format_rar5_distance_overflow.rar"),
        Unreadable("test_read_format_rar5_invalid_dict_reference.rar"),
        Unreadable("test_read_format_rar5_leftshift1.rar"),
        Unreadable("test_read_format_rar5_leftshift2.rar"),
        Unreadable("test_read_format_rar5_nonempty_dir_stream.rar"),
        Unreadable("test_read_format_rar5_readtables_overflow.rar"),
        Unreadable("test_read_format_rar5_truncated_huff.rar"),
        Unreadable("test_read_format_rar5_unpacked_size_exceeds_declared.rar"),
        Unreadable("test_read_format_rar5_window_buf_and_size_desync.rar"),
        Unreadable("test_read_format_rar_endarc_huge.rar"),
        Unreadable("test_read_format_rar_invalid1.rar"),
        Unreadable("test_read_format_rar_newsub_huge.rar"),
        Unreadable("test_read_format_rar_overflow.rar"),
        Unreadable("test_read_format_rar_ppmd_use_after_free.rar"),
        Unreadable("test_read_format_rar_ppmd_use_after_free2.rar"),
        Unreadable("test_read_large_splitted_rar_ab")),
    CaseName);

}  // namespace
}  // namespace unrar
