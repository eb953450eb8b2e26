// libarchive as an independent reference: on every fixture that bsdtar lists
// completely, names (in order) and unpacked sizes must agree with ours.
// bsdtar reports links with size 0, so only their names are compared.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <sstream>

#include "ModuleListing.h"

namespace unrar_test {
namespace {

struct BsdtarEntry {
  std::string name;
  uint64_t size = 0;
  bool link = false;
};

// Returns false if the pipe cannot be opened, a line has too few fields or bsdtar exits with an
// error. The entries read up to then stay in the vector, so the list counts only when the result
// is true.
bool RunBsdtar(const std::string& path, std::vector<BsdtarEntry>& entries) {
  // The UTF-8 locale lets names outside ASCII come through for comparison. Error messages are
  // dropped; a failure shows in the exit status instead.
  std::string command = std::string("LANG=C.UTF-8 '") + TAMBLO_BSDTAR + "' -tvf '" + path + "' 2>/dev/null";
  // The deleter closes the pipe on the early returns inside the loop.
  std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
  if (!pipe) return false;
  char buffer[8192];
  while (fgets(buffer, sizeof buffer, pipe.get()) != nullptr) {
    std::string line(buffer);
    if (!line.empty() && line.back() == '\n') line.pop_back();
    // mode links owner group size month day year-or-time name
    std::istringstream fields(line);
    std::string mode, links, owner, group, size, month, day, when;
    // Extraction skips the padding between columns, and the stream fails if any of the eight is
    // missing.
    fields >> mode >> links >> owner >> group >> size >> month >> day >> when;
    if (!fields) return false;
    std::string name;
    // The rest of the line is read whole, because a name may contain spaces; only the one space
    // that separates it from the date column is removed.
    std::getline(fields, name);
    if (!name.empty() && name[0] == ' ') name.erase(0, 1);
    BsdtarEntry entry;
    entry.size = std::stoull(size);
    for (const char* marker : {" -> ", " link to "}) {
      size_t at = name.find(marker);
      // "a.txt link to b.txt" is cut to "a.txt" whatever the mode, as a hard link is listed with
      // the mode of a file. " -> " counts only when the mode starts with l, so a plain file with
      // an arrow in its name keeps it.
      if (at != std::string::npos && (mode[0] == 'l' || std::string(marker) == " link to ")) {
        name.erase(at);
        entry.link = true;
      }
    }
    entry.name = name;
    entries.push_back(entry);
  }
  // Ownership is released first, so that the status can be read here and the deleter does not
  // close the pipe a second time.
  int status = pclose(pipe.release());
  return status == 0;
}

// The parameter is the file name of a fixture; each one runs as a test of its own.
class BsdtarAgrees : public testing::TestWithParam<const char*> {};

TEST_P(BsdtarAgrees, SameNamesAndSizes) {
#ifdef _WIN32
  GTEST_SKIP() << "bsdtar is not run under Wine; the Linux build compares the listings";
#endif
  if (std::string(TAMBLO_BSDTAR).empty()) GTEST_SKIP() << "bsdtar not installed";
  std::string path = Fixture(GetParam());
  TAMBLO_REQUIRE_FIXTURE(path);
  std::vector<BsdtarEntry> reference;
  ASSERT_TRUE(RunBsdtar(path, reference)) << "bsdtar did not list " << path << " completely";
  Listing ours = ListWithModule(path);
  ASSERT_EQ(ours.openResult, 0u);
  EXPECT_EQ(ours.endResult, RAR_END_OF_ARCHIVE);
  // Equal counts are required before the loop, which uses one index for both lists.
  ASSERT_EQ(ours.entries.size(), reference.size());
  for (size_t i = 0; i < reference.size(); ++i) {
    // Adds the entry's name to any failure below, which would otherwise show only the differing
    // values.
    SCOPED_TRACE(reference[i].name);
    EXPECT_EQ(ours.entries[i].name, reference[i].name);
    if (!reference[i].link) {
      EXPECT_EQ(ours.entries[i].unpacked, reference[i].size);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    RealArchives, BsdtarAgrees,
    testing::Values("test_read_format_rar.rar", "test_read_format_rar3_lowdist_reset.rar",
                    "test_read_format_rar4_encrypted.rar", "test_read_format_rar5_arm.rar",
                    "test_read_format_rar5_bad_tables.rar", "test_read_format_rar5_blake2.rar",
                    "test_read_format_rar5_compressed.rar", "test_read_format_rar5_encrypted.rar",
                    "test_read_format_rar5_extra_field_version.rar", "test_read_format_rar5_fileattr.rar",
                    "test_read_format_rar5_hardlink.rar", "test_read_format_rar5_invalid_hash_valid_htime_exfld.rar",
                    "test_read_format_rar5_loop_bug.rar", "test_read_format_rar5_multiple_files.rar",
                    "test_read_format_rar5_multiple_files_solid.rar", "test_read_format_rar5_only_crypt_exfld.rar",
                    "test_read_format_rar5_owner.rar", "test_read_format_rar5_solid.rar",
                    "test_read_format_rar5_stored.rar", "test_read_format_rar5_stored_manyfiles.rar",
                    "test_read_format_rar5_symlink.rar", "test_read_format_rar5_unicode.rar",
                    "test_read_format_rar5_unsupported_exfld.rar", "test_read_format_rar5_win32.rar",
                    "test_read_format_rar_binary_data.rar", "test_read_format_rar_compress_best.rar",
                    "test_read_format_rar_compress_normal.rar", "test_read_format_rar_encryption_data.rar",
                    "test_read_format_rar_encryption_partially.rar", "test_read_format_rar_filter.rar",
                    "test_read_format_rar_multi_lzss_blocks.rar", "test_read_format_rar_newsub_rr_over_1m.rar",
                    "test_read_format_rar_noeof.rar", "test_read_format_rar_ppmd_lzss_conversion.rar",
                    "test_read_format_rar_subblock.rar", "test_read_format_rar_unbound_staticdata.rar",
                    "test_read_format_rar_unicode.rar", "test_read_format_rar_windows.rar"));

}  // namespace
}  // namespace unrar_test
