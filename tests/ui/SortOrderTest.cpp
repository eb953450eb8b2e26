// Sorting the rows by a click on a column header: the orders a run of
// clicks gives, and the same through the main window on the headless backend.
#include <string>
#include <vector>

#include "EntryOrder.h"
#include "MainDialogTest.h"
#include "WinUser.h"

namespace {

RarEntry Make(const char* name, int64_t packed, int64_t unpacked) {
  RarEntry entry;
  entry.name = name;
  entry.packedSize = packed;
  entry.unpackedSize = unpacked;
  return entry;
}

struct OrderCase {
  std::vector<int> clicks;
  std::vector<int> rows;  // entry indices, top row first
};

TEST(EntryOrder, ClicksSortReverseAndBringTheWindowsOwnOrderBack) {
  // In archive order; b.txt and B.TXT tie by name, the two 7s by packed size.
  const std::vector<RarEntry> entries = {Make("b.txt", 7, 100), Make("a.txt", 7, 5), Make("C/d.bin", 3, 5000000000),
                                         Make("B.TXT", 1, 20)};
  const std::vector<OrderCase> cases = {
      {{}, {3, 2, 1, 0}},
      {{0}, {1, 3, 0, 2}},          // ties keep the window's own order: B.TXT (last) above b.txt
      {{0, 0}, {2, 3, 0, 1}},
      {{0, 0, 0}, {3, 2, 1, 0}},
      {{1}, {3, 2, 1, 0}},          // packed: 1, 3, then the two 7s, a.txt above b.txt as before
      {{1, 1}, {1, 0, 2, 3}},
      {{2}, {1, 3, 0, 2}},          // unpacked, above 4 GiB as a number
      {{0, 2}, {1, 3, 0, 2}},       // another column starts ascending
      {{2, 2, 0}, {1, 3, 0, 2}},
      {{7}, {3, 2, 1, 0}},          // no such column
  };
  for (const OrderCase& c : cases) {
    EntryOrder order;
    for (int column : c.clicks) order.Click(column);
    EXPECT_EQ(order.Rows(entries), c.rows) << "clicks: " << c.clicks.size();
  }
}

using SortedList = MainDialogTest;

std::vector<std::string> Names(const RowList& rows) {
  std::vector<std::string> names;
  for (const Row& row : rows) names.push_back(row.name);
  return names;
}

TEST_F(SortedList, AHeaderClickSortsTheRowsAndANewArchiveStartsInTheWindowsOwnOrder) {
  const std::string path =
      WriteArchive("three.rar", Files({{"b.txt", "bb"}, {"c.txt", "ccc"}, {"a.txt", "a"}}));
  Backend().AnswerOpenFile(path);
  Backend().AnswerOpenFile(path);
  std::vector<std::vector<std::string>> seen;
  Then([] { Click(IDC_LOAD); });
  Then([] { platform::PostColumnClick(List(), 0); });
  Then([&] {
    seen.push_back(Names(Rows()));
    platform::PostColumnClick(List(), 0);
  });
  Then([&] {
    seen.push_back(Names(Rows()));
    platform::PostColumnClick(List(), 2);
  });
  Then([&] {
    seen.push_back(Names(Rows()));
    EXPECT_EQ(Rows()[2], (Row{"c.txt", "3", "3"}));  // the sizes move with their names
    Click(IDC_LOAD);
  });
  Then([&] {
    seen.push_back(Names(Rows()));
    PressEscape();
  });
  RunMainDialog();
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"a.txt", "b.txt", "c.txt"},
                                                          {"c.txt", "b.txt", "a.txt"},
                                                          {"a.txt", "b.txt", "c.txt"},
                                                          {"a.txt", "c.txt", "b.txt"}}));
}

}  // namespace
