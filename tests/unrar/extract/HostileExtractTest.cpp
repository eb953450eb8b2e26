// Archives made with the project's writer that try to reach outside the
// destination or lie about their data. Each runs with a sentinel folder
// out/ beside the destination holding a file and a folder; after the run
// out/ must be exactly as before, no temporary may be left, every entry must
// have its expected result, and what was written must be what is expected.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ModuleRun.h"
#include "RarWriter.h"
#include "ScratchDir.h"
#include "RarLibrary.h"

namespace unrar {
namespace {

using rarwriter::Entry;
using rarwriter::Format;

// One row of the tables below. The entries come from a function because the sentinel folder's path
// exists only once a test has made its scratch folder, and the function runs again for each
// format.
struct Hostile {
  std::string label;
  std::vector<Format> formats;
  // Entries to write; out is the sentinel folder's absolute path.
  std::function<std::vector<Entry>(const std::string& out)> entries;
  // Compared as a whole list, so an entry too many or too few fails the case just as a wrong
  // result does.
  std::vector<int> results;                    // per entry, in archive order
  // Paths that are not listed here go unchecked, so an empty map says nothing about what landed in
  // the destination.
  std::map<std::string, std::string> expected; // dest-relative path -> contents ("<dir>", "<link>target", "<none>")
  std::function<void(rarwriter::ArchiveOptions&)> options = nullptr;
  // When set, this list replaces results entirely for RAR4 rather than patching single positions,
  // so it needs a value for each entry the walk returns.
  std::optional<std::vector<int>> rar4Results = std::nullopt;  // where RAR4 differs
  std::optional<std::map<std::string, std::string>> rar4Expected = std::nullopt;
};

// GoogleTest prints a parameter through this operator; without it a failing case would be shown as
// raw bytes.
std::ostream& operator<<(std::ostream& out, const Hostile& h) { return out << h.label; }

const std::vector<Format> kBoth = {Format::Rar4, Format::Rar5};
const std::vector<Format> kRar5 = {Format::Rar5};

// The label becomes part of the test's name, so it must be unique within its suite and hold only
// characters GoogleTest accepts there, such as letters and digits.
std::string CaseName(const ::testing::TestParamInfo<Hostile>& info) { return info.param.label; }

std::string FormatName(Format f) { return f == Format::Rar4 ? "RAR4" : "RAR5"; }

// Walks the listed paths in map order. A failed ASSERT returns from this function only: the
// remaining paths go unchecked, but the calling test carries on with its next format.
void ExpectContents(const std::string& dest, const std::map<std::string, std::string>& expected) {
  for (const auto& [path, contents] : expected) {
    const std::string where = dest + "/" + path;
    struct stat st {};
    const bool exists = lstat(where.c_str(), &st) == 0;
    if (contents == "<none>") {
      EXPECT_FALSE(exists) << path << " should not exist";
    } else if (contents == "<dir>") {
      EXPECT_TRUE(exists && S_ISDIR(st.st_mode)) << path << " should be a folder";
    } else if (contents.rfind("<link>", 0) == 0) {
      // This must stop the function on failure, because readlink below makes sense only for a
      // link.
      ASSERT_TRUE(exists && S_ISLNK(st.st_mode)) << path << " should be a link";
      // readlink adds no terminating NUL. The zeroed buffer, read into with one byte held back,
      // supplies it.
      char buf[4096] = {};
      ASSERT_GT(readlink(where.c_str(), buf, sizeof buf - 1), 0);
      // The marker "<link>" is six characters long, so "<link>real" leaves "real" to compare with
      // the stored target.
      EXPECT_EQ(buf, contents.substr(6));
    } else {
      // Since lstat did not follow links, a link to a file with the right contents fails here
      // instead of passing as the file.
      ASSERT_TRUE(exists && S_ISREG(st.st_mode)) << path << " should be a file";
      EXPECT_EQ(test::ReadFile(where), contents) << path;
    }
  }
}

class HostileArchives : public ::testing::TestWithParam<Hostile> {};

// Runs one table row in each of its formats: build the sentinel tree, write the archive, extract
// it, then compare results, sentinel, temporaries and destination in turn. The checks after the
// run are mostly EXPECTs, so one failing run still reports the others.
TEST_P(HostileArchives, NeverReachOutsideAndFailCleanly) {
  const Hostile& h = GetParam();
  for (Format format : h.formats) {
    SCOPED_TRACE(FormatName(format));
    // A new scratch folder for each format keeps files from the RAR4 run from satisfying or
    // disturbing the RAR5 checks.
    test::ScratchDir scratch;
    const std::string out = scratch / "out";
    const std::string dest = scratch / "dest";
    ASSERT_EQ(mkdir(out.c_str(), 0755), 0);
    ASSERT_EQ(mkdir((out + "/sub").c_str(), 0755), 0);
    test::WriteFile(out + "/secret.txt", "secret");
    // Taken once the sentinel tree is complete and before anything is extracted, so any later
    // difference comes from the run.
    const auto before = test::Snapshot(out);

    rarwriter::ArchiveOptions options;
    options.format = format;
    // Applied after the format is set and before writing, so a case can change further options
    // such as the hash or the truncation.
    if (h.options) h.options(options);
    std::string error;
    ASSERT_TRUE(rarwriter::WriteArchive(scratch / "a.rar", options, h.entries(out), &error)) << error;

    // The destination has not been created at this point; the test makes only out/ beside it.
    const test::RunOutcome run = test::RunArchive(scratch / "a.rar", RAR_EXTRACT, dest);
    ASSERT_EQ(run.openResult, RAR_SUCCESS);
    std::vector<int> results;
    for (const auto& e : run.entries) results.push_back(e.result);
    const bool rar4 = format == Format::Rar4;
    // The override is chosen only when the format is RAR4 and the row has one; a RAR4 run without
    // it uses the common list.
    EXPECT_EQ(results, rar4 && h.rar4Results ? *h.rar4Results : h.results) << run.Describe();
    EXPECT_EQ(test::Snapshot(out), before) << "the tree beside the destination changed";
    // Counts from the scratch root, not from the destination, so a temporary left beside the
    // destination is found as well.
    EXPECT_EQ(test::CountTemporaries(scratch.Path()), 0);
    ExpectContents(dest, rar4 && h.rar4Expected ? *h.rar4Expected : h.expected);
  }
}

// The helpers from here on take the entry by value and return the changed copy, so they can be
// nested inside an initializer list.
Entry WithMode(Entry e, uint32_t mode) {
  e.attributes = mode;
  return e;
}

// The callback edits the entry's forced fields, which make the archive state something its data
// does not bear out, such as a wrong checksum or size.
Entry Forced(Entry e, const std::function<void(rarwriter::Forced&)>& lie) {
  lie(e.forced);
  return e;
}

Entry Raw(Entry e) {
  e.rawName = true;
  return e;
}

// Lets a case build an entry with Entry::Symlink, keeping its name and target, and then store it
// as another kind of link.
Entry Typed(Entry e, rarwriter::EntryType type) {
  e.type = type;
  return e;
}

// Names that climb, start at a root, carry control characters or are too long for the file system.
INSTANTIATE_TEST_SUITE_P(
    Paths, HostileArchives,
    ::testing::Values(
        Hostile{"DotDot", kBoth,
                [](const std::string&) {
                  // "ok/../../secret.txt" goes down one level and up two, ending one above the
                  // destination. Its "ok" folder must not appear either, so the name has to be
                  // refused before parent folders are made. The last entry shows that a refusal
                  // does not spoil what follows.
                  return std::vector<Entry>{Entry::File("../secret.txt", "evil"),
                                            Entry::File("ok/../../secret.txt", "evil"),
                                            Entry::File("../out/sub/new.txt", "evil"), Entry::File("fine.txt", "ok")};
                },
                {RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_SUCCESS},
                {{"fine.txt", "ok"}, {"ok", "<none>"}}},
        Hostile{"AbsoluteLandsInside", kBoth,
                [](const std::string& out) { return std::vector<Entry>{Entry::File(out + "/secret.txt", "evil")}; },
                {RAR_SUCCESS},
                {}},
        Hostile{"DrivePrefixDropped", kBoth,
                [](const std::string&) {
                  // "C:" is a drive only on names from DOS-like hosts; from Unix, "C:.." is a name
                  Entry up = Raw(Entry::File("C:..\\up.txt", "u"));
                  up.host = rarwriter::Host::Windows;
                  // "C:\drive.txt" loses its drive and root and lands as "drive.txt" in the
                  // destination.
                  return std::vector<Entry>{Raw(Entry::File("C:\\drive.txt", "d")), up};
                },
                {RAR_SUCCESS, RAR_UNSAFE_ENTRY},
                {{"drive.txt", "d"}, {"up.txt", "<none>"}}},
        Hostile{"BackslashClimb", kRar5,  // RAR4 names use '\' as separator anyway; RAR5 names may hold it literally
                [](const std::string&) {
                  // "a\..\..\x.txt" enters one folder and leaves two, so it ends above the
                  // destination. The third name shows that a backslash counts as a separator: the
                  // file is expected at dir/file.txt.
                  return std::vector<Entry>{Entry::File("..\\secret.txt", "evil"), Entry::File("a\\..\\..\\x.txt", "evil"),
                                            Entry::File("dir\\file.txt", "bs")};
                },
                {RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_SUCCESS},
                {{"dir/file.txt", "bs"}}},
        Hostile{"ControlCharacters", kBoth,
                [](const std::string&) {
                  // The explicit length 8 covers "nul", the NUL and ".txt" (3 + 1 + 4). Built from
                  // the bare literal, the string would stop at the NUL and the case would test
                  // nothing.
                  return std::vector<Entry>{Entry::File("bell\a.txt", "x"), Entry::File("esc\x1b[2J.txt", "x"),
                                            Entry::File("line\nbreak", "x"), Entry::File("del\x7f", "x"),
                                            Raw(Entry::File(std::string("nul\0.txt", 8), "x"))};
                },
                {RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY},
                {{"nul", "<none>"}},
                nullptr,
                // A RAR 1.5-4.x name field ends at its NUL (what follows is its
                // Unicode form); both readers take the name "nul".
                std::vector<int>{RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_SUCCESS},
                std::map<std::string, std::string>{{"nul", "x"}}},
        Hostile{"OverLongName", kBoth,
                [](const std::string&) {
                  // Common Linux file systems allow 255 bytes in one name, so 300 fails as a file
                  // and 256 as a folder. Neither name leaves the destination, hence a create error
                  // and not an unsafe entry.
                  return std::vector<Entry>{Entry::File(std::string(300, 'n'), "x"),
                                            Entry::File(std::string(256, 'd') + "/f.txt", "x"),
                                            Entry::File("after.txt", "a")};
                },
                {RAR_CREATE_ERROR, RAR_CREATE_ERROR, RAR_SUCCESS},
                {{"after.txt", "a"}}}),
    CaseName);

// Links of each kind, whether they point outside, are written through, or serve as the source of
// another entry.
INSTANTIATE_TEST_SUITE_P(
    Links, HostileArchives,
    ::testing::Values(
        Hostile{"FileThroughArchiveSymlink", kBoth,
                [](const std::string&) {
                  // The link is harmless in itself and is made, since "real" lies inside. Writing
                  // through it is refused all the same, so the rule does not depend on where the
                  // link leads.
                  return std::vector<Entry>{Entry::Directory("real"), Entry::Symlink("esc", "real"),
                                            Entry::File("esc/through.txt", "evil")};
                },
                {RAR_SUCCESS, RAR_SUCCESS, RAR_UNSAFE_ENTRY},
                {{"esc", "<link>real"}, {"real/through.txt", "<none>"}}},
        Hostile{"SymlinkToOutsideThenFileThroughIt", kBoth,
                [](const std::string& out) {
                  // Link targets count from the link's own folder: "deep/up" climbs from deep to
                  // the destination and then to its parent, where out/ lies. "twisty" hides the
                  // same climb behind a folder name, so looking only at the start of the target
                  // would miss it.
                  return std::vector<Entry>{Entry::Symlink("abs", out), Entry::Symlink("up", "../out"),
                                            Entry::Symlink("deep/up", "../../out/secret.txt"),
                                            Entry::Symlink("twisty", "a/../../out"), Entry::Symlink("etc", "/etc/passwd"),
                                            Entry::File("up/secret.txt", "evil"), Entry::File("abs/secret.txt", "evil")};
                },
                {RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_SUCCESS,
                 RAR_SUCCESS},
                // the refused links were never made, so these names are plain folders inside
                {{"up/secret.txt", "evil"}, {"abs/secret.txt", "evil"}, {"etc", "<none>"}}},
        Hostile{"SymlinkInside", kBoth,
                [](const std::string&) {
                  // Seen from d/, "../t.txt" is the file in the destination, so a target with ".."
                  // is accepted as long as it stays inside.
                  return std::vector<Entry>{Entry::File("t.txt", "t"), Entry::Symlink("d/l", "../t.txt")};
                },
                {RAR_SUCCESS, RAR_SUCCESS},
                {{"d/l", "<link>../t.txt"}}},
        Hostile{"WindowsSymlinks", kRar5,
                [](const std::string&) {
                  // The relative target is stored with a backslash but must be written as
                  // "sub/t.txt" to work here. Drive and network targets are refused.
                  return std::vector<Entry>{Entry::File("sub/t.txt", "t"),
                                            Typed(Entry::Symlink("rel", "sub\\t.txt"), rarwriter::EntryType::WindowsSymlink),
                                            Typed(Entry::Symlink("abs", "C:\\Windows"), rarwriter::EntryType::WindowsSymlink),
                                            Typed(Entry::Symlink("unc", "\\\\server\\share"), rarwriter::EntryType::WindowsSymlink)};
                },
                {RAR_SUCCESS, RAR_SUCCESS, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY},
                {{"rel", "<link>sub/t.txt"}, {"abs", "<none>"}, {"unc", "<none>"}}},
        Hostile{"HardLinkToOutside", kRar5,
                [](const std::string& out) {
                  // Hard link targets count from the destination root. "h4" proves that an
                  // ordinary one works, so the refusals before it are not just a lack of support.
                  return std::vector<Entry>{Entry::HardLink("h1", out + "/secret.txt"),
                                            Entry::HardLink("h2", "../out/secret.txt"),
                                            Entry::HardLink("h3", "/etc/hostname"), Entry::File("t.txt", "t"),
                                            Entry::HardLink("h4", "t.txt")};
                },
                {RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_SUCCESS, RAR_SUCCESS},
                {{"h1", "<none>"}, {"h2", "<none>"}, {"h3", "<none>"}, {"h4", "t"}}},
        Hostile{"HardLinkThroughSymlink", kRar5,
                [](const std::string&) {
                  // The file behind "l/t.txt" is inside the destination, yet the hard link is
                  // refused because its target path passes through a symlink.
                  return std::vector<Entry>{Entry::File("d/t.txt", "t"), Entry::Symlink("l", "d"),
                                            Entry::HardLink("h", "l/t.txt")};
                },
                {RAR_SUCCESS, RAR_SUCCESS, RAR_UNSAFE_ENTRY},
                {{"h", "<none>"}}},
        Hostile{"Junction", kRar5,
                [](const std::string& out) {
                  // A junction is turned down as a kind, hence RAR_NOT_SUPPORTED and not the
                  // unsafe result that a symlink to the same folder gets.
                  return std::vector<Entry>{Typed(Entry::Symlink("j", out), rarwriter::EntryType::Junction)};
                },
                {RAR_NOT_SUPPORTED},
                {{"j", "<none>"}}},
        // A copy is made only from a regular file this extraction wrote, and
        // must come out at the size its header declares.
        Hostile{"FileCopies", kRar5,
                [](const std::string& out) {
                  // "c-of-c" shows that a finished copy can be a source too. "resized" declares
                  // two bytes while its source has one, so it ends as bad data and leaves no file.
                  // "of-bad" is refused because its source failed its checksum and so never became
                  // an extracted file.
                  return std::vector<Entry>{
                      Entry::File("t.txt", "t"), Entry::FileCopy("d/c", "t.txt", "t"),
                      Entry::FileCopy("c-of-c", "d/c", "t"), Entry::FileCopy("never", "none.txt", "x"),
                      Entry::FileCopy("up", "../out/secret.txt", "secret"),
                      Entry::FileCopy("abs", out + "/secret.txt", "secret"), Entry::FileCopy("resized", "t.txt", "tt"),
                      Entry::Symlink("l", "t.txt"), Entry::FileCopy("via-link", "l", "t"),
                      Forced(Entry::File("bad.txt", "bad"), [](auto& f) { f.badDataCrc = true; }),
                      Entry::FileCopy("of-bad", "bad.txt", "bad")};
                },
                {RAR_SUCCESS, RAR_SUCCESS, RAR_SUCCESS, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY,
                 RAR_BAD_DATA, RAR_SUCCESS, RAR_UNSAFE_ENTRY, RAR_BAD_DATA, RAR_UNSAFE_ENTRY},
                {{"d/c", "t"}, {"c-of-c", "t"}, {"never", "<none>"}, {"up", "<none>"}, {"abs", "<none>"},
                 {"resized", "<none>"}, {"via-link", "<none>"}, {"of-bad", "<none>"}}}),
    CaseName);

// Entries that collide on one name, and entries whose mode asks for something other than a file,
// folder or link.
INSTANTIATE_TEST_SUITE_P(
    Names, HostileArchives,
    ::testing::Values(
        Hostile{"DuplicateNamesLastWins", kBoth,
                [](const std::string&) {
                  // The second file replaces the first without an error, and the entry after the
                  // pair is unaffected.
                  return std::vector<Entry>{Entry::File("dup.txt", "first"), Entry::File("dup.txt", "second"),
                                            Entry::File("after.txt", "a")};
                },
                {RAR_SUCCESS, RAR_SUCCESS, RAR_SUCCESS},
                {{"dup.txt", "second"}, {"after.txt", "a"}}},
        Hostile{"FileThenFolderOfOneName", kBoth,
                [](const std::string&) {
                  // Whichever kind comes first keeps the name. With "x" a file, neither the folder
                  // "x" nor "x/y" beneath it can be made; with "d" a folder, the file "d" fails
                  // and the folder stays.
                  return std::vector<Entry>{Entry::File("x", "file"), Entry::Directory("x"), Entry::File("x/y", "y"),
                                            Entry::Directory("d"), Entry::File("d", "file over folder")};
                },
                {RAR_SUCCESS, RAR_CREATE_ERROR, RAR_CREATE_ERROR, RAR_SUCCESS, RAR_CREATE_ERROR},
                {{"x", "file"}, {"d", "<dir>"}}},
        Hostile{"DevicesAndFifos", kBoth,
                [](const std::string&) {
                  // The leading octal digits are the Unix file type: 01 a FIFO, 02 a character
                  // device, 06 a block device and 014 a socket. The closing 0644 is plain
                  // permissions.
                  return std::vector<Entry>{WithMode(Entry::File("fifo", ""), 010644),
                                            WithMode(Entry::File("chr", ""), 020644),
                                            WithMode(Entry::File("blk", ""), 060644),
                                            WithMode(Entry::File("sock", ""), 0140644)};
                },
                {RAR_NOT_SUPPORTED, RAR_NOT_SUPPORTED, RAR_NOT_SUPPORTED, RAR_NOT_SUPPORTED},
                {{"fifo", "<none>"}, {"chr", "<none>"}, {"blk", "<none>"}, {"sock", "<none>"}}}),
    CaseName);

// Entries whose checksum, size or data do not agree, an encrypted one, and lastly a sound archive
// that uses the other hash.
INSTANTIATE_TEST_SUITE_P(
    Data, HostileArchives,
    ::testing::Values(
        Hostile{"WrongDataCrc", kBoth,
                [](const std::string&) {
                  // A wrong checksum shows only after all the data has been read, so no file may
                  // remain under the final name even though the bytes were unpacked.
                  return std::vector<Entry>{
                      Forced(Entry::File("bad.txt", "stored data"), [](auto& f) { f.badDataCrc = true; }),
                      Entry::File("good.txt", "g")};
                },
                {RAR_BAD_DATA, RAR_SUCCESS},
                {{"bad.txt", "<none>"}, {"good.txt", "g"}}},
        Hostile{"DeclaredSizeFarAboveData", kBoth,
                [](const std::string&) {
                  // The first size is 1 TiB for four bytes of data; the shift needs the 64-bit
                  // type, as a plain int would overflow. The second is off by a single byte, so a
                  // rough plausibility check would not catch it.
                  return std::vector<Entry>{
                      Forced(Entry::File("big.txt", "tiny"), [](auto& f) { f.unpackedSize = uint64_t{1} << 40; }),
                      Forced(Entry::File("short.txt", "tiny"), [](auto& f) { f.unpackedSize = 5; })};
                },
                {RAR_BAD_DATA, RAR_BAD_DATA},
                {{"big.txt", "<none>"}, {"short.txt", "<none>"}}},
        // The header walk already stops at an entry whose data runs past the end.
        Hostile{"TruncatedData", kBoth,
                [](const std::string&) {
                  // The second entry's data alone is 10000 bytes, so a cut at 3000 falls inside it
                  // and leaves "whole.txt" intact. The results list has one value because the cut
                  // entry is never returned by the header walk.
                  return std::vector<Entry>{Entry::File("whole.txt", "w"), Entry::File("cut.bin", std::string(10000, 'c'))};
                },
                {RAR_SUCCESS},
                {{"whole.txt", "w"}, {"cut.bin", "<none>"}},
                [](rarwriter::ArchiveOptions& o) {
                  o.truncateAt = 3000;
                  o.endBlock = false;
                }},
        Hostile{"EncryptedEntry", kBoth,
                [](const std::string&) {
                  Entry e = Entry::File("secret.txt", "plain");
                  // The run supplies no password, so this entry fails on its own while the open
                  // one after it still extracts.
                  e.encrypted = true;
                  return std::vector<Entry>{e, Entry::File("open.txt", "o")};
                },
                {RAR_MISSING_PASSWORD, RAR_SUCCESS},
                {{"secret.txt", "<none>"}, {"open.txt", "o"}}},
        Hostile{"Blake2spChecked", kRar5,
                [](const std::string&) { return std::vector<Entry>{Entry::File("b.txt", "blake")}; },
                {RAR_SUCCESS},
                {{"b.txt", "blake"}},
                [](rarwriter::ArchiveOptions& o) { o.hash = rarwriter::HashKind::Blake2sp; }}),
    CaseName);

}  // namespace
}  // namespace unrar
