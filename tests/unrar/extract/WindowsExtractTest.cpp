// What the Windows side does on disk, through the entry points (the Windows
// build only, run under Wine): attributes and times of Windows-host
// entries, replacing a read-only file, names that collide when case is
// ignored, long paths, hard links and copies inside the destination, a
// junction met on the way, and the names Windows would take for others.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "ModuleRun.h"
#include "RarLibrary.h"
#include "RarWriter.h"
#include "ScratchDir.h"
#include "extract/WindowsNames.h"

namespace unrar {
namespace {

using rarwriter::Entry;

std::wstring Wide(const std::string& utf8) {
  std::wstring out(utf8.size() + 1, L'\0');
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, out.data(), static_cast<int>(out.size()));
  out.resize(n > 0 ? static_cast<std::size_t>(n - 1) : 0);
  for (wchar_t& c : out) {
    if (c == L'/') c = L'\\';
  }
  return out;
}

// The "\\?\" form of a UTF-8 path, so that long ones are reached too.
std::wstring Long(const std::string& utf8) {
  const std::wstring path = Wide(utf8);
  std::wstring full(32768, L'\0');
  const DWORD n = GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(n);
  return L"\\\\?\\" + full;
}

DWORD Attributes(const std::string& path) { return GetFileAttributesW(Long(path).c_str()); }

std::string Write(const std::string& path, std::vector<Entry> entries, rarwriter::Host host = rarwriter::Host::Windows) {
  rarwriter::ArchiveOptions options;
  options.format = rarwriter::Format::Rar5;
  options.host = host;
  std::string error;
  EXPECT_TRUE(rarwriter::WriteArchive(path, options, entries, &error)) << error;
  return path;
}

Entry WithAttributes(Entry e, uint32_t attributes) {
  e.attributes = attributes;
  return e;
}

TEST(WindowsExtract, AttributesAndTimesOfWindowsEntriesLandAndTheTemporaryGoes) {
  test::ScratchDir dir;
  const std::string archive = Write(dir / "attr.rar", {WithAttributes(Entry::File("ro.txt", "r"), FILE_ATTRIBUTE_READONLY),
                                                       WithAttributes(Entry::File("hid.txt", "h"), FILE_ATTRIBUTE_HIDDEN),
                                                       WithAttributes(Entry::File("sys.txt", "s"), FILE_ATTRIBUTE_SYSTEM),
                                                       WithAttributes(Entry::File("plain.txt", "p"), FILE_ATTRIBUTE_ARCHIVE)});
  const std::string dest = dir / "out";
  for (int round = 0; round < 2; ++round) {  // the second replaces the first, read-only file included
    SCOPED_TRACE(round);
    const test::RunOutcome run = test::RunArchive(archive, RAR_EXTRACT, dest);
    ASSERT_EQ(run.Failures(), 0) << run.Describe();
    constexpr DWORD kKept = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;
    EXPECT_EQ(Attributes(dest + "/ro.txt") & kKept, DWORD{FILE_ATTRIBUTE_READONLY});
    EXPECT_EQ(Attributes(dest + "/hid.txt") & kKept, DWORD{FILE_ATTRIBUTE_HIDDEN});
    EXPECT_EQ(Attributes(dest + "/sys.txt") & kKept, DWORD{FILE_ATTRIBUTE_SYSTEM});
    EXPECT_EQ(Attributes(dest + "/plain.txt") & kKept, DWORD{0}) << "the temporary's hidden bit stayed";
    EXPECT_EQ(test::CountTemporaries(dest), 0);
  }
  WIN32_FILE_ATTRIBUTE_DATA data{};
  ASSERT_TRUE(GetFileAttributesExW(Long(dest + "/plain.txt").c_str(), GetFileExInfoStandard, &data));
  const uint64_t written = uint64_t{data.ftLastWriteTime.dwHighDateTime} << 32 | data.ftLastWriteTime.dwLowDateTime;
  EXPECT_EQ(written, (uint64_t{1700000000} + 11644473600u) * 10000000u);  // the writer's default time
}

TEST(WindowsExtract, UnixEntriesWithoutWriteBitsAreReadOnlyAndNothingElse) {
  test::ScratchDir dir;
  Entry locked = Entry::File("locked.txt", "x");
  locked.attributes = 0100444;
  const std::string archive = Write(dir / "unix.rar", {locked, Entry::File("open.txt", "y")}, rarwriter::Host::Unix);
  const test::RunOutcome run = test::RunArchive(archive, RAR_EXTRACT, dir / "out");
  ASSERT_EQ(run.Failures(), 0) << run.Describe();
  EXPECT_TRUE(Attributes(dir / "out/locked.txt") & FILE_ATTRIBUTE_READONLY);
  EXPECT_FALSE(Attributes(dir / "out/open.txt") & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
}

// Windows finds "NAME.TXT" where "Name.txt" is: the later entry replaces the
// earlier one, and a folder named in another case is the same folder.
TEST(WindowsExtract, NamesThatDifferOnlyInCaseMeetInOnePlace) {
  test::ScratchDir dir;
  const std::string archive = Write(dir / "case.rar", {Entry::File("Name.txt", "first"), Entry::File("NAME.TXT", "second"),
                                                       Entry::File("Dir/a.txt", "a"), Entry::File("DIR/b.txt", "b")});
  const std::string dest = dir / "out";
  const test::RunOutcome run = test::RunArchive(archive, RAR_EXTRACT, dest);
  ASSERT_EQ(run.Failures(), 0) << run.Describe();
  const auto tree = test::Snapshot(dest, false);
  ASSERT_EQ(tree.size(), 4u) << run.Describe();  // one file, one folder with two
  EXPECT_EQ(test::ReadFile(dest + "/name.txt"), "second");
  EXPECT_EQ(test::ReadFile(dest + "/dir/a.txt"), "a");
  EXPECT_EQ(test::ReadFile(dest + "/dir/b.txt"), "b");
}

TEST(WindowsExtract, PathsLongerThanMaxPathLand) {
  test::ScratchDir dir;
  std::string name;
  for (int i = 0; i < 6; ++i) name += std::string(60, static_cast<char>('a' + i)) + "/";
  name += "leaf.txt";
  const std::string archive = Write(dir / "long.rar", {Entry::File(name, "deep")});
  const std::string dest = dir / "out";
  const test::RunOutcome run = test::RunArchive(archive, RAR_EXTRACT, dest);
  ASSERT_EQ(run.Failures(), 0) << run.Describe();
  ASSERT_GT(Long(dest + "/" + name).size(), std::size_t{MAX_PATH});
  const HANDLE file = CreateFileW(Long(dest + "/" + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  char buffer[8] = {};
  DWORD got = 0;
  ReadFile(file, buffer, sizeof buffer, &got, nullptr);
  CloseHandle(file);
  EXPECT_EQ(std::string(buffer, got), "deep");
}

TEST(WindowsExtract, HardLinksAndCopiesAreMadeFromFilesInsideTheDestination) {
  test::ScratchDir dir;
  const std::string archive = Write(dir / "links.rar", {Entry::File("a.txt", "shared bytes"),
                                                        Entry::HardLink("sub/b.txt", "a.txt"),
                                                        Entry::FileCopy("c.txt", "a.txt", "shared bytes")});
  const std::string dest = dir / "out";
  const test::RunOutcome run = test::RunArchive(archive, RAR_EXTRACT, dest);
  ASSERT_EQ(run.Failures(), 0) << run.Describe();
  EXPECT_EQ(test::ReadFile(dest + "/sub/b.txt"), "shared bytes");
  EXPECT_EQ(test::ReadFile(dest + "/c.txt"), "shared bytes");
  const HANDLE file = CreateFileW(Long(dest + "/sub/b.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  BY_HANDLE_FILE_INFORMATION info{};
  GetFileInformationByHandle(file, &info);
  CloseHandle(file);
  EXPECT_EQ(info.nNumberOfLinks, 2u) << "b.txt is a copy, not a second name of a.txt";
}

TEST(WindowsExtract, NamesWindowsWouldTakeForOthersAreRefusedAndTheRestLands) {
  test::ScratchDir dir;
  const std::string archive = Write(dir / "names.rar", {Entry::File("CON", "c"), Entry::File("dir/nul.txt", "n"),
                                                        Entry::File("a.txt:stream", "s"), Entry::File("trail.", "t"),
                                                        Entry::File("fine.txt", "f")},
                                    rarwriter::Host::Unix);
  const std::string dest = dir / "out";
  const test::RunOutcome run = test::RunArchive(archive, RAR_EXTRACT, dest);
  ASSERT_EQ(run.entries.size(), 5u);
  for (std::size_t i = 0; i + 1 < run.entries.size(); ++i) {
    EXPECT_EQ(run.entries[i].result, RAR_UNSAFE_ENTRY) << run.entries[i].name;
  }
  EXPECT_EQ(run.entries.back().result, RAR_SUCCESS);
  const auto tree = test::Snapshot(dest, false);
  EXPECT_EQ(tree.size(), 1u) << "only fine.txt (a name is refused before any folder on its way is made)";
  EXPECT_EQ(test::ReadFile(dest + "/fine.txt"), "f");
}

struct OnDisk {
  uint64_t size = 0;
  uint64_t allocated = 0;
  bool sparse = false;
  std::string bytes;
};

OnDisk Stored(const std::string& path) {
  OnDisk out;
  const HANDLE file = CreateFileW(Long(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  EXPECT_NE(file, INVALID_HANDLE_VALUE) << path;
  if (file == INVALID_HANDLE_VALUE) return out;
  FILE_STANDARD_INFO standard{};
  EXPECT_TRUE(GetFileInformationByHandleEx(file, FileStandardInfo, &standard, sizeof standard));
  out.size = static_cast<uint64_t>(standard.EndOfFile.QuadPart);
  out.allocated = static_cast<uint64_t>(standard.AllocationSize.QuadPart);
  out.sparse = (GetFileAttributesW(Long(path).c_str()) & FILE_ATTRIBUTE_SPARSE_FILE) != 0;
  out.bytes.resize(static_cast<std::size_t>(out.size));
  DWORD got = 0;
  ReadFile(file, out.bytes.data(), static_cast<DWORD>(out.bytes.size()), &got, nullptr);
  out.bytes.resize(got);
  CloseHandle(file);
  return out;
}

// Whole 64 KiB blocks of zeros are left unwritten (read back as zeros, not
// allocated), also in a file copy made from an extracted file; a file
// without such a block is written whole and not marked sparse.
TEST(WindowsExtract, ZeroBlocksAreLeftUnwritten) {
  test::ScratchDir dir;
  constexpr std::size_t kKiB = 1024;
  const std::string mixed = std::string(100 * kKiB, 'a') + std::string(1024 * kKiB, '\0') + "tail" +
                            std::string(200 * kKiB, '\0');
  const std::string zeros(8 * 1024 * kKiB, '\0');
  const std::string dense = std::string(60 * kKiB, '\0') + std::string(100 * kKiB, 'x');
  Entry big = Entry::File("zeros.bin", "");
  big.zeroSize = zeros.size();
  const std::string dest = dir / "out";
  const test::RunOutcome run = test::RunArchive(
      Write(dir / "zeros.rar", {Entry::File("mixed.bin", mixed), big, Entry::FileCopy("copy.bin", "zeros.bin", zeros),
                                Entry::File("dense.bin", dense)}),
      RAR_EXTRACT, dest);
  ASSERT_EQ(run.Failures(), 0) << run.Describe();
  const OnDisk m = Stored(dest + "/mixed.bin"), z = Stored(dest + "/zeros.bin"), c = Stored(dest + "/copy.bin"),
               d = Stored(dest + "/dense.bin");
  EXPECT_TRUE(m.bytes == mixed && z.bytes == zeros && c.bytes == zeros && d.bytes == dense);
  EXPECT_LT(m.allocated, 512 * kKiB) << "of " << m.size;
  EXPECT_LT(z.allocated, 64 * kKiB) << "of " << z.size;
  EXPECT_LT(c.allocated, 64 * kKiB) << "of " << c.size;
  EXPECT_GE(d.allocated, d.size);
  EXPECT_FALSE(d.sparse);
  EXPECT_EQ(test::CountTemporaries(dest), 0);
}

// The short alias the system gives dest/name (Wine's hashed ones such as
// "PROG~FBU", Windows' "PROGRA~1"), or empty when it gives none.
std::string ShortAlias(const std::string& dest, const std::string& name) {
  std::wstring wide(1024, L'\0');
  const DWORD n = GetShortPathNameW(Long(dest + "/" + name).c_str(), wide.data(), static_cast<DWORD>(wide.size()));
  if (n == 0 || n >= wide.size()) return {};
  wide.resize(n);
  const std::wstring leaf = wide.substr(wide.rfind(L'\\') + 1);
  std::string out(leaf.size() * 3, '\0');
  out.resize(static_cast<std::size_t>(WideCharToMultiByte(CP_UTF8, 0, leaf.c_str(), static_cast<int>(leaf.size()),
                                                          out.data(), static_cast<int>(out.size()), nullptr, nullptr)));
  return out;
}

// A name in the shape of a short alias that is the alias of something
// already there (made by this extraction or before) would reach that
// instead: refused, and what it names is left alone. Such a name that is
// nobody's alias is a long name like any other and lands.
TEST(WindowsExtract, ShortAliasesOfWhatIsThereAreRefusedAndTildeNamesLand) {
  test::ScratchDir dir;
  const std::string dest = dir / "out";
  const test::RunOutcome first = test::RunArchive(
      Write(dir / "long.rar", {Entry::File("Program Files/app.exe", "app"), Entry::File("longname_first.txt", "long")}),
      RAR_EXTRACT, dest);
  ASSERT_EQ(first.Failures(), 0) << first.Describe();
  const std::string folderAlias = ShortAlias(dest, "Program Files");
  const std::string fileAlias = ShortAlias(dest, "longname_first.txt");
  if (folderAlias.empty() || folderAlias == "Program Files" || fileAlias.empty() || fileAlias == "longname_first.txt")
    GTEST_SKIP() << "this file system gives no short aliases";
  ASSERT_TRUE(IsShortAliasShape(folderAlias) && IsShortAliasShape(fileAlias)) << folderAlias << " " << fileAlias;

  const std::string archive = Write(dir / "alias.rar", {Entry::File(folderAlias + "/planted.exe", "p"),
                                                        Entry::File(fileAlias, "overwritten"), Entry::Directory(folderAlias),
                                                        Entry::File("notes~", "n"), Entry::File("A~B.TXT", "ab")});
  const test::RunOutcome run = test::RunArchive(archive, RAR_EXTRACT, dest);
  ASSERT_EQ(run.entries.size(), 5u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(run.entries[i].result, RAR_UNSAFE_ENTRY) << run.entries[i].name;
  EXPECT_EQ(run.entries[3].result, RAR_SUCCESS);
  EXPECT_EQ(run.entries[4].result, RAR_SUCCESS);
  EXPECT_EQ(test::ReadFile(dest + "/longname_first.txt"), "long");
  EXPECT_EQ(Attributes(dest + "/Program Files/planted.exe"), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(test::ReadFile(dest + "/notes~"), "n");
  EXPECT_EQ(test::ReadFile(dest + "/A~B.TXT"), "ab");
  // Extracted again, a tilde name is its own file's name and is replaced as usual.
  EXPECT_EQ(test::RunArchive(archive, RAR_EXTRACT, dest).entries.at(4).result, RAR_SUCCESS);
  EXPECT_EQ(test::CountTemporaries(dest), 0);
}

// A component longer than Windows takes (255 UTF-16 units) fails its entry
// as creating it would, before anything of it is made: no folder on its
// way, no temporary; the longest allowed one lands.
TEST(WindowsExtract, OverLongComponentsFailBeforeAnythingIsMade) {
  test::ScratchDir dir;
  const std::string dest = dir / "out";
  const std::string longest(255, 'm');
  const test::RunOutcome run = test::RunArchive(
      Write(dir / "long.rar", {Entry::File("made/" + longest + "n", "x"), Entry::File("way/" + longest + "n/f", "x"),
                               Entry::Directory("dir/" + longest + "n"), Entry::File("ok/" + longest, "max")}),
      RAR_EXTRACT, dest);
  ASSERT_EQ(run.entries.size(), 4u);
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(run.entries[i].result, RAR_CREATE_ERROR) << i;
  EXPECT_EQ(run.entries[3].result, RAR_SUCCESS);
  EXPECT_EQ(test::ReadFile(dest + "/ok/" + longest), "max");
  for (const char* folder : {"made", "way", "dir"}) EXPECT_EQ(Attributes(dest + "/" + folder), INVALID_FILE_ATTRIBUTES);
  EXPECT_EQ(test::CountTemporaries(dest), 0);
}

// A junction below the destination (made by someone else, or before) is not
// walked through: the entry that would go through it is refused.
TEST(WindowsExtract, AJunctionOnTheWayRefusesTheEntry) {
  test::ScratchDir dir;
  const std::string dest = dir / "out";
  const std::string outside = dir / "outside";
  CreateDirectoryW(Long(dest).c_str(), nullptr);
  CreateDirectoryW(Long(outside).c_str(), nullptr);
  const std::string command = "cmd /c mklink /J \"" + (dest + "\\j") + "\" \"" + outside + "\" >NUL 2>&1";
  std::system(command.c_str());
  const DWORD made = Attributes(dest + "/j");
  if (made == INVALID_FILE_ATTRIBUTES || !(made & FILE_ATTRIBUTE_REPARSE_POINT)) {
    GTEST_SKIP() << "this system made no junction to test with (Wine 8 makes none)";
  }
  const std::string archive = Write(dir / "j.rar", {Entry::File("j/escaped.txt", "x")});
  const test::RunOutcome run = test::RunArchive(archive, RAR_EXTRACT, dest);
  ASSERT_EQ(run.entries.size(), 1u);
  EXPECT_EQ(run.entries[0].result, RAR_UNSAFE_ENTRY);
  EXPECT_EQ(Attributes(outside + "/escaped.txt"), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
}  // namespace unrar
