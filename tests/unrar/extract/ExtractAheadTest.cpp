// Entries decoded ahead of the caller by the module's workers change nothing
// the caller can see: the same results, refusals, password questions and
// tree (bytes, modes, times) as the sequential path; progress never goes
// back; a cancel leaves only whole entries; work the caller does not use
// leaves nothing behind. The open record's AheadThreads picks the path for
// each open ("0": the caller's thread only; 3 or 8 workers otherwise,
// whatever the machine).
#include <dirent.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "EntryPoints.h"
#include "Fixtures.h"
#include "ModuleRun.h"
#include "RarLibrary.h"
#include "RarWriter.h"
#include "ScratchDir.h"
#include "extract/WriteBehindSink.h"

namespace unrar {
namespace {

using rarwriter::Entry;

constexpr const char* kPassword = "side by side";

unsigned g_aheadThreads = 0;  // for the next open: 0 the module's choice

void UseWorkers(const char* count) {
  const unsigned n = static_cast<unsigned>(std::strtoul(count, nullptr, 10));
  g_aheadThreads = n == 0 ? RAR_AHEAD_OFF : n;
}

struct WorkersReset {
  ~WorkersReset() { g_aheadThreads = 0; }
};

// Text-like data that compresses, different for every seed.
std::string Text(std::size_t size, unsigned seed) {
  static const char* words[] = {"entry ", "volume ", "window ", "match ", "stream ", "folder ", "block\n", "core, "};
  std::mt19937 rng(seed);
  std::string out;
  while (out.size() < size) {
    out += words[rng() % 8];
    if (rng() % 5 == 0) out += std::to_string(rng() % 1000);
  }
  out.resize(size);
  return out;
}

// What one caller sees: each entry's result, the password questions, and
// whether progress ever went backwards or past the entry's size.
struct Seen {
  int openResult = 0;
  std::vector<std::pair<std::string, int>> results;
  int end = 0;
  int passwordQuestions = 0;
  int failureMessages = 0;
  bool progressBackwards = false;
  std::string lastEntry;
  unsigned long long lastDone = 0;
  long cancelAt = -1;  // cancel at this progress report (counted from 0)
  long reports = 0;
  std::vector<std::string> progress;  // every report: entry, bytes done, size
  long aheadReports = 0;              // RAR_MSG_AHEAD, apart from the reports above
  unsigned long long aheadMostBytes = 0;
  bool aheadOutOfTurn = false;  // one not right after a progress report
  unsigned lastMessage = 0;

