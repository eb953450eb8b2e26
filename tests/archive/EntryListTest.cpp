/*
 * Checks that a list gives back the names and sizes added to it, through both of its row readers,
 * At and ViewAt. Each test fills lists with Add and reads rows by index, in the order of adding.
 * Reads come after the adds or after a Swap, so damage done by later storage changes would show.
 */
#include "EntryList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Varies folder, length and tail with i, so neighbouring rows differ: 301 gives "folder10/n301".
std::string NameOf(int i) { return "folder" + std::to_string(i % 97) + "/" + std::string(static_cast<size_t>(i % 300), 'n') + std::to_string(i); }

}  // namespace

// Enough names to fill several chunks, one longer than any chunk, and the
// rows read back after everything was added: a name moved or overwritten
// by a later chunk shows here.
TEST(EntryList, NamesAndSizesSurviveManyChunksAndAnOversizedName) {
  EntryList list;
  std::vector<std::string> names;
  for (int i = 0; i < 5000; ++i) names.push_back(NameOf(i));
  // Inserting at 2500 shifts later names by one, so the checks compare against names[i], not
  // NameOf(i).
  names.insert(names.begin() + 2500, std::string(300 * 1024, 'L'));
  // The first seven packed sizes are negative, and the last unpacked size, 5000 * 1000003, no
  // longer fits 32 bits.
  for (size_t i = 0; i < names.size(); ++i) list.Add(names[i].c_str(), static_cast<int64_t>(i) - 7, static_cast<int64_t>(i) * 1000003);

  ASSERT_EQ(list.Size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const RarEntry entry = list.At(i);
    ASSERT_EQ(entry.name.str(), names[i]) << i;
    EXPECT_EQ(entry.packedSize, static_cast<int64_t>(i) - 7);
    EXPECT_EQ(entry.unpackedSize, static_cast<int64_t>(i) * 1000003);
    const RarEntryView view = list.ViewAt(i);
    ASSERT_EQ(std::string(view.name), names[i]) << i;
    EXPECT_EQ(view.packedSize, entry.packedSize);
    EXPECT_EQ(view.unpackedSize, entry.unpackedSize);
  }
  EXPECT_EQ(std::string(list.LastName()), names.back());
  EXPECT_THROW(list.At(names.size()), std::out_of_range);
  EXPECT_THROW(list.ViewAt(names.size()), std::out_of_range);
}

TEST(EntryList, SwapTradesWholeListsAndAddingGoesOnAfterIt) {
  EntryList first;
  EntryList second;
  // An empty name still counts as a row, hence the size of 2 after the swap.
  first.Add("", 0, 0);
  first.Add("one", 1, 2);
  second.Add("other", 3, 4);
  first.Swap(second);
  ASSERT_EQ(first.Size(), 1u);
  ASSERT_EQ(second.Size(), 2u);
  EXPECT_STREQ(first.ViewAt(0).name, "other");
  EXPECT_STREQ(second.ViewAt(0).name, "");
  EXPECT_STREQ(second.ViewAt(1).name, "one");
  first.Add("more", 5, 6);
  second.Add("again", 7, 8);
  EXPECT_STREQ(first.ViewAt(0).name, "other");
  EXPECT_STREQ(first.ViewAt(1).name, "more");
  EXPECT_STREQ(second.ViewAt(2).name, "again");
  EXPECT_STREQ(second.ViewAt(1).name, "one");
}

// Sizes come from two 32-bit halves, so any 64-bit pattern can arrive.
TEST(EntryList, SizesKeepEverySixtyFourBitValue) {
  const int64_t values[] = {0, 1, 127, 128, 16383, 16384, INT32_MAX, int64_t{1} << 32, INT64_MAX, INT64_MIN, -1};
  EntryList list;
  // The complement makes the two sizes differ in every bit, so mixing them up cannot pass.
  for (int64_t value : values) list.Add("x", value, ~value);
  for (size_t i = 0; i < std::size(values); ++i) {
    EXPECT_EQ(list.ViewAt(i).packedSize, values[i]);
    EXPECT_EQ(list.ViewAt(i).unpackedSize, ~values[i]);
    EXPECT_STREQ(list.ViewAt(i).name, "x");
  }
}
