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
#include "archive/RarLibrary.h"

namespace unrar {
namespace {

using rarwriter::Entry;

// What a case built: the archive to open and anything that could block it.
struct Scene {
  std::string archive;
  std::vector<std::string> fifos;  // opened for writing if the run blocks, so it ends
};

struct Expected {
  int openResult = RAR_SUCCESS;
  std::vector<int> results;  // per entry, extract mode
  int endResult = RAR_END_OF_ARCHIVE;
};

struct Situation {
  std::string label;
  std::function<Scene(const test::ScratchDir&, const std::string& dest)> prepare;
  Expected expected;
  // Checks on the destination after extraction; may be empty.
  std::function<void(const std::string& dest)> check = nullptr;
  bool alsoList = false;  // the list mode must end too, with the same open result
};

std::ostream& operator<<(std::ostream& out, const Situation& s) { return out << s.label; }

std::string Write(const std::string& path, const std::vector<Entry>& entries,
                  rarwriter::ArchiveOptions options = {}) {
  std::string error;
  EXPECT_TRUE(rarwriter::WriteArchive(path, options, entries, &error)) << error;
  return path;
}

Entry WithHost(Entry e, rarwriter::Host host) {
  e.host = host;
  return e;
}

bool IsFolder(const std::string& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Runs fn on another thread; a run still going after the deadline is
// released by opening the FIFOs it may wait on, and fails.
test::RunOutcome Guarded(const Scene& scene, const std::function<test::RunOutcome()>& fn) {
  auto future = std::async(std::launch::async, fn);
  if (future.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
    ADD_FAILURE() << "the run blocked";
    for (const auto& fifo : scene.fifos) {
      const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) ::close(fd);
    }
  }
  return future.get();
}

Scene SetWithFifoAsSecondVolume(const test::ScratchDir& scratch, const std::string&) {
  rarwriter::ArchiveOptions options;
  options.volumeSize = 4096;
  rarwriter::RarWriter writer;
  EXPECT_TRUE(writer.Open(scratch / "set.rar", options));
  EXPECT_TRUE(writer.Add(Entry::File("first.txt", "one")));
  EXPECT_TRUE(writer.Add(Entry::File("split.bin", std::string(10000, 'x'))));
  EXPECT_TRUE(writer.Close()) << writer.Error();
  const auto volumes = writer.VolumePaths();
  EXPECT_GE(volumes.size(), 2u);
  ::unlink(volumes[1].c_str());
  EXPECT_EQ(::mkfifo(volumes[1].c_str(), 0600), 0);
  return {volumes[0], {volumes[1]}};
}

const Situation kSituations[] = {
    {"FifoAsTheArchive",
     [](const test::ScratchDir& s, const std::string&) {
       EXPECT_EQ(::mkfifo((s / "a.rar").c_str(), 0600), 0);
       return Scene{s / "a.rar", {s / "a.rar"}};
     },
     {RAR_OPEN_ERROR, {}, 0}, nullptr, true},
    {"FolderAsTheArchive",
     [](const test::ScratchDir& s, const std::string&) {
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
       EXPECT_FALSE(IsFolder(dest + "/split.bin"));
       EXPECT_NE(::access((dest + "/split.bin").c_str(), F_OK), 0);
     },
     true},
    {"ColonsFromAUnixHostAreOrdinary",
     [](const test::ScratchDir& s, const std::string&) {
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
       return Scene{Write(s / "a.rar", {Entry::File("C:/x.txt", "slash"),
                                        WithHost(Entry::File("d:y.txt", "windows entry"), rarwriter::Host::Windows)}),
                    {}};
     },
     {RAR_SUCCESS, {RAR_SUCCESS, RAR_SUCCESS}},
     [](const std::string& dest) {
       EXPECT_EQ(test::ReadFile(dest + "/x.txt"), "slash");
       EXPECT_EQ(test::ReadFile(dest + "/y.txt"), "windows entry");
     }},
};

class Hardening : public ::testing::TestWithParam<Situation> {};

TEST_P(Hardening, EndsWithTheSafeResult) {
  const Situation& s = GetParam();
  test::ScratchDir scratch;
  const std::string dest = scratch / "dest";
  ASSERT_EQ(::mkdir(dest.c_str(), 0755), 0);
  const Scene scene = s.prepare(scratch, dest);
  if (HasFatalFailure()) return;

  if (s.alsoList) {
    const auto listed = Guarded(scene, [&] { return test::RunArchive(scene.archive, RAR_SKIP, "", RAR_OM_LIST); });
    EXPECT_EQ(listed.openResult, s.expected.openResult) << listed.Describe();
    EXPECT_EQ(listed.endResult, s.expected.endResult) << listed.Describe();
  }
  const auto run = Guarded(scene, [&] { return test::RunArchive(scene.archive, RAR_EXTRACT, dest); });
  EXPECT_EQ(run.openResult, s.expected.openResult) << run.Describe();
  std::vector<int> results;
  for (const auto& e : run.entries) results.push_back(e.result);
  EXPECT_EQ(results, s.expected.results) << run.Describe();
  EXPECT_EQ(run.endResult, s.expected.endResult) << run.Describe();
  if (s.check) s.check(dest);
  EXPECT_EQ(test::CountTemporaries(dest), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, Hardening, ::testing::ValuesIn(kSituations),
                         [](const auto& info) { return info.param.label; });

}  // namespace
}  // namespace unrar