  static int Callback(unsigned message, void* param, void* user) {
    auto* self = static_cast<Seen*>(user);
    const unsigned before = self->lastMessage;
    self->lastMessage = message;
    if (message == RAR_MSG_AHEAD) {
      const auto* ahead = static_cast<const RARAheadProgress*>(param);
      ++self->aheadReports;
      self->aheadMostBytes = std::max(self->aheadMostBytes, ahead->BytesDone);
      if (before != RAR_MSG_PROGRESS) self->aheadOutOfTurn = true;
      return 0;  // ignored: nothing stops
    }
    if (message == RAR_MSG_NEED_PASSWORD) {
      ++self->passwordQuestions;
      auto* request = static_cast<RARPasswordRequest*>(param);
      std::memcpy(request->Buffer, kPassword, std::strlen(kPassword) + 1);
      return 1;
    }
    if (message == RAR_MSG_FAILURE) {
      ++self->failureMessages;
      return 1;
    }
    if (message != RAR_MSG_PROGRESS) return 1;
    const auto* progress = static_cast<const RARProgress*>(param);
    if (self->lastEntry == progress->EntryName && progress->EntryDone < self->lastDone) self->progressBackwards = true;
    if (progress->EntryDone > progress->EntrySize) self->progressBackwards = true;
    self->lastEntry = progress->EntryName;
    self->lastDone = progress->EntryDone;
    self->progress.push_back(self->lastEntry + " " + std::to_string(progress->EntryDone) + "/" +
                             std::to_string(progress->EntrySize));
    return self->reports++ == self->cancelAt ? 0 : 1;
  }
};

// Every entry: RAR_EXTRACT into dest, or what pick says for it.
Seen Extract(const std::string& archive, const std::string& dest, long cancelAt = -1,
             const std::function<int(std::size_t, std::string&)>& pick = nullptr) {
  Seen seen;
  seen.cancelAt = cancelAt;
  RAROpenArchiveDataEx open{};
  open.ArcName = archive.c_str();
  open.OpenMode = RAR_OM_EXTRACT | RAR_OM_DEFER_PASSWORD;
  open.AheadThreads = g_aheadThreads;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  seen.openResult = static_cast<int>(open.OpenResult);
  if (!handle) return seen;
  RARSetCallbackEx(handle, &Seen::Callback, &seen);
  for (std::size_t i = 0; i < 100000; ++i) {
    RARHeaderDataEx header{};
    seen.end = RARReadHeaderEx(handle, &header);
    if (seen.end != RAR_SUCCESS) break;
    std::string folder = dest;
    const int operation = pick ? pick(i, folder) : RAR_EXTRACT;
    const int rc = RARProcessFile(handle, operation, folder.c_str(), nullptr);
    seen.results.emplace_back(header.FileName, rc);
    if (rc == RAR_CANCELLED) break;
  }
  RARCloseArchive(handle);
  return seen;
}

// The tree with every name's modification time (folders included). A time
// from after `since` is the run's own (a folder made on the way) and only
// kept as such.
std::map<std::string, std::string> TreeWithTimes(const std::string& root, time_t since) {
  auto tree = test::Snapshot(root);
  for (auto& [name, print] : tree) {
    struct stat st {};
    if (::lstat((root + "/" + name).c_str(), &st) != 0) continue;
    print += st.st_mtime >= since ? std::string(" @now") : " @" + std::to_string(st.st_mtime);
  }
  return tree;
}

int OpenDescriptors() {
  int n = 0;
  if (DIR* dir = ::opendir("/proc/self/fd")) {
    while (::readdir(dir)) ++n;
    ::closedir(dir);
  }
  return n;
}

// Both paths over one archive: the same outcome and the same tree.
void ExpectSameBothWays(const std::string& archive, const std::string& label) {
  WorkersReset reset;
  test::ScratchDir scratch;
  const time_t since = ::time(nullptr);
  UseWorkers("0");
  const Seen sequential = Extract(archive, scratch / "seq");
  UseWorkers("3");
  const int descriptors = OpenDescriptors();
  const Seen parallel = Extract(archive, scratch / "par");
  EXPECT_EQ(OpenDescriptors(), descriptors) << label;
  EXPECT_EQ(parallel.openResult, sequential.openResult) << label;
  EXPECT_EQ(parallel.results, sequential.results) << label;
  EXPECT_EQ(parallel.end, sequential.end) << label;
  EXPECT_EQ(parallel.passwordQuestions, sequential.passwordQuestions) << label;
  EXPECT_EQ(parallel.failureMessages, sequential.failureMessages) << label;
  EXPECT_EQ(parallel.progress, sequential.progress) << label;
  EXPECT_FALSE(parallel.progressBackwards) << label;
  EXPECT_FALSE(sequential.progressBackwards) << label;
  EXPECT_EQ(TreeWithTimes(scratch / "par", since), TreeWithTimes(scratch / "seq", since)) << label;
  EXPECT_EQ(test::CountTemporaries(scratch / "par"), 0) << label;
}

// The fixtures in shards, so that the slow ones (a sanitizer build takes
// minutes over all of them) run side by side instead of one after another.
constexpr int kFixtureShards = 8;

class EveryFixture : public testing::TestWithParam<int> {};

TEST_P(EveryFixture, ComesOutAsSequentially) {
  int seen = 0;
  int index = 0;
  for (const std::string& folder : {test_support::FixtureDir(), test_support::MoreFixtureDir()}) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) continue;
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(dir)) {
      const std::string name = e->d_name;
      if (name.size() > 4 && (name.compare(name.size() - 4, 4, ".rar") == 0 || name.find(".part") != std::string::npos))
        names.push_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
      if (index++ % kFixtureShards != GetParam()) continue;
      ExpectSameBothWays(folder + "/" + name, name);
      ++seen;
    }
  }
  if (seen == 0) GTEST_SKIP() << test_support::MissingFixture(test_support::FixturePath("test_read_format_rar.rar"));
}

INSTANTIATE_TEST_SUITE_P(ExtractAhead, EveryFixture, testing::Range(0, kFixtureShards));

struct Mix {
  const char* name;
  rarwriter::Format format;
  uint64_t volumeSize;
  bool encrypted;
};

