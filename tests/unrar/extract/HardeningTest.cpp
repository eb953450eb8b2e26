// Situations an attacker (or an unlucky user) sets up around an archive,
// each with the safe result: special files where volumes are looked for,
// folders that already exist, names whose colons mean different things on
// different hosts, trees thousands of folders deep, long names. Archives are
// made with the project's writer; the scene around them by each case.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "ModuleRun.h"
#include "RarWriter.h"
#include "ScratchDir.h"
#include "RarLibrary.h"

namespace unrar {
namespace {

using rarwriter::Entry;

// What a case built: the archive to open and anything that could block it.
struct Scene {
  // The path handed to the library as it stands; it may name a FIFO, a folder or a device instead
  // of an archive.
  std::string archive;
  std::vector<std::string> fifos;  // opened for writing if the run blocks, so it ends
};

// The defaults describe a run that opens and reaches the archive's end. Cases where the open fails
// spell out all three values, with no entries and an end result of 0.
struct Expected {
  int openResult = RAR_SUCCESS;
  // Compared as a whole vector, so an entry too many, too few or out of order fails the case as
  // much as a wrong code does.
  std::vector<int> results;  // per entry, extract mode
  int endResult = RAR_END_OF_ARCHIVE;
};

// The table below fills this by position, so a field added or moved here shifts the meaning of
// every row; new fields belong at the end, with a default.
struct Situation {
  // Becomes the test's name, which GoogleTest wants unique and made of letters, digits and
  // underscores.
  std::string label;
  // Runs once dest exists and before the archive is opened, so a case can also put things into the
  // destination first.
  std::function<Scene(const test::ScratchDir&, const std::string& dest)> prepare;
  Expected expected;
  // Checks on the destination after extraction; may be empty.
  std::function<void(const std::string& dest)> check = nullptr;
  bool alsoList = false;  // the list mode must end too, with the same open result
  long memoryKiB = 0;     // peak memory the extraction may add, KiB; 0 for no bound
};

// GoogleTest prints a parameter through this when a case fails; without it the struct would show
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const Situation& s) { return out << s.label; }

// Returns the path even when writing failed, so that it can stand inside a Scene initializer. The
// failure is recorded with EXPECT, since ASSERT cannot be used in a function that returns a value.
std::string Write(const std::string& path, const std::vector<Entry>& entries,
                  rarwriter::ArchiveOptions options = {}) {
  std::string error;
  EXPECT_TRUE(rarwriter::WriteArchive(path, options, entries, &error)) << error;
  return path;
}

// Works on a copy, so that one archive can mix entries from different hosts whatever its options
// say.
Entry WithHost(Entry e, rarwriter::Host host) {
  e.host = host;
  return e;
}

// Does not follow links: a symlink to a folder counts as no folder, and so does a missing path.
bool IsFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kMeasuresMemory = false;  // the sanitizer's own bookkeeping grows with every allocation
#else
constexpr bool kMeasuresMemory = true;
#endif

long PeakKiB() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  // This is the highest value the process has reached and it never falls. The difference between
  // two readings is how far the peak rose, and is 0 when the work between them stayed below an
  // earlier peak.
  return usage.ru_maxrss;
}

struct stat StatAt(const std::string& dest, const std::string& relative) {
  // Zeroed, so that after a failed lstat the caller compares against zeros and not against
  // leftover stack bytes.
  struct stat st {};
  EXPECT_EQ(::lstat((dest + "/" + relative).c_str(), &st), 0) << relative;
  return st;
}

std::string Repeat(const std::string& part, int times) {
  std::string out;
  // The separator goes before each part but the first: Repeat("a", 3) gives "a/a/a", which is 2 *
  // 3 - 1 = 5 bytes.
  for (int i = 0; i < times; ++i) out += (i ? "/" : "") + part;
  return out;
}

