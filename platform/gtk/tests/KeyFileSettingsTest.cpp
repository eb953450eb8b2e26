// The settings' key file: what one store keeps, the next one (the next run) reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "KeyFileSettings.h"

namespace {

// The path joins the run's seed to the test's name, so two tests of one run do not share it.
// Leftovers are removed and nothing is created: the caller starts from a folder that does not
// exist.
std::filesystem::path FreshFolder() {
  const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                       ("tamblo-settings-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                        "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(folder);
  return folder;
}

TEST(KeyFileSettings, WhatOneRunKeepsTheNextReadsAndNothingElse) {
  const std::filesystem::path folder = FreshFolder() / "tamblo";
  {
    platform::gtk::KeyFileSettings first(folder.string());
    EXPECT_EQ(first.Get("Folders", "LastDestination"), std::nullopt);  // no file yet
    EXPECT_TRUE(first.Set("Folders", "LastDestination", "/home/ann/Unpacked \xc3\xa9t\xc3\xa9"));
    // Characters with a meaning in key-file syntax have to come back unchanged.
    EXPECT_TRUE(first.Set("Folders", "LastArchiveFolder", "/srv/a=b;[c]/"));
    EXPECT_TRUE(first.Set("Folders", "LastDestination", "/home/ann/Later"));  // replaced, not added
  }
  // The first store was destroyed with its block, so these values come from what it left on disk.
  platform::gtk::KeyFileSettings next(folder.string());
  EXPECT_EQ(next.Get("Folders", "LastDestination"), "/home/ann/Later");
  EXPECT_EQ(next.Get("Folders", "LastArchiveFolder"), "/srv/a=b;[c]/");
  EXPECT_EQ(next.Get("Other", "LastDestination"), std::nullopt);
  std::filesystem::remove_all(folder.parent_path());
}

TEST(KeyFileSettings, AnUnreadableFileIsAnEmptyOneAndAFolderThatCannotBeMadeFailsTheWrite) {
  const std::filesystem::path root = FreshFolder();
  std::filesystem::create_directories(root / "tamblo");
  // The temporary stream closes with this statement, so the bytes are written before the store is
  // made.
  std::ofstream(root / "tamblo" / "settings.ini") << "\x01 not a key file [";
  platform::gtk::KeyFileSettings damaged((root / "tamblo").string());
  EXPECT_EQ(damaged.Get("Folders", "LastDestination"), std::nullopt);
  std::ofstream(root / "a-file") << "in the way";
  // A regular file where a parent folder is needed stops the creation whatever the user's rights.
  platform::gtk::KeyFileSettings blocked((root / "a-file" / "tamblo").string());
  EXPECT_FALSE(blocked.Set("Folders", "LastDestination", "/x"));
  std::filesystem::remove_all(root);
}

}  // namespace