// Non-solid runs around a solid one, a folder, links, a file copy, an unsafe
// name, a damaged entry in the middle and one entry large enough to be
// written on a thread of its own.
std::vector<Entry> MixedEntries(bool rar5, bool large) {
  std::vector<Entry> entries;
  entries.push_back(Entry::Directory("d"));
  for (unsigned i = 0; i < 14; ++i) {
    Entry e = Entry::File("d/run1-" + std::to_string(i) + ".txt", Text(20000 + 7919 * i, i));
    e.solid = false;
    entries.push_back(e);
  }
  for (unsigned i = 0; i < 4; ++i) {
    Entry e = Entry::File("solid-" + std::to_string(i) + ".txt", Text(30000, 100 + i));
    e.solid = i > 0;
    entries.push_back(e);
  }
  Entry damaged = Entry::File("damaged.txt", Text(50000, 200));
  damaged.forced.badDataCrc = true;
  damaged.solid = false;
  entries.push_back(damaged);
  Entry unsafe = Entry::File("../escape.txt", Text(40000, 201));
  unsafe.rawName = true;
  unsafe.solid = false;
  entries.push_back(unsafe);
  if (rar5) {
    entries.push_back(Entry::Symlink("d/link", "run1-0.txt"));
    entries.push_back(Entry::HardLink("hard.txt", "d/run1-1.txt"));
    entries.push_back(Entry::FileCopy("copy.txt", "d/run1-2.txt", Text(20000 + 7919 * 2, 2)));
  }
  if (large) {
    Entry big = Entry::File("big.txt", Text(5u << 20, 300));
    big.solid = false;
    entries.push_back(big);
  }
  entries.push_back(Entry::Directory("run2"));  // a folder made on the way would carry the time of the run
  for (unsigned i = 0; i < 14; ++i) {
    Entry e = Entry::File("run2/" + std::to_string(i) + ".txt", Text(10000 + 3001 * i, 400 + i));
    e.solid = false;
    e.mtime = 1600000000u + i * 3600u;
    entries.push_back(e);
  }
  return entries;
}

TEST(ExtractAhead, WriterMadeMixesComeOutAsSequentially) {
  const Mix mixes[] = {
      {"rar5", rarwriter::Format::Rar5, 0, false},
      {"rar4", rarwriter::Format::Rar4, 0, false},
      {"rar5 volumes", rarwriter::Format::Rar5, 96 * 1024, false},
      {"rar4 volumes", rarwriter::Format::Rar4, 96 * 1024, false},
      {"rar5 encrypted", rarwriter::Format::Rar5, 0, true},
      {"rar4 encrypted", rarwriter::Format::Rar4, 0, true},
  };
  for (const Mix& mix : mixes) {
    test::ScratchDir scratch;
    rarwriter::ArchiveOptions o;
    o.format = mix.format;
    o.compress = true;
    o.volumeSize = mix.volumeSize;
    if (mix.encrypted) {
      o.password = kPassword;
      o.encryptEveryFile = true;
    }
    const bool rar5 = mix.format == rarwriter::Format::Rar5;
    const bool large = mix.volumeSize == 0 && !mix.encrypted;
    rarwriter::RarWriter writer;
    ASSERT_TRUE(writer.Open(scratch / "mix.rar", o)) << writer.Error();
    for (const Entry& e : MixedEntries(rar5, large)) ASSERT_TRUE(writer.Add(e)) << mix.name << ": " << writer.Error();
    ASSERT_TRUE(writer.Close()) << writer.Error();
    ExpectSameBothWays(writer.VolumePaths().front(), mix.name);
  }
}

// A solid group's first file (not solid) with a folder, a link, a service
// block or an empty file between it and the entry that decodes on from it:
// that file cannot be decoded apart, whatever lies between.
TEST(ExtractAhead, SolidGroupsAcrossFoldersLinksAndServicesComeOutAsSequentially) {
  enum class Between { Folder, Symlink, Service, EmptyFile, FolderAndLink };
  const struct {
    const char* name;
    rarwriter::Format format;
    Between between;
  } rows[] = {
      {"rar5 folder", rarwriter::Format::Rar5, Between::Folder},
      {"rar5 symlink", rarwriter::Format::Rar5, Between::Symlink},
      {"rar5 service", rarwriter::Format::Rar5, Between::Service},
      {"rar5 empty file", rarwriter::Format::Rar5, Between::EmptyFile},
      {"rar5 folder and link", rarwriter::Format::Rar5, Between::FolderAndLink},
      {"rar4 folder", rarwriter::Format::Rar4, Between::Folder},
      {"rar4 symlink", rarwriter::Format::Rar4, Between::Symlink},
      {"rar4 service", rarwriter::Format::Rar4, Between::Service},
      {"rar4 empty file", rarwriter::Format::Rar4, Between::EmptyFile},
  };
  for (const auto& row : rows) {
    test::ScratchDir scratch;
    rarwriter::ArchiveOptions o;
    o.format = row.format;
    o.compress = true;
    o.solid = true;
    rarwriter::RarWriter writer;
    ASSERT_TRUE(writer.Open(scratch / "groups.rar", o)) << writer.Error();
    auto add = [&](Entry e, bool solid) {
      e.solid = solid;
      ASSERT_TRUE(writer.Add(e)) << row.name << ": " << writer.Error();
    };
    for (unsigned group = 0; group < 3; ++group) {
      const std::string g = "g" + std::to_string(group) + "-";
      // The continuation repeats the group's first file, so it copies from it.
      const std::string first = Text(60000, 500 + group);
      add(Entry::File(g + "first.txt", first), false);
      switch (row.between) {
        case Between::Folder:
          add(Entry::Directory(g + "dir"), false);
          break;
        case Between::Symlink:
          add(Entry::Symlink(g + "link", g + "first.txt"), false);
          break;
        case Between::Service:
          ASSERT_TRUE(writer.AddService({"ZZ", "between", {}})) << writer.Error();
          break;
        case Between::EmptyFile:
          add(Entry::File(g + "empty.txt", ""), false);
          break;
        case Between::FolderAndLink:
          add(Entry::Directory(g + "dir"), false);
          add(Entry::Symlink(g + "dir/link", "../" + g + "first.txt"), false);
          break;
      }
      add(Entry::File(g + "again.txt", first + Text(20000, 600 + group)), true);
      add(Entry::File(g + "more.txt", Text(30000, 700 + group)), true);
    }
    ASSERT_TRUE(writer.Close()) << writer.Error();
    ExpectSameBothWays(writer.VolumePaths().front(), row.name);
  }
}

