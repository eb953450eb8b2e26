// The tree of folders kept between entries: descriptors and bytes bounded,
// the least recently used going first (a leaf before its parent), a
// descriptor in use outliving its eviction, and pending times put on when
// a node goes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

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

const FolderCache::Reopen kNoReopen = [](FolderCache::Node*) { return nullptr; };

TEST(FolderCache, ANameIsFoundUnderItsOwnParentOnly) {
  test::ScratchDir scratch;
  FolderCache cache(OpenFolder(scratch.Path()), 8);
  FolderCache::Node* a = cache.Child(cache.Root(), "a");
  FolderCache::Node* ab = cache.Child(a, "b");
  FolderCache::Node* b = cache.Child(cache.Root(), "b");
  EXPECT_NE(ab, b);
  EXPECT_EQ(cache.Child(a, "b"), ab);
  EXPECT_EQ(cache.Child(cache.Root(), "b"), b);
  EXPECT_EQ(ab->parent, a);
  EXPECT_EQ(cache.Nodes(), 3u);
  EXPECT_EQ(cache.Bytes(), 3 * (1 + FolderCache::kNodeCost));
}

TEST(FolderCache, TheLeastRecentlyUsedDescriptorGoesFirstAndLivesOnWhileHeld) {
  test::ScratchDir scratch;
  FolderCache cache(OpenFolder(scratch.Path()), 2);
  FolderCache::Node* a = cache.Child(cache.Root(), "a");
  FolderCache::Node* b = cache.Child(cache.Root(), "b");
  FolderCache::Node* c = cache.Child(cache.Root(), "c");
  cache.Keep(a, OpenFolder(scratch.Path()));
  cache.Keep(b, OpenFolder(scratch.Path()));
  std::shared_ptr<const FolderHandle> held = cache.Handle(b);
  ASSERT_TRUE(held && held->Valid());
  ASSERT_TRUE(cache.Handle(a));  // b is now the older one
  const int heldFd = held->Get();

  cache.Keep(c, OpenFolder(scratch.Path()));
  EXPECT_EQ(cache.Handles(), 2u);
  EXPECT_FALSE(cache.Handle(b));
  EXPECT_TRUE(cache.Handle(a));
  EXPECT_TRUE(IsOpen(heldFd)) << "closed while a file in it was still being written";
  held.reset();
  EXPECT_FALSE(IsOpen(heldFd)) << "the cache leaked a descriptor it let go of";

  const int cFd = cache.Handle(c)->Get();
  cache.DropHandles();
  EXPECT_EQ(cache.Handles(), 0u);
  EXPECT_EQ(cache.Nodes(), 3u) << "names stay known without descriptors";
  EXPECT_FALSE(IsOpen(cFd));
  EXPECT_TRUE(cache.Handle(cache.Root())) << "the destination itself stays open";
}

TEST(FolderCache, BytesAreBoundedAndALeafGoesBeforeItsParent) {
  test::ScratchDir scratch;
  const std::size_t perNode = 1 + FolderCache::kNodeCost;
  FolderCache cache(OpenFolder(scratch.Path()), 8, 4 * perNode);
  // A chain five deep, then a sibling of its top: the chain's bottom goes.
  FolderCache::Node* node = cache.Root();
  std::vector<FolderCache::Node*> chain;
  for (int i = 0; i < 5; ++i) chain.push_back(node = cache.Child(node, "d"));
  cache.Touch(node);
  cache.Trim(kNoReopen);
  EXPECT_EQ(cache.Nodes(), 4u);
  EXPECT_EQ(cache.Bytes(), 4 * perNode);
  FolderCache::Node* sibling = cache.Child(cache.Root(), "s");
  cache.Touch(sibling);
  cache.Trim(kNoReopen);
  EXPECT_EQ(cache.Nodes(), 4u);
  // What is left is the top of the chain and the sibling: every node kept
  // still has its parent.
  EXPECT_EQ(cache.Child(cache.Root(), "d"), chain[0]);
  EXPECT_EQ(cache.Child(chain[0], "d"), chain[1]);
  EXPECT_EQ(cache.Child(chain[1], "d"), chain[2]);
  EXPECT_EQ(cache.Child(cache.Root(), "s"), sibling);
}

TEST(FolderCache, APendingTimeIsPutOnWhenTheNodeGoes) {
  test::ScratchDir scratch;
  ASSERT_EQ(::mkdir((scratch / "kept").c_str(), 0755), 0);
  ASSERT_EQ(::mkdir((scratch / "closed").c_str(), 0755), 0);
  FolderCache cache(OpenFolder(scratch.Path()), 8);
  FolderCache::Node* kept = cache.Child(cache.Root(), "kept");
  FolderCache::Node* closed = cache.Child(cache.Root(), "closed");
  cache.Keep(kept, OpenFolder(scratch / "kept"));
  kept->time = 1500000000;
  closed->time = 1400000000;  // no descriptor: opened again to put it on
  int reopened = 0;
  cache.Close([&](FolderCache::Node* node) {
    ++reopened;
    return OpenFolder(scratch / node->name);
  });
  EXPECT_EQ(reopened, 1);
  EXPECT_EQ(cache.Nodes(), 0u);
  EXPECT_EQ(cache.Bytes(), 0u);
  struct stat st {};
  ASSERT_EQ(::stat((scratch / "kept").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1500000000);
  ASSERT_EQ(::stat((scratch / "closed").c_str(), &st), 0);
  EXPECT_EQ(st.st_mtime, 1400000000);
}

TEST(FolderCache, CapacityIsAShareOfTheDescriptorsLeft) {
  const std::size_t capacity = FolderCache::CapacityForProcess();
  EXPECT_GE(capacity, 1u);
  EXPECT_LE(capacity, FolderCache::kMaxDescriptors);
}

}  // namespace
}  // namespace unrar