// The status of dest/relative where the path is longer than the kernel
// takes in one call: one component at a time.
struct stat DeepStat(const std::string& dest, const std::string& relative) {
  struct stat st {};
  int fd = ::open(dest.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  std::size_t start = 0;
  // fd is the folder reached so far, and one descriptor is held between rounds however deep the
  // path is. For "a/b/f" the loop opens a, then b inside it, and takes the status of f.
  while (fd >= 0) {
    const std::size_t slash = relative.find('/', start);
    const std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
    if (slash == std::string::npos) {
      // The last component is not opened, only looked at, so it may be a file, a folder or a
      // symlink, and a symlink is reported as itself.
      EXPECT_EQ(::fstatat(fd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW), 0) << part;
      ::close(fd);
      return st;
    }
    // O_NOFOLLOW makes a symlink on the way an error, so the walk shows that real folders were
    // created at each level.
    const int next = ::openat(fd, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    ::close(fd);
    // A failed openat leaves -1 here, which ends the loop and leads to the failure below with no
    // descriptor left to close.
    fd = next;
    start = slash + 1;
  }
  ADD_FAILURE() << "no such folder on the way to " << relative.substr(0, 40) << "...";
  return st;
}

// A valid name of about 4.6 KB: 22 folders of 200 bytes (UTF-8, two bytes a
// character) and a leaf.
std::string LongName(char letter) {
  std::string name;
  // A component is the letter, 99 copies of a filler letter and one two-byte character, 102 bytes,
  // which stays below the usual limit of 255 for a single name. The length comes from the number
  // of components. The filler changes with i, so neighbouring folders have different names.
  for (int i = 0; i < 22; ++i) name += std::string(1, letter) + std::string(99, 'a' + i % 26) + "\xc3\xa9" "/";
  // Drops the slash after the last folder, as the return adds "/leaf" with its own.
  name.resize(name.size() - 1);
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) out += name[i];
  return out + "/leaf";
}

// The expected results are sized from these two: 20 files and 2000 folder entries make 2020
// successes. Half of the files go to each tree.
constexpr int kDeep = 2000;
constexpr int kDeepFiles = 20;
constexpr uint32_t kFolderTime = 1500000000;

// Files taking turns between two trees kDeep folders deep, and a folder
// entry with its own time for every level of the first tree.
Scene DeepTrees(const test::ScratchDir& scratch, const std::string&) {
  rarwriter::ArchiveOptions options;
  options.format = rarwriter::Format::Rar4;
  rarwriter::RarWriter writer;
  EXPECT_TRUE(writer.Open(scratch / "deep.rar", options));
  for (int i = 0; i < kDeepFiles; ++i) {
    // Even numbers go under a, odd ones under b. The two trees share nothing but the destination,
    // so each file leaves the whole chain of folders the one before it used.
    EXPECT_TRUE(writer.Add(Entry::File(Repeat(i % 2 ? "b" : "a", kDeep) + "/f" + std::to_string(i), "data")));
  }
  std::string folder;
  // The folder entries come after the files, from the top down: "a", "a/a" and so on. By then the
  // files have already brought these folders into being, so the entries supply times for folders
  // that exist. The b tree gets no entries of its own.
  for (int level = 1; level <= kDeep; ++level) {
    folder += (level > 1 ? "/a" : "a");
    Entry dir = Entry::Directory(folder);
    dir.mtime = kFolderTime;
    EXPECT_TRUE(writer.Add(dir));
  }
  EXPECT_TRUE(writer.Close()) << writer.Error();
  return {scratch / "deep.rar", {}};
}

// The bits a created folder gets: the archive's less the umask, and the owner's access.
mode_t FolderMode(mode_t bits) {
  // The umask can only be read by setting it, so it is set to some value and put back at once. It
  // belongs to the whole process, so this must not run while another thread creates files.
  const mode_t mask = ::umask(022);
  ::umask(mask);
  // With a umask of 022, 0777 becomes 0755 and 0750 stays as it is; with 077, 0750 becomes 0700.
  return (bits & ~mask) | 0700;
}

rarwriter::ArchiveOptions Rar4() {
  rarwriter::ArchiveOptions options;
  options.format = rarwriter::Format::Rar4;
  return options;
}

// The parentheses choose the constructor taking a count and a value; braces would be read as a
// list of two elements.
std::vector<int> Successes(int count) { return std::vector<int>(static_cast<std::size_t>(count), RAR_SUCCESS); }

// A folder the user made before, private and with its own time.
constexpr uint32_t kUserTime = 1234567890;
void MakeUserFolder(const std::string& path) {
  EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
  test::WriteFile(path + "/mine.txt", "the user's");
  const struct timespec times[2] = {{kUserTime, 0}, {kUserTime, 0}};
  // Comes last because creating mine.txt changes the folder's modification time.
  EXPECT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

Entry Folder(const std::string& name, uint32_t mode, uint32_t mtime) {
  Entry e = Entry::Directory(name);
  // 040000 is the Unix file type for a directory, so mode 0750 is stored as 040750.
  e.attributes = 040000 | mode;
  e.mtime = mtime;
  return e;
}

// Runs fn on another thread; a run still going after the deadline is
// released by opening the FIFOs it may wait on, and fails.
test::RunOutcome Guarded(const Scene& scene, const std::function<test::RunOutcome()>& fn) {
  // launch::async forces a real thread. A deferred call would not start until get(), and the
  // deadline would watch nothing.
  auto future = std::async(std::launch::async, fn);
  if (future.wait_for(std::chrono::seconds(120)) != std::future_status::ready) {
    ADD_FAILURE() << "the run blocked";
    for (const auto& fifo : scene.fifos) {
      // A reader waiting in open() on a FIFO is let go when a writer arrives, and reads end of
      // file once that writer closes. O_NONBLOCK keeps this call from blocking in turn: with no
      // reader there it fails, and the FIFO is passed over.
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  }
  // Waits for the thread in either case, so what fn refers to outlives its use, and the outcome is
  // still returned for the other checks.
  return future.get();
}

Scene SetWithFifoAsSecondVolume(const test::ScratchDir& scratch, const std::string&) {
  rarwriter::ArchiveOptions options;
  options.volumeSize = 4096;
  rarwriter::RarWriter writer;
  EXPECT_TRUE(writer.Open(scratch / "set.rar", options));
  EXPECT_TRUE(writer.Add(Entry::File("first.txt", "one")));
  // 10000 bytes do not fit in a volume of 4096, so this entry starts in the first volume and needs
  // the second to finish, while first.txt lies wholly in the first.
  EXPECT_TRUE(writer.Add(Entry::File("split.bin", std::string(10000, 'x'))));
  EXPECT_TRUE(writer.Close()) << writer.Error();
  const auto volumes = writer.VolumePaths();
  EXPECT_GE(volumes.size(), 2u);
  ::unlink(volumes[1].c_str());
  // The real second volume is unlinked first, as mkfifo fails on a path that exists.
  EXPECT_EQ(::mkfifo(volumes[1].c_str(), 0600), 0);
  return {volumes[0], {volumes[1]}};
}

// A RAR4 volume whose end says another follows, and as that next volume a
// copy of itself: a volume marked as a set's first is never the one after
// another, whatever its name.
Scene NextVolumeACopyOfTheFirst(const test::ScratchDir& scratch, const std::string&) {
  rarwriter::ArchiveOptions options = Rar4();
  options.nextVolumeIsSelf = true;
  rarwriter::RarWriter writer;
  EXPECT_TRUE(writer.Open(scratch / "set.rar", options));
  EXPECT_TRUE(writer.Add(Entry::File("first.txt", "one")));
  EXPECT_TRUE(writer.Close()) << writer.Error();
  const std::string first = writer.VolumePaths().front();
  std::string next = first;
  // rfind picks the last "part1", the one in the file name, even if a folder above it holds the
  // same text.
  next.replace(next.rfind("part1"), 5, "part2");
  // The writer is expected to have left something under this name. It goes first, so that
  // WriteFile creates a separate file and does not write through what was there.
  EXPECT_EQ(::unlink(next.c_str()), 0);
  test::WriteFile(next, test::ReadFile(first));
  return {first, {}};
}

// Each row gives label, scene, expected results, check, alsoList and memoryKiB, in that order; the
// last three may be left off.
const Situation kSituations[] = {
    {"FifoAsTheArchive",
     [](const test::ScratchDir& s, const std::string&) {
       // Opening a FIFO to read normally waits for a writer, so the path is also listed among the
       // FIFOs that Guarded can release.
       EXPECT_EQ(::mkfifo((s / "a.rar").c_str(), 0600), 0);
       return Scene{s / "a.rar", {s / "a.rar"}};
     },
     {RAR_OPEN_ERROR, {}, 0}, nullptr, true},
    {"FolderAsTheArchive",
     [](const test::ScratchDir& s, const std::string&) {
       // A plain open() for reading succeeds on a folder, so the expected open error does not come
       // from the system's open alone.
       EXPECT_EQ(::mkdir((s / "a.rar").c_str(), 0700), 0);
       return Scene{s / "a.rar", {}};
     },
     {RAR_OPEN_ERROR, {}, 0}, nullptr, true},
    {"DeviceAsTheArchive", [](const test::ScratchDir&, const std::string&) { return Scene{"/dev/zero", {}}; },
     {RAR_OPEN_ERROR, {}, 0}, nullptr, true},
    {"FifoAsTheNextVolume", SetWithFifoAsSecondVolume,
     {RAR_SUCCESS, {RAR_SUCCESS, RAR_MISSING_VOLUME}, RAR_OPEN_ERROR},
     [](const std::string& dest) {
       EXPECT_EQ(test::ReadFile(dest + "/first.txt"), "one");
       // Neither a folder nor a partial file may be left for the entry whose second half could not
       // be read.
       EXPECT_FALSE(IsFolder(dest + "/split.bin"));
       EXPECT_NE(::access((dest + "/split.bin").c_str(), F_OK), 0);
     },
     true},
    {"ColonsFromAUnixHostAreOrdinary",
     [](const test::ScratchDir& s, const std::string&) {
       // If "a:" were taken for a drive, the first entry would land on b.txt, the second one's
       // name; the different contents would show it. The third has its colon in a later component.
       return Scene{Write(s / "a.rar", {Entry::File("a:b.txt", "colon"), Entry::File("b.txt", "plain"),
                                        Entry::File("d/C:x", "in d")}),
                    {}};
     },
     {RAR_SUCCESS, {RAR_SUCCESS, RAR_SUCCESS, RAR_SUCCESS}},
     [](const std::string& dest) {
       EXPECT_EQ(test::ReadFile(dest + "/a:b.txt"), "colon");
       EXPECT_EQ(test::ReadFile(dest + "/b.txt"), "plain");
       EXPECT_EQ(test::ReadFile(dest + "/d/C:x"), "in d");
     }},
    {"DrivesFromAWindowsHostAreDropped",
     [](const test::ScratchDir& s, const std::string&) {
       rarwriter::ArchiveOptions options;
       options.host = rarwriter::Host::Windows;
       // The first name has a drive but no root, the second has both. Only the drive and the root
       // go: the backslashes become folder levels, giving dir/y.txt.
       return Scene{Write(s / "a.rar", {Entry::File("c:x.txt", "drive"), Entry::File("C:\\dir\\y.txt", "rooted")},
                          options),
                    {}};
     },
     {RAR_SUCCESS, {RAR_SUCCESS, RAR_SUCCESS}},
     [](const std::string& dest) {
       EXPECT_EQ(test::ReadFile(dest + "/x.txt"), "drive");
       EXPECT_EQ(test::ReadFile(dest + "/dir/y.txt"), "rooted");
     }},
    {"DriveFormsFromAUnixHostAreDropped",
     [](const test::ScratchDir& s, const std::string&) {
       // Here a slash follows the colon, which makes "C:" a drive even from a Unix host, unlike
       // "a:b.txt" above. The second entry has no slash and loses its drive because of its own
       // host.
       return Scene{Write(s / "a.rar", {Entry::File("C:/x.txt", "slash"),
                                        WithHost(Entry::File("d:y.txt", "windows entry"), rarwriter::Host::Windows)}),
                    {}};
     },
     {RAR_SUCCESS, {RAR_SUCCESS, RAR_SUCCESS}},
     [](const std::string& dest) {
       EXPECT_EQ(test::ReadFile(dest + "/x.txt"), "slash");
       EXPECT_EQ(test::ReadFile(dest + "/y.txt"), "windows entry");
     }},
    {"ADriveAsAFolderEntryIsADriveOnlyFromAWindowsHost",
     [](const test::ScratchDir& s, const std::string&) {
       // Once the drive is taken off the first two nothing is left to name a folder, so they are
       // refused. The third comes from a Unix host, where "D:" is an ordinary name.
       const std::vector<Entry> entries = {WithHost(Entry::Directory("C:"), rarwriter::Host::Windows),
                                           WithHost(Entry::Directory("c:\\"), rarwriter::Host::Windows),
                                           Entry::Directory("D:")};
       return Scene{Write(s / "a.rar", entries), {}};
     },
     {RAR_SUCCESS, {RAR_UNSAFE_ENTRY, RAR_UNSAFE_ENTRY, RAR_SUCCESS}},
     [](const std::string& dest) {
       EXPECT_FALSE(IsFolder(dest + "/C:"));
       EXPECT_TRUE(IsFolder(dest + "/D:"));
     }},
    {"ANextVolumeMarkedAsFirstIsTheWrongVolume", NextVolumeACopyOfTheFirst,
     {RAR_SUCCESS, {RAR_SUCCESS}, RAR_BAD_ARCHIVE},
     [](const std::string& dest) { EXPECT_EQ(test::ReadFile(dest + "/first.txt"), "one"); }, true},
    {"AnExistingPrivateFolderKeepsItsModeAndTime",
     [](const test::ScratchDir& s, const std::string& dest) {
       MakeUserFolder(dest + "/private");
       MakeUserFolder(dest + "/written");
       // The archive offers wider modes and the time 0, both easy to tell from the 0700 and
       // kUserTime of the folders already there.
       return Scene{Write(s / "a.rar", {Folder("private", 0755, 0), Folder("written", 0777, 0),
                                        Entry::File("written/new.txt", "new")}),
                    {}};
     },
     {RAR_SUCCESS, {RAR_SUCCESS, RAR_SUCCESS, RAR_SUCCESS}},
     [](const std::string& dest) {
       const struct stat kept = StatAt(dest, "private");
       EXPECT_EQ(kept.st_mode & 07777, 0700u);
       EXPECT_EQ(kept.st_mtime, kUserTime);
       EXPECT_EQ(test::ReadFile(dest + "/private/mine.txt"), "the user's");
       const struct stat written = StatAt(dest, "written");
       EXPECT_EQ(written.st_mode & 07777, 0700u);
       // Not compared with kUserTime, because creating new.txt inside moves the folder's time on.
       EXPECT_NE(written.st_mtime, 0) << "the archive's time was put on a folder it did not create";
       EXPECT_EQ(test::ReadFile(dest + "/written/new.txt"), "new");
     }},
    {"AFolderThisExtractionCreatedTakesItsEntrysModeAndTime",
     [](const test::ScratchDir& s, const std::string&) {
       // The file comes first, so made and made/on are created merely as its parents, and their
       // own entries arrive later. The folder fresh is created by its entry directly. The times
       // differ by a second so that a mix-up shows.
       return Scene{Write(s / "a.rar", {Entry::File("made/on/the/way.txt", "x"), Folder("made", 0750, 1600000000),
                                        Folder("made/on", 0705, 1600000001), Folder("fresh", 0751, 1600000002)}),
                    {}};
     },
     {RAR_SUCCESS, {RAR_SUCCESS, RAR_SUCCESS, RAR_SUCCESS, RAR_SUCCESS}},
     [](const std::string& dest) {
       const struct stat made = StatAt(dest, "made"), on = StatAt(dest, "made/on"), fresh = StatAt(dest, "fresh");
       EXPECT_EQ(made.st_mode & 0777, FolderMode(0750));
       EXPECT_EQ(made.st_mtime, 1600000000);
       EXPECT_EQ(on.st_mode & 0777, FolderMode(0705));
       EXPECT_EQ(on.st_mtime, 1600000001);
       EXPECT_EQ(fresh.st_mode & 0777, FolderMode(0751));
       EXPECT_EQ(fresh.st_mtime, 1600000002);
     }},
    {"NamesAsLongAsTheFormatAllowsExtract",
     [](const test::ScratchDir& s, const std::string&) {
       return Scene{Write(s / "a.rar", {Entry::File(LongName('p'), "four"), Entry::File("after.txt", "ok")}, Rar4()),
                    {}};
     },
     {RAR_SUCCESS, {RAR_SUCCESS, RAR_SUCCESS}},
     [](const std::string& dest) {
       EXPECT_EQ(DeepStat(dest, LongName('p')).st_size, 4);
       EXPECT_EQ(test::ReadFile(dest + "/after.txt"), "ok");
     }},
    {"WhatTheFileSystemCannotTakeFailsOnlyItsEntry",
     [](const test::ScratchDir& s, const std::string&) {
       // One name is a byte over the limit of 255 and one exactly at it. A link target of 2100
       // parts is 2 * 2100 - 1 = 4199 bytes, over Linux's path limit of 4096, while 2000 parts
       // make 3999 and fit.
       return Scene{Write(s / "a.rar",
                          {Entry::File(std::string(256, 'n'), "x"), Entry::File(std::string(300, 'd') + "/f", "x"),
                           Entry::Symlink("toolong", Repeat("t", 2100)), Entry::Symlink("long", Repeat("t", 2000)),
                           Entry::File(std::string(255, 'm'), "max"), Entry::File("after.txt", "ok")},
                          Rar4()),
                    {}};
     },
     {RAR_SUCCESS, {RAR_CREATE_ERROR, RAR_CREATE_ERROR, RAR_CREATE_ERROR, RAR_SUCCESS, RAR_SUCCESS, RAR_SUCCESS}},
     [](const std::string& dest) {
       // The link's target does not exist, so the link itself has to be looked at, which StatAt
       // does.
       EXPECT_TRUE(S_ISLNK(StatAt(dest, "long").st_mode));
       EXPECT_NE(::access((dest + "/toolong").c_str(), F_OK), 0);
       EXPECT_EQ(test::ReadFile(dest + "/" + std::string(255, 'm')), "max");
       EXPECT_EQ(test::ReadFile(dest + "/after.txt"), "ok");
     }},
    {"NamesAsLongAsTheFormatAllowsExtractRar5",
     [](const test::ScratchDir& s, const std::string&) {
       // Default options in place of Rar4(), so the same names pass through the other format.
       return Scene{Write(s / "a.rar", {Entry::File(LongName('p'), "four"), Entry::File("after.txt", "ok")}, {}),
                    {}};
     },
     {RAR_SUCCESS, {RAR_SUCCESS, RAR_SUCCESS}},
     [](const std::string& dest) {
       EXPECT_EQ(DeepStat(dest, LongName('p')).st_size, 4);
       EXPECT_EQ(test::ReadFile(dest + "/after.txt"), "ok");
     }},
    {"WhatTheFileSystemCannotTakeFailsOnlyItsEntryRar5",
     [](const test::ScratchDir& s, const std::string&) {
       return Scene{Write(s / "a.rar",
                          {Entry::File(std::string(256, 'n'), "x"), Entry::File(std::string(300, 'd') + "/f", "x"),
                           Entry::Symlink("toolong", Repeat("t", 2100)), Entry::Symlink("long", Repeat("t", 2000)),
                           Entry::File(std::string(255, 'm'), "max"), Entry::File("after.txt", "ok")},
                          {}),
                    {}};
     },
     {RAR_SUCCESS, {RAR_CREATE_ERROR, RAR_CREATE_ERROR, RAR_CREATE_ERROR, RAR_SUCCESS, RAR_SUCCESS, RAR_SUCCESS}},
     [](const std::string& dest) {
       EXPECT_TRUE(S_ISLNK(StatAt(dest, "long").st_mode));
       EXPECT_NE(::access((dest + "/toolong").c_str(), F_OK), 0);
       EXPECT_EQ(test::ReadFile(dest + "/" + std::string(255, 'm')), "max");
       EXPECT_EQ(test::ReadFile(dest + "/after.txt"), "ok");
     }},
    {"DeepTreesTakingTurnsWithATimeOnEveryLevel", DeepTrees,
     {RAR_SUCCESS, Successes(kDeepFiles + kDeep)},
     [](const std::string& dest) {
       // Takes files 0, 7 and 14, which lie in a, b and a, so both trees are sampled without
       // walking 2000 levels for each file.
       for (int i = 0; i < kDeepFiles; i += 7) {
         const struct stat st = DeepStat(dest, Repeat(i % 2 ? "b" : "a", kDeep) + "/f" + std::to_string(i));
         EXPECT_TRUE(S_ISREG(st.st_mode) && st.st_size == 4) << i;
       }
       // The top, the middle and the bottom: a time lost at either end of the chain, or partway
       // down, would show.
       for (int level : {1, kDeep / 2, kDeep}) {
         EXPECT_EQ(DeepStat(dest, Repeat("a", level)).st_mtime, kFolderTime) << "level " << level;
       }
     },
     false, 24 * 1024},
};

class Hardening : public ::testing::TestWithParam<Situation> {};

TEST_P(Hardening, EndsWithTheSafeResult) {
  const Situation& s = GetParam();
  test::ScratchDir scratch;
  // Lies beside the archive, not around it, so the checks on dest see only what the case or the
  // extraction put there.
  const std::string dest = scratch / "dest";
  ASSERT_EQ(::mkdir(dest.c_str(), 0755), 0);
  const Scene scene = s.prepare(scratch, dest);
  if (HasFatalFailure()) return;

  if (s.alsoList) {
    // Listing skips each entry and has no destination. Its open and end results must match those
    // of extraction; the results per entry are not compared.
    const auto listed = Guarded(scene, [&] { return test::RunArchive(scene.archive, RAR_SKIP, "", RAR_OM_LIST); });
    EXPECT_EQ(listed.openResult, s.expected.openResult) << listed.Describe();
    EXPECT_EQ(listed.endResult, s.expected.endResult) << listed.Describe();
  }
  // Read after the listing, so that what listing used is not counted against the extraction.
  const long peakBefore = PeakKiB();
  const auto run = Guarded(scene, [&] { return test::RunArchive(scene.archive, RAR_EXTRACT, dest); });
  if (s.memoryKiB > 0 && kMeasuresMemory) {
    EXPECT_LE(PeakKiB() - peakBefore, s.memoryKiB) << "peak memory grew by that many KiB";
  }
  EXPECT_EQ(run.openResult, s.expected.openResult) << run.Describe();
  std::vector<int> results;
  for (const auto& e : run.entries) results.push_back(e.result);
  EXPECT_EQ(results, s.expected.results) << run.Describe();
  EXPECT_EQ(run.endResult, s.expected.endResult) << run.Describe();
  if (s.check) s.check(dest);
  // Holds for every case, those with failed entries included: no temporary file may stay behind.
  EXPECT_EQ(test::CountTemporaries(dest), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Hardening, ::testing::ValuesIn(kSituations),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace unrar