std::string WriteRun(const std::string& path, unsigned files, std::size_t size) {
  rarwriter::ArchiveOptions o;
  o.format = rarwriter::Format::Rar5;
  o.compress = true;
  std::vector<Entry> entries;
  for (unsigned i = 0; i < files; ++i) entries.push_back(Entry::File("f" + std::to_string(i) + ".txt", Text(size, i)));
  EXPECT_TRUE(rarwriter::WriteArchive(path, o, entries));
  return path;
}

// Cancelled at random reports: only whole entries are left, and nothing unnamed or half-written.
TEST(ExtractAhead, CancelLeavesOnlyWholeEntries) {
  WorkersReset reset;
  UseWorkers("3");
  test::ScratchDir scratch;
  const std::string archive = WriteRun(scratch / "run.rar", 16, 1280 * 1024);
  std::mt19937 rng(5);
  for (int trial = 0; trial < 6; ++trial) {
    const std::string dest = scratch / ("out" + std::to_string(trial));
    const long at = static_cast<long>(rng() % 30);  // every entry reports its start and its end at least
    const Seen seen = Extract(archive, dest, at);
    EXPECT_FALSE(seen.progressBackwards);
    ASSERT_FALSE(seen.results.empty());
    EXPECT_EQ(seen.results.back().second, RAR_CANCELLED) << "cancelled at report " << at;
    for (const auto& [name, print] : test::Snapshot(dest)) {
      const unsigned i = static_cast<unsigned>(std::stoul(name.substr(1)));
      EXPECT_EQ(test::ReadFile(dest + "/" + name), Text(1280 * 1024, i)) << name;
    }
    EXPECT_EQ(test::CountTemporaries(dest), 0);
  }
}

// A cancel at the n-th report lands on the same entry, after the same
// reports, with the same files left, whichever path ran; RAR 2.9 and RAR5,
// entries large enough for several reports each.
TEST(ExtractAhead, CancelAtAnyReportLandsAsSequentially) {
  WorkersReset reset;
  test::ScratchDir scratch;
  for (const rarwriter::Format format : {rarwriter::Format::Rar5, rarwriter::Format::Rar4}) {
    rarwriter::ArchiveOptions o;
    o.format = format;
    o.compress = true;
    std::vector<Entry> entries;
    for (unsigned i = 0; i < 6; ++i) entries.push_back(Entry::File("f" + std::to_string(i), Text((3u << 20) + 777 * i, i)));
    const std::string archive = scratch / (format == rarwriter::Format::Rar5 ? "rar5.rar" : "rar4.rar");
    ASSERT_TRUE(rarwriter::WriteArchive(archive, o, entries));
    std::mt19937 rng(11);
    for (int trial = 0; trial < 5; ++trial) {
      const long at = static_cast<long>(rng() % 26);
      const std::string root = scratch / (archive.substr(archive.size() - 8) + std::to_string(trial));
      UseWorkers("0");
      const Seen sequential = Extract(archive, root + "/seq", at);
      UseWorkers("3");
      const Seen parallel = Extract(archive, root + "/par", at);
      EXPECT_EQ(parallel.results, sequential.results) << archive << " cancelled at report " << at;
      EXPECT_EQ(parallel.progress, sequential.progress) << archive << " cancelled at report " << at;
      EXPECT_EQ(test::Snapshot(root + "/par"), test::Snapshot(root + "/seq")) << archive << " at " << at;
      EXPECT_EQ(test::CountTemporaries(root + "/par"), 0);
    }
  }
}

