// The volume names the wrapper walks to tell the user which one is missing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "VolumeNames.h"

namespace {

TEST(VolumeNames, BothNamingsCountOnAndKeepTheirWidthAndCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/set.part1.rar", "/a/set.part2.rar"},   {"set.part09.rar", "set.part10.rar"},
      {"set.part99.rar", ""},                     {"/a/old.rar", "/a/old.r00"},
      {"OLD.RAR", "OLD.R00"},                     {"old.r41", "old.r42"},
      {"old.r99", "old.s00"},                     {"v2.3.rar", "v2.3.r00"},
      {"no-extension", ""},                       {"x.part.rar", "x.part.r00"},
  };
  for (const auto& [path, next] : cases) EXPECT_EQ(NextVolumeName(path), next) << path;
}

TEST(VolumeNames, TheFirstOfASetByEitherNaming) {
  const struct {
    const char* path;
    bool newNaming;
    const char* first;
  } cases[] = {
      {"/a/set.part3.rar", true, "/a/set.part1.rar"}, {"set.part003.rar", true, "set.part001.rar"},
      {"SET.PART12.RAR", true, "SET.PART01.RAR"},     {"set.part1.rar", true, "set.part1.rar"},
      {"v2.1/set.rar", true, ""},                      // new naming with no number: the name cannot tell
      {"/a/old.r04", false, "/a/old.rar"},             {"OLD.S01", false, "OLD.RAR"},
      {"old.rar", false, "old.rar"},                   {"set.part3.rar", false, "set.part3.rar"},  // old naming: name.rar
      {"no-extension", false, ""},                     {"x.r0", false, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FirstVolumeName(c.path, c.newNaming), c.first) << c.path;
}

TEST(VolumeNames, TheFirstMissingIsTheFirstSuccessorNotOnDisk) {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() / "tamblo-volume-names";
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  for (const char* name : {"s.part1.rar", "s.part2.rar", "s.part4.rar"}) std::ofstream(folder / name) << "x";
  EXPECT_EQ(FirstMissingVolume((folder / "s.part1.rar").string()), "s.part3.rar");
  EXPECT_EQ(FirstMissingVolume((folder / "s.part4.rar").string()), "s.part5.rar");
  EXPECT_EQ(FirstMissingVolume((folder / "plain").string()), "");
  std::filesystem::remove_all(folder);
}

}  // namespace
