// The folder descriptors kept between entries: which ones go first, and that
// one in use outlives its eviction.
#include <fcntl.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "extract/FolderCache.h"

namespace unrar {
namespace {

std::shared_ptr<const FolderHandle> OpenFolder(const std::string& path) {
  return std::make_shared<const FolderHandle>(UniqueFd(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
}

bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

TEST(FolderCache, KeysAreTheJoinedComponents) {
  const std::vector<std::string> parts{"a", "b b", "\xc3\xa9"};
  EXPECT_EQ(FolderCache::Key(parts, 0), "");
  EXPECT_EQ(FolderCache::Key(parts, 2), "a/b b");
  EXPECT_EQ(FolderCache::Key(parts, 3), "a/b b/\xc3\xa9");
  EXPECT_EQ(FolderCache::Key(parts, 9), "a/b b/\xc3\xa9");
}

TEST(FolderCache, TheLeastRecentlyUsedGoesFirstAndLivesOnWhileHeld) {
  test::ScratchDir scratch;
  FolderCache cache(2);
  cache.Put("a", OpenFolder(scratch.Path()));
  cache.Put("b", OpenFolder(scratch.Path()));
  std::shared_ptr<const FolderHandle> held = cache.Find("b");
  ASSERT_TRUE(held && held->Valid());
  ASSERT_TRUE(cache.Find("a"));  // b is now the older one
  const int heldFd = held->Get();

  cache.Put("c", OpenFolder(scratch.Path()));
  EXPECT_EQ(cache.Size(), 2u);
  EXPECT_FALSE(cache.Find("b"));
  EXPECT_TRUE(cache.Find("a"));
  EXPECT_TRUE(cache.Find("c"));
  EXPECT_TRUE(IsOpen(heldFd)) << "evicted while a file in it was still being written";
  held.reset();
  EXPECT_FALSE(IsOpen(heldFd)) << "the cache leaked an evicted descriptor";

  const int cFd = cache.Find("c")->Get();
  cache.Clear();
  EXPECT_EQ(cache.Size(), 0u);
  EXPECT_FALSE(IsOpen(cFd));
}

TEST(FolderCache, CapacityIsAShareOfTheDescriptorsLeft) {
  const std::size_t capacity = FolderCache::CapacityForProcess();
  EXPECT_GE(capacity, 1u);
  EXPECT_LE(capacity, FolderCache::kMaxEntries);
}

}  // namespace
}  // namespace unrar
