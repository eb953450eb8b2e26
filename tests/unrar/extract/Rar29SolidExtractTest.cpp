// Writer-made compressed RAR4 archives through the module's entry points:
// in a solid archive every entry depends on the ones before it, so skipping
// or testing some of them must still decode them, and the later ones come
// out right; in a volume set the stream runs on across the parts.
#include <gtest/gtest.h>

#include <cstring>
#include <random>

#include "RarWriter.h"
#include "ScratchDir.h"
#include "RarLibrary.h"
#include "EntryPoints.h"

namespace unrar {
namespace {

std::string Content(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) {
    if (s.size() > 64 && rng() % 3 == 0)
      s += s.substr(rng() % (s.size() - 32), 32 + rng() % 200);  // a repeat, maybe from an earlier entry
    else
      s += "line " + std::to_string(rng() % 1000) + " of entry " + std::to_string(seed) + "\n";
  }
  s.resize(n);
  return s;
}

struct Item {
  std::string name;
  std::string data;
  int operation;
};

// Writes the items (the same content seeds in every entry, so that solid
// matches reach back into earlier entries), then walks the archive doing
// each item's operation and checks every result and every written file.
void RoundTrip(bool solid, uint64_t volumeSize, const std::vector<Item>& items) {
  test::ScratchDir scratch;
  rarwriter::ArchiveOptions o;
  o.format = rarwriter::Format::Rar4;
  o.compress = true;
  o.solid = solid;
  o.volumeSize = volumeSize;
  rarwriter::RarWriter writer;
  ASSERT_TRUE(writer.Open(scratch / "a.rar", o)) << writer.Error();
  for (const Item& item : items) ASSERT_TRUE(writer.Add(rarwriter::Entry::File(item.name, item.data))) << writer.Error();
  ASSERT_TRUE(writer.Close()) << writer.Error();
  if (volumeSize != 0) {
    ASSERT_GT(writer.VolumePaths().size(), 2u);
  }

  RAROpenArchiveDataEx open{};
  const std::string first = writer.VolumePaths().front();
  open.ArcName = first.c_str();
  open.OpenMode = RAR_OM_EXTRACT;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  ASSERT_NE(handle, nullptr) << open.OpenResult;
  const std::string dest = scratch / "out";
  size_t i = 0;
  RARHeaderDataEx header{};
  while (RARReadHeaderEx(handle, &header) == RAR_SUCCESS) {
    ASSERT_LT(i, items.size());
    const Item& item = items[i];
    EXPECT_STREQ(header.FileName, item.name.c_str());
    EXPECT_EQ((header.Flags & RAR_ENTRY_SOLID) != 0, solid && i > 0) << item.name;
    EXPECT_EQ(RARProcessFile(handle, item.operation, dest.c_str(), nullptr), RAR_SUCCESS) << item.name;
    ++i;
  }
  RARCloseArchive(handle);
  EXPECT_EQ(i, items.size());
  for (const Item& item : items) {
    if (item.operation == RAR_EXTRACT)
      EXPECT_TRUE(test::ReadFile(dest + "/" + item.name) == item.data) << item.name;
    else
      EXPECT_TRUE(test::Snapshot(dest).count(item.name) == 0) << item.name << " was written";
  }
}

std::vector<Item> Items(std::vector<int> operations) {
  std::vector<Item> items;
  for (size_t i = 0; i < operations.size(); ++i)
    items.push_back({"f" + std::to_string(i) + ".txt", Content(20000 + 50000 * (i % 3), static_cast<unsigned>(i % 4)),
                     operations[i]});
  return items;
}

TEST(Rar29SolidExtract, SkippedAndTestedEntriesKeepTheStreamGoing) {
  RoundTrip(true, 0,
            Items({RAR_SKIP, RAR_EXTRACT, RAR_TEST, RAR_SKIP, RAR_SKIP, RAR_EXTRACT, RAR_TEST, RAR_EXTRACT}));
}

TEST(Rar29SolidExtract, EverythingSkippedButTheLast) {
  RoundTrip(true, 0, Items({RAR_SKIP, RAR_SKIP, RAR_SKIP, RAR_SKIP, RAR_EXTRACT}));
}

TEST(Rar29SolidExtract, SeparateEntriesSkipWithoutDecoding) {
  RoundTrip(false, 0, Items({RAR_SKIP, RAR_EXTRACT, RAR_TEST, RAR_SKIP, RAR_EXTRACT}));
}

TEST(Rar29SolidExtract, ASolidStreamAcrossVolumes) {
  RoundTrip(true, 8000, Items({RAR_EXTRACT, RAR_SKIP, RAR_EXTRACT, RAR_TEST, RAR_EXTRACT}));
}

}  // namespace
}  // namespace unrar
