// Which file follows which in a volume set.
#include <gtest/gtest.h>

#include "EntryPoints.h"
#include "Fixtures.h"
#include "headers/HeaderWalker.h"
#include "headers/VolumeSet.h"
#include "RarLibrary.h"

namespace unrar {
namespace {

struct NamingCase {
  const char* path;
  bool newNaming;
  const char* next;
};

TEST(VolumeNaming, NextName) {
  const NamingCase cases[] = {
      {"x.part1.rar", true, "x.part2.rar"},
      {"dir/x.part9.rar", true, "dir/x.part10.rar"},  // the width grows only when it must
      {"x.part09.rar", true, "x.part10.rar"},
      {"x.part001.rar", true, "x.part002.rar"},
      {"x.part0999.rar", true, "x.part1000.rar"},
      {"set2024.part01.rar", true, "set2024.part02.rar"},  // the last digit group counts
      {"X.PART1.RAR", true, "X.PART2.RAR"},
      {"x.part1.exe", true, "x.part2.rar"},  // a self-extracting first volume
      {"a.b/x.rar", true, "a.b/x.r00"},      // no number to count: old naming
      {"x.rar", false, "x.r00"},
      {"x.r00", false, "x.r01"},
      {"x.r09", false, "x.r10"},
      {"x.r99", false, "x.s00"},
      {"X.RAR", false, "X.R00"},
      {"x.exe", false, "x.r00"},
      {"x.part1.rar", false, "x.part1.r00"},  // RAR4 sets without the new-naming flag
      {"dir.v2/archive", false, "dir.v2/archive.r00"},
  };
  for (const NamingCase& c : cases) {
    EXPECT_EQ(VolumeSet::NextName(c.path, c.newNaming), c.next) << c.path;
  }
  EXPECT_EQ(VolumeSet::NextName("x.z99", false), "");  // nothing after the last letter
}

TEST(VolumeNaming, FirstName) {
  const NamingCase cases[] = {
      {"/a/set.part3.rar", true, "/a/set.part1.rar"},
      {"set.part003.rar", true, "set.part001.rar"},  // the number keeps its width
      {"SET.PART12.RAR", true, "SET.PART01.RAR"},
      {"set.part1.rar", true, "set.part1.rar"},
      {"set.part2.exe", true, "set.part1.rar"},
      {"T:\\v2.1\\set.part2.rar", true, "T:\\v2.1\\set.part1.rar"},  // a Windows path's folders hold no number
      {"v2.1/set.rar", true, ""},                                    // new naming with no number: the name cannot tell
      {"/a/old.r04", false, "/a/old.rar"},
      {"OLD.S01", false, "OLD.RAR"},
      {"old.rar", false, "old.rar"},
      {"set.part3.rar", false, "set.part3.rar"},  // old naming: name.rar is the first
      {"no-extension", false, ""},
      {"x.r0", false, ""},
  };
  for (const NamingCase& c : cases) {
    EXPECT_EQ(VolumeSet::FirstName(c.path, c.newNaming), c.next) << c.path;
  }
}

// The entry point callers name volumes with: the open's flags pick the
// naming; without them a number before the extension means name.partN.rar.
TEST(VolumeNaming, TheEntryPointNamesAsTheWalkDoes) {
  const struct {
    const char* path;
    unsigned flags;
    int which;
    const char* name;
  } cases[] = {
      {"s.part3.rar", RAR_ARCHIVE_VOLUME | RAR_ARCHIVE_NEW_NAMING, RAR_VOLUME_FIRST, "s.part1.rar"},
      {"s.part3.rar", RAR_ARCHIVE_VOLUME, RAR_VOLUME_FIRST, "s.part3.rar"},
      {"s.part3.rar", RAR_ARCHIVE_VOLUME, RAR_VOLUME_NEXT, "s.part3.r00"},
      {"s.part9.rar", 0, RAR_VOLUME_NEXT, "s.part10.rar"},
      {"s.r07", 0, RAR_VOLUME_FIRST, "s.rar"},
      {"s.r07", 0, RAR_VOLUME_NEXT, "s.r08"},
      {"s.z99", 0, RAR_VOLUME_NEXT, nullptr},
      {"plain", RAR_ARCHIVE_VOLUME, RAR_VOLUME_FIRST, nullptr},
  };
  for (const auto& c : cases) {
    char name[64] = "untouched";
    const int result = RARVolumeName(c.path, c.flags, c.which, name, sizeof name);
    EXPECT_EQ(result, c.name ? RAR_SUCCESS : RAR_END_OF_ARCHIVE) << c.path;
    if (c.name) {
      EXPECT_STREQ(name, c.name) << c.path;
    }
  }
  char tiny[5];
  EXPECT_EQ(RARVolumeName("s.part3.rar", 0, RAR_VOLUME_FIRST, tiny, sizeof tiny), RAR_BAD_PARAMETER);
  EXPECT_EQ(RARVolumeName("s.part3.rar", 0, 7, tiny, sizeof tiny), RAR_BAD_PARAMETER);
  EXPECT_EQ(RARVolumeName(nullptr, 0, RAR_VOLUME_FIRST, tiny, sizeof tiny), RAR_BAD_PARAMETER);
}

std::vector<std::string> DiscoverFrom(const std::string& name) {
  const std::string path = test_support::FixturePath(name);
  HeaderWalker walker;
  EXPECT_EQ(walker.Open(path), RAR_SUCCESS);
  return VolumeSet::Discover(path, walker.Info());
}

TEST(VolumeDiscovery, FromAnyVolumeToTheLast) {
  const std::string dir = test_support::FixtureDir() + "/";
  std::vector<std::string> rar5;
  for (int i = 1; i <= 8; ++i)
    rar5.push_back(dir + "test_read_format_rar5_multiarchive.part0" + std::to_string(i) + ".rar");
  for (const std::string& volume : rar5) {
    TAMBLO_REQUIRE_FIXTURE(volume);
  }
  for (const char* name : {"test_read_format_rar_multivolume.part0003.rar",
                           "test_read_format_rar_multivolume.part0004.rar", "test_read_format_rar5_stored.rar"}) {
    TAMBLO_REQUIRE_FIXTURE(dir + name);
  }
  EXPECT_EQ(DiscoverFrom("test_read_format_rar5_multiarchive.part01.rar"), rar5);
  EXPECT_EQ(DiscoverFrom("test_read_format_rar5_multiarchive.part06.rar"),
            std::vector<std::string>(rar5.begin() + 5, rar5.end()));
  EXPECT_EQ(DiscoverFrom("test_read_format_rar_multivolume.part0003.rar"),
            (std::vector<std::string>{dir + "test_read_format_rar_multivolume.part0003.rar",
                                      dir + "test_read_format_rar_multivolume.part0004.rar"}));
  // An archive that is no volume is its own set, whatever its name suggests.
  EXPECT_EQ(DiscoverFrom("test_read_format_rar5_stored.rar"),
            std::vector<std::string>{dir + "test_read_format_rar5_stored.rar"});
}

}  // namespace
}  // namespace unrar