// Volumes that come or go between the caller's calls: the walk meets each
// volume when the caller reaches it, as it would without workers.
TEST(ExtractAhead, VolumesChangedBetweenCallsWalkAsSequentially) {
  WorkersReset reset;
  test::ScratchDir scratch;
  rarwriter::ArchiveOptions o;
  o.format = rarwriter::Format::Rar5;  // stored: about six entries a volume
  o.volumeSize = 64 * 1024;
  rarwriter::RarWriter writer;
  ASSERT_TRUE(writer.Open(scratch / "set.rar", o)) << writer.Error();
  for (unsigned i = 0; i < 40; ++i) ASSERT_TRUE(writer.Add(Entry::File("f" + std::to_string(i), Text(9000 + 97 * i, i))));
  ASSERT_TRUE(writer.Close()) << writer.Error();
  const std::vector<std::string> volumes = writer.VolumePaths();
  ASSERT_GE(volumes.size(), 4u);
  auto away = [&](std::size_t from, std::size_t to) {
    for (std::size_t v = from; v < to; ++v) ::rename(volumes[v].c_str(), (volumes[v] + ".away").c_str());
  };
  auto back = [&](std::size_t from, std::size_t to) {
    for (std::size_t v = from; v < to; ++v) ::rename((volumes[v] + ".away").c_str(), volumes[v].c_str());
  };
  const struct {
    const char* name;
    std::function<void()> before;  // ahead of the open
    std::function<void()> atSixth;  // before the sixth entry is processed
    std::function<void()> after;
  } rows[] = {
      {"later volumes moved in after the fifth entry", [&] { away(1, volumes.size()); },
       [&] { back(1, volumes.size()); }, [] {}},
      {"the third volume taken away after the fifth entry", [] {}, [&] { away(2, 3); }, [&] { back(2, 3); }},
  };
  for (const auto& row : rows) {
    std::vector<Seen> seen;
    for (const char* workers : {"0", "3"}) {
      UseWorkers(workers);
      row.before();
      const std::string dest = scratch / (std::string(row.name) + workers);
      seen.push_back(Extract(volumes.front(), dest, -1, [&](std::size_t i, std::string&) {
        if (i == 5) row.atSixth();
        return RAR_EXTRACT;
      }));
      row.after();
      seen.back().lastEntry = dest;
    }
    const Seen& sequential = seen[0];
    const Seen& parallel = seen[1];
    EXPECT_EQ(parallel.results, sequential.results) << row.name;
    EXPECT_EQ(parallel.end, sequential.end) << row.name;
    EXPECT_EQ(parallel.progress, sequential.progress) << row.name;
    EXPECT_EQ(test::Snapshot(parallel.lastEntry), test::Snapshot(sequential.lastEntry)) << row.name;
    EXPECT_EQ(test::CountTemporaries(parallel.lastEntry), 0) << row.name;
  }
}

// A default ACL in the kernel's form: u::rwx, u:<user>:r-x, g::r-x, m::rwx, o::r--.
std::string DefaultAcl(uint32_t user) {
  std::string acl("\x02\0\0\0", 4);
  auto entry = [&](uint16_t tag, uint16_t perm, uint32_t id) {
    for (int i = 0; i < 2; ++i) acl += static_cast<char>(tag >> (8 * i));
    for (int i = 0; i < 2; ++i) acl += static_cast<char>(perm >> (8 * i));
    for (int i = 0; i < 4; ++i) acl += static_cast<char>(id >> (8 * i));
  };
  entry(0x01, 7, UINT32_MAX);
  entry(0x02, 5, user);
  entry(0x04, 5, UINT32_MAX);
  entry(0x10, 7, UINT32_MAX);
  entry(0x20, 4, UINT32_MAX);
  return acl;
}

// Each file's group, mode and ACL.
std::map<std::string, std::string> Ownership(const std::string& root) {
  std::map<std::string, std::string> out;
  for (const auto& [name, print] : test::Snapshot(root)) {
    const std::string path = root + "/" + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    char acl[512];
    const ssize_t got = ::getxattr(path.c_str(), "system.posix_acl_access", acl, sizeof acl);
    out[name] = std::to_string(st.st_gid) + " " + std::to_string(st.st_mode) + " acl " +
                (got > 0 ? std::string(acl, static_cast<std::size_t>(got)) : std::string("none"));
  }
  return out;
}

