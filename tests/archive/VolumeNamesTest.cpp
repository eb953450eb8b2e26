// The wrapper's walks over a set's volume names, named by the module's own
// entry point (linked in here), and with none to name them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "EntryPoints.h"
#include "VolumeNames.h"

namespace {

constexpr unsigned kNewNaming = RAR_ARCHIVE_VOLUME | RAR_ARCHIVE_NEW_NAMING;

class VolumeNamesOnDisk : public ::testing::Test {
protected:
  void SetUp() override {
    // The seed can repeat between runs, so leftovers under the same name are removed before the
    // files are made.
    m_folder = std::filesystem::temp_directory_path() /
               ("tamblo-volume-names-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    std::filesystem::remove_all(m_folder);
    std::filesystem::create_directories(m_folder);
    // Leaves gaps at parts 1 and 3, with part 6 the first after the end.
    for (const char* name : {"s.part2.rar", "s.part4.rar", "s.part5.rar"}) std::ofstream(m_folder / name) << "x";
  }
  void TearDown() override { std::filesystem::remove_all(m_folder); }
  std::string At(const char* name) const { return (m_folder / name).string(); }

  std::filesystem::path m_folder;
};

TEST_F(VolumeNamesOnDisk, TheFirstMissingIsTheFirstSuccessorNotOnDisk) {
  const VolumeNames names(&RARVolumeName);
  EXPECT_EQ(names.FirstMissing(At("s.part2.rar"), kNewNaming), "s.part3.rar");
  // Part 5 exists, so the walk goes on to part 6. The answer is a bare file name, without the
  // folder.
  EXPECT_EQ(names.FirstMissing(At("s.part4.rar"), 0), "s.part6.rar");
}

TEST_F(VolumeNamesOnDisk, TheEarlierOnesMissingFromTheFirstOn) {
  const VolumeNames names(&RARVolumeName);
  // The first volume is named with its folder although it is not on disk.
  const std::string first = names.First(At("s.part5.rar"), kNewNaming);
  EXPECT_EQ(first, At("s.part1.rar"));
  // Walks parts 1 to 4, stopping before the given volume: 2 and 4 exist, 1 and 3 are reported in
  // order.
  EXPECT_EQ(names.MissingBefore(At("s.part5.rar"), first, kNewNaming),
            (std::vector<std::string>{"s.part1.rar", "s.part3.rar"}));
}

TEST_F(VolumeNamesOnDisk, AModuleThatCannotNameVolumesNamesNone) {
  // Built without a naming function, so each walk has to come back empty.
  const VolumeNames names;
  EXPECT_EQ(names.First(At("s.part5.rar"), kNewNaming), "");
  EXPECT_EQ(names.FirstMissing(At("s.part2.rar"), kNewNaming), "");
  EXPECT_TRUE(names.MissingBefore(At("s.part5.rar"), "", kNewNaming).empty());
}

}  // namespace
