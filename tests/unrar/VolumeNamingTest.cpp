// Which file follows which in a volume set.
#include <gtest/gtest.h>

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

std::vector<std::string> DiscoverFrom(const std::string& name) {
  const std::string path = test_support::FixturePath(name);
  HeaderWalker walker;
  EXPECT_EQ(walker.Open(path), RAR_SUCCESS);
  return VolumeSet::Discover(path, walker.Info());
}

TEST(VolumeDiscovery, FromAnyVolumeToTheLast) {
  const std::string dir = test_support::FixtureDir() + "/";
  std::vector<std::string> rar5;
  for (int i = 1; i <= 8; ++i) rar5.push_back(dir + "test_read_format_rar5_multiarchive.part0" + std::to_string(i) + ".rar");
  for (const std::string& volume : rar5) {
    TAMBLO_REQUIRE_FIXTURE(volume);
  }
  for (const char* name : {"test_read_format_rar_multivolume.part0003.rar", "test_read_format_rar_multivolume.part0004.rar",
                           "test_read_format_rar5_stored.rar"}) {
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