// Files done ahead are made in the destination's top folder and linked
// where they belong: there they get the group a set-group-ID folder hands
// down and the folder's default ACL, as files made there directly do.
TEST(ExtractAhead, FilesTakeOnTheirFoldersGroupAndDefaultAcl) {
  WorkersReset reset;
  test::ScratchDir scratch;
  // dest (set-group-ID, group 4244, a default ACL), dest/bare (neither),
  // dest/shared (set-group-ID, group 4242, another default ACL).
  auto prepare = [&](const std::string& dest) {
    const std::string bare = dest + "/bare", shared = dest + "/shared";
    const std::string top = DefaultAcl(4245), inner = DefaultAcl(4243);
    return ::mkdir(dest.c_str(), 0755) == 0 && ::chown(dest.c_str(), static_cast<uid_t>(-1), 4244) == 0 &&
           ::chmod(dest.c_str(), 02775) == 0 &&
           ::setxattr(dest.c_str(), "system.posix_acl_default", top.data(), top.size(), 0) == 0 &&
           ::mkdir(bare.c_str(), 0755) == 0 && ::removexattr(bare.c_str(), "system.posix_acl_default") == 0 &&
           ::chown(bare.c_str(), static_cast<uid_t>(-1), ::getegid()) == 0 && ::chmod(bare.c_str(), 0755) == 0 &&
           ::mkdir(shared.c_str(), 0755) == 0 && ::chown(shared.c_str(), static_cast<uid_t>(-1), 4242) == 0 &&
           ::chmod(shared.c_str(), 02775) == 0 &&
           ::setxattr(shared.c_str(), "system.posix_acl_default", inner.data(), inner.size(), 0) == 0;
  };
  if (!prepare(scratch / "probe"))
    GTEST_SKIP() << "cannot give a folder another group or a default ACL here (needs root and ACLs): "
                 << std::strerror(errno);
  rarwriter::ArchiveOptions o;
  o.format = rarwriter::Format::Rar5;
  o.compress = true;
  std::vector<Entry> entries;
  for (unsigned i = 0; i < 18; ++i) {
    const char* folder = i % 3 == 0 ? "" : i % 3 == 1 ? "bare/" : "shared/";
    Entry e = Entry::File(std::string(folder) + "f" + std::to_string(i), Text(40000 + 101 * i, i));
    e.attributes = 0100640 | (i % 2 ? 0004 : 0);
    entries.push_back(e);
  }
  const std::string archive = scratch / "owners.rar";
  ASSERT_TRUE(rarwriter::WriteArchive(archive, o, entries));
  std::map<std::string, std::string> seen[2];
  for (int side = 0; side < 2; ++side) {
    const std::string dest = scratch / (side == 0 ? "seq" : "par");
    ASSERT_TRUE(prepare(dest));
    UseWorkers(side == 0 ? "0" : "3");
    const Seen run = Extract(archive, dest);
    for (const auto& [name, rc] : run.results) EXPECT_EQ(rc, RAR_SUCCESS) << name;
    seen[side] = Ownership(dest);
  }
  EXPECT_EQ(seen[0].size(), entries.size());
  EXPECT_EQ(seen[1], seen[0]);
}

// Work done ahead is told apart (RAR_MSG_AHEAD, right after a progress
// report, its answer ignored): the progress reports stay those of the
// sequential path, and without workers nothing else is sent.
TEST(ExtractAhead, WorkDoneAheadIsReportedBesideTheProgress) {
  WorkersReset reset;
  test::ScratchDir scratch;
  const std::string archive = WriteRun(scratch / "run.rar", 12, 1536 * 1024);
  UseWorkers("0");
  const Seen sequential = Extract(archive, scratch / "seq");
  UseWorkers("3");
  const Seen parallel = Extract(archive, scratch / "par");
  EXPECT_EQ(sequential.aheadReports, 0);
  EXPECT_GT(parallel.aheadReports, 0);
  EXPECT_GT(parallel.aheadMostBytes, 0u);
  EXPECT_LE(parallel.aheadMostBytes, 11u * 1536 * 1024);
  EXPECT_FALSE(parallel.aheadOutOfTurn);
  EXPECT_EQ(parallel.results, sequential.results);
  EXPECT_EQ(parallel.progress, sequential.progress);
}

// The first entry extracted (the workers start on the rest), then skipped,
// tested, extracted elsewhere, extracted here again: each place holds what
// was extracted into it and nothing else.
TEST(ExtractAhead, WorkNotUsedLeavesNothing) {
  WorkersReset reset;
  UseWorkers("3");
  test::ScratchDir scratch;
  const std::string archive = WriteRun(scratch / "run.rar", 12, 64 * 1024);
  const std::string here = scratch / "here", there = scratch / "there";
  const int descriptors = OpenDescriptors();
  const Seen seen = Extract(archive, here, -1, [&](std::size_t i, std::string& folder) {
    if (i % 4 == 3) folder = there;
    return i % 4 == 1 ? RAR_SKIP : i % 4 == 2 ? RAR_TEST : RAR_EXTRACT;
  });
  EXPECT_EQ(OpenDescriptors(), descriptors);
  ASSERT_EQ(seen.results.size(), 12u);
  for (const auto& [name, rc] : seen.results) EXPECT_EQ(rc, RAR_SUCCESS) << name;
  std::map<std::string, std::string> wantHere, wantThere;
  for (unsigned i = 0; i < 12; ++i) {
    const std::string name = "f" + std::to_string(i) + ".txt";
    if (i % 4 == 0) wantHere[name] = Text(64 * 1024, i);
    if (i % 4 == 3) wantThere[name] = Text(64 * 1024, i);
  }
  for (const auto& [dest, want] : {std::pair{here, wantHere}, std::pair{there, wantThere}}) {
    std::map<std::string, std::string> got;
    for (const auto& [name, print] : test::Snapshot(dest)) got[name] = test::ReadFile(dest + "/" + name);
    EXPECT_EQ(got, want) << dest;
  }
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLimitsAddressSpace = false;  // the sanitizers reserve terabytes of shadow memory
#else
constexpr bool kLimitsAddressSpace = true;
#endif

// body in a child process, so that the limits it sets stay there: its
// answer, or 128 + the signal that ended it.
int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) ::_exit(body());
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

uint64_t MappedBytes() {
  unsigned long long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  return pages * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
}

// Both paths in the caller's process as it is (limits included): 0 when
// they agree, 1 when not (told on stderr), 2 when even the sequential one
// failed an entry (the surroundings are too tight to compare anything).
// run(dest) is the caller's calls, made once on each path.
int CompareBothWays(const std::string& archive, const std::string& root, const char* workers,
                    const std::function<Seen(const std::string&)>& run = nullptr) {
  const auto calls = run ? run : [&](const std::string& dest) { return Extract(archive, dest); };
  UseWorkers("0");
  const Seen sequential = calls(root + "/seq");
  for (const auto& [name, rc] : sequential.results) {
    if (rc != RAR_SUCCESS) return 2;
  }
  UseWorkers(workers);
  const Seen parallel = calls(root + "/par");
  bool same = parallel.results == sequential.results && parallel.end == sequential.end &&
              parallel.progress == sequential.progress;
  same = same && test::Snapshot(root + "/par") == test::Snapshot(root + "/seq");
  same = same && test::CountTemporaries(root + "/par") == 0;
  if (!same) {
    for (const auto& [name, rc] : parallel.results) std::fprintf(stderr, "  %s: %d\n", name.c_str(), rc);
  }
  return same ? 0 : 1;
}

// Under an address-space limit that leaves room for the caller but not for
// every worker's window, ring and thread: no worker dies of it, and the
// entries come out as sequentially.
TEST(ExtractAhead, TightAddressSpaceComesOutAsSequentially) {
  if (!kLimitsAddressSpace) GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
  WorkersReset reset;
  test::ScratchDir scratch;
  // Large enough to be written behind the decoder, on a thread with a ring.
  const std::string archive = WriteRun(scratch / "run.rar", 10, (4u << 20) + 4096);
  for (const uint64_t room : {uint64_t{96} << 20, uint64_t{160} << 20, uint64_t{256} << 20}) {
    const std::string root = scratch / ("room" + std::to_string(room >> 20));
    const int answer = InChild([&] {
      const rlimit limit{MappedBytes() + room, RLIM_INFINITY};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) return 3;
      return CompareBothWays(archive, root, "8");
    });
    EXPECT_EQ(answer, 0) << (room >> 20) << " MiB of room (2: the sequential path failed; over 128: a signal)";
  }
}

// Few descriptors left and many entries: the tasks waiting for the caller
// never take the ones the caller needs for its own entries.
TEST(ExtractAhead, FewDescriptorsComeOutAsSequentially) {
  WorkersReset reset;
  test::ScratchDir scratch;
  rarwriter::ArchiveOptions o;
  o.format = rarwriter::Format::Rar5;  // stored: 500 entries written in no time
  std::vector<Entry> entries;
  for (unsigned i = 0; i < 500; ++i) {
    Entry e = Entry::File("d" + std::to_string(i % 7) + "/f" + std::to_string(i) + ".txt", Text(3000, i));
    entries.push_back(e);
  }
  const std::string archive = scratch / "many.rar";
  ASSERT_TRUE(rarwriter::WriteArchive(archive, o, entries));
  for (const rlim_t files : {20, 40, 100}) {
    const std::string root = scratch / ("files" + std::to_string(files));
    const int answer = InChild([&] {
      const rlimit limit{files, files};
      if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) return 3;
      return CompareBothWays(archive, root, "8");
    });
    EXPECT_EQ(answer, 0) << files << " open files at most (2: the sequential path failed; over 128: a signal)";
  }
}

// A small file system for each path, in a mount namespace of the child's
// own (gone with it). False where the process may not mount.
bool MountSmallDisks(const std::string& root, uint64_t bytes) {
  if (::unshare(CLONE_NEWNS) != 0 || ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return false;
  const std::string options = "size=" + std::to_string(bytes);
  for (const char* side : {"/seq", "/par"}) {
    const std::string at = root + side;
    if (::mkdir(at.c_str(), 0755) != 0 || ::mount("tamblo-test", at.c_str(), "tmpfs", 0, options.c_str()) != 0)
      return false;
  }
  return true;
}

bool CanMount() {
  test::ScratchDir probe;
  const std::string root = probe / "";
  return InChild([&] { return MountSmallDisks(root, 1 << 20) ? 0 : 1; }) == 0;
}

// A nearly full file system: entries written ahead never take the space the
// caller's own entry needs, nor are written for entries it only tests.
TEST(ExtractAhead, NearlyFullDiskComesOutAsSequentially) {
  if (!CanMount()) GTEST_SKIP() << "this process may not mount a small tmpfs (needs root and mount namespaces)";
  WorkersReset reset;
  test::ScratchDir scratch;
  constexpr std::size_t kEntry = 600 * 1024;
  const std::string archive = scratch / "run.rar";
  {
    rarwriter::ArchiveOptions o;  // stored: written in no time
    std::vector<Entry> entries;
    for (unsigned i = 0; i < 20; ++i) entries.push_back(Entry::File("f" + std::to_string(i), Text(kEntry, i)));
    ASSERT_TRUE(rarwriter::WriteArchive(archive, o, entries));
  }
  const struct {
    const char* name;
    uint64_t disk;
    std::function<Seen(const std::string&)> calls;
  } rows[] = {
      // Over an earlier extraction: each entry needs room only while it replaces its old copy.
      {"extracted again over the first", 20 * kEntry + (2u << 20),
       [&](const std::string& dest) {
         Extract(archive, dest);
         return Extract(archive, dest);
       }},
      // One entry extracted, the rest tested: room for little more than that one.
      {"one extracted, the rest tested", 2 * kEntry,
       [&](const std::string& dest) {
         return Extract(archive, dest, -1, [](std::size_t i, std::string&) { return i == 0 ? RAR_EXTRACT : RAR_TEST; });
       }},
      // Room for half of them: the first ones fit, the rest fail on both paths alike.
      {"room for half", 10 * kEntry + (1u << 20), nullptr},
  };
  for (const auto& row : rows) {
    const std::string root = scratch / row.name;
    ASSERT_EQ(::mkdir(root.c_str(), 0755), 0);
    const int answer = InChild([&] {
      if (!MountSmallDisks(root, row.disk)) return 3;
      if (!row.calls) {
        // Failures expected: compared whole rather than required to succeed.
        UseWorkers("0");
        const Seen sequential = Extract(archive, root + "/seq");
        UseWorkers("8");
        const Seen parallel = Extract(archive, root + "/par");
        const bool same = parallel.results == sequential.results &&
                          test::Snapshot(root + "/par") == test::Snapshot(root + "/seq") &&
                          test::CountTemporaries(root + "/par") == 0;
        if (!same) {
          for (std::size_t i = 0; i < parallel.results.size(); ++i)
            std::fprintf(stderr, "  %s: %d / %d\n", parallel.results[i].first.c_str(), parallel.results[i].second,
                         i < sequential.results.size() ? sequential.results[i].second : -1);
        }
        return same ? 0 : 1;
      }
      return CompareBothWays(archive, root, "8", row.calls);
    });
    EXPECT_EQ(answer, 0) << row.name << " (2: the sequential path failed; 3: no tmpfs; over 128: a signal)";
  }
}

// The thread behind the decoder passes on every byte in order, and a failure
// of the sink behind it stops the decoder's next puts and the finish.
TEST(WriteBehind, PassesBytesInOrderAndStopsOnTheNextSinksFailure) {
  struct Collect final : UnpackSink {
    std::string bytes;
    std::size_t failAfter = SIZE_MAX;
    int Put(const uint8_t* data, std::size_t size) override {
      if (bytes.size() + size > failAfter) return RAR_WRITE_ERROR;
      bytes.append(reinterpret_cast<const char*>(data), size);
      return RAR_SUCCESS;
    }
  };
  const std::string text = Text(5 * WriteBehindSink::kBufferSize + 12345, 9);
  const auto* data = reinterpret_cast<const uint8_t*>(text.data());
  // One ring and thread for every entry, after a failure too.
  WriteBehindSink behind;
  for (const std::size_t failAfter : {SIZE_MAX, 2 * WriteBehindSink::kBufferSize, SIZE_MAX}) {
    Collect out;
    out.failAfter = failAfter;
    int result = RAR_SUCCESS;
    behind.Begin(out);
    // Pieces of odd sizes, as a decoder's flushes come.
    for (std::size_t at = 0; at < text.size() && result == RAR_SUCCESS; at += 70001)
      result = behind.Put(data + at, std::min<std::size_t>(70001, text.size() - at));
    if (result == RAR_SUCCESS) result = behind.Finish();
    behind.Abandon();
    if (failAfter == SIZE_MAX) {
      EXPECT_EQ(result, RAR_SUCCESS);
      EXPECT_TRUE(out.bytes == text);
    } else {
      EXPECT_EQ(result, RAR_WRITE_ERROR);
      EXPECT_TRUE(text.compare(0, out.bytes.size(), out.bytes) == 0);
      EXPECT_LE(out.bytes.size(), failAfter);
    }
  }
}

}  // namespace
}  // namespace unrar
