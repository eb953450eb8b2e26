// The list view through its messages: columns with and without widths,
// rows going in at any index (clamped), sub-items, texts longer than a
// first buffer, deleting, and what a row costs in memory.
#include <malloc.h>

#include <string>
#include <vector>

#include "Afx.h"
#include "HeadlessTest.h"
#include "ListViewStore.h"

namespace {

// Gives each test the probe dialog with m_list attached to its list control. The base SetUp runs
// first because creating the dialog needs the backend and the resources it installs; TearDown goes
// the other way round, since the base class checks that no window is left.
class ListView : public HeadlessTest {
protected:
  void SetUp() override {
    HeadlessTest::SetUp();
    m_dialog = platform::CreateDialogWindow(probe::kDialog, nullptr, nullptr);
    ASSERT_NE(m_dialog, nullptr);
    ASSERT_TRUE(m_list.SubclassWindow(GetDlgItem(m_dialog, probe::kListId)));
  }
  void TearDown() override {
    platform::DestroyWindow(m_dialog);
    // Destroying the dialog takes the list control with it, and the wrapper must have let go of
    // the handle by then.
    EXPECT_EQ(m_list.m_hWnd, nullptr);
    HeadlessTest::TearDown();
  }
  std::string Row(int i) {
    return std::string(m_list.GetItemText(i, 0)) + "|" + std::string(m_list.GetItemText(i, 1));
  }

  HWND m_dialog = nullptr;
  CListCtrl m_list;
};

TEST_F(ListView, ColumnsKeepHeadingFormatAndWidth) {
  EXPECT_EQ(m_list.InsertColumn(0, "Name", LVCFMT_LEFT, 200, 0), 0);
  EXPECT_EQ(m_list.InsertColumn(5, "Size", LVCFMT_RIGHT), 1);  // past the end: appended, width unset
  EXPECT_EQ(m_list.GetColumnCount(), 2);
  char heading[16];
  LVCOLUMN column;
  // The mask names the fields to fill in; the heading is copied into the buffer given here, at
  // most cchTextMax bytes.
  column.mask = LVCF_TEXT | LVCF_FMT | LVCF_WIDTH;
  column.pszText = heading;
  column.cchTextMax = sizeof heading;
  ASSERT_TRUE(m_list.GetColumn(1, &column));
  EXPECT_STREQ(heading, "Size");
  EXPECT_EQ(column.fmt, LVCFMT_RIGHT);
  EXPECT_EQ(column.cx, 0);
  EXPECT_EQ(m_list.GetColumnWidth(0), 200);
  EXPECT_FALSE(m_list.GetColumn(2, &column));
}

TEST_F(ListView, RowsGoWhereAskedAndSubItemsStayWithTheirRow) {
  // The rows grow as a, then b a, then b a z, then b m a z. Each call returns the index really
  // used, so the request for 99 gives 2.
  EXPECT_EQ(m_list.InsertItem(0, "a"), 0);
  EXPECT_EQ(m_list.InsertItem(0, "b"), 0);
  EXPECT_EQ(m_list.InsertItem(99, "z"), 2);  // clamped to the end
  EXPECT_EQ(m_list.InsertItem(1, "m"), 1);
  EXPECT_TRUE(m_list.SetItemText(0, 1, "b1"));
  // Sets sub-item 2 while sub-item 1 was never set; the latter reads as empty, so Row(3) is "z|".
  EXPECT_TRUE(m_list.SetItemText(3, 2, "z2"));
  // There are four rows, so index 4 is just past the last one: the call fails and adds no row.
  EXPECT_FALSE(m_list.SetItemText(4, 1, "none"));
  ASSERT_EQ(m_list.GetItemCount(), 4);
  EXPECT_EQ(Row(0), "b|b1");
  EXPECT_EQ(Row(1), "m|");
  EXPECT_EQ(Row(2), "a|");
  EXPECT_EQ(Row(3), "z|");
  EXPECT_EQ(std::string(m_list.GetItemText(3, 2)), "z2");
  EXPECT_EQ(std::string(m_list.GetItemText(7, 0)), "");
  EXPECT_TRUE(m_list.DeleteItem(1));
  EXPECT_EQ(Row(1), "a|");
  EXPECT_TRUE(m_list.DeleteAllItems());
  EXPECT_EQ(m_list.GetItemCount(), 0);
}

TEST_F(ListView, ItemMaskDecidesWhatIsStored) {
  // Without LVIF_TEXT in the mask the text is dropped and only image 3 is stored. The second
  // insert at 0 pushes this row down, so it is read back as row 1.
  EXPECT_EQ(m_list.InsertItem(LVIF_IMAGE, 0, "ignored", 0, 0, 3, 0), 0);
  EXPECT_EQ(m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE, 0, "kept", 0, 0, 0, 0), 0);
  const platform::ListViewStore& store = *m_list.m_hWnd->list;
  EXPECT_EQ(std::string(store.Cell(1, 0)), "");
  EXPECT_EQ(store.Image(1), 3);
  EXPECT_EQ(std::string(store.Cell(0, 0)), "kept");
  EXPECT_EQ(store.Image(0), 0);
}

TEST_F(ListView, LongTextsComeBackWhole) {
  // 300 + 1 + 2000 = 2301 characters, so a first buffer that is too small has to be enlarged until
  // the whole text fits.
  const std::string name = std::string(300, 'x') + "/" + std::string(2000, 'y');
  m_list.InsertItem(0, name.c_str());
  EXPECT_EQ(std::string(m_list.GetItemText(0, 0)), name);
}

#if defined(__SANITIZE_ADDRESS__)
// GCC defines a macro under the address sanitizer, while Clang answers through __has_feature. That
// test sits in its own #if because a compiler without __has_feature could not parse it in a joint
// condition.
#define TAMBLO_OWN_ALLOCATOR 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TAMBLO_OWN_ALLOCATOR 1
#endif
#endif

// Each of a row's texts is held once, however many layers it passed
// through, and a row costs little beyond them: rows as Load adds them (at
// the top, then two sub-items), the heap measured around them.
TEST_F(ListView, RowsHoldEachTextOnceAndLittleElse) {
#ifdef TAMBLO_OWN_ALLOCATOR
  GTEST_SKIP() << "the sanitizer's allocator does not report through mallinfo2";
#else
  // With this many rows, a partly used MiB adds at most about 26 bytes to the average per row.
  constexpr int kRows = 40000;  // the store takes memory a MiB at a time
  const std::string name(300, 'n'), packed(20, 'p'), unpacked(20, 'u');
  const size_t texts = name.size() + packed.size() + unpacked.size();
  m_list.InsertItem(0, "warm-up");  // the row index's first block
  m_list.DeleteAllItems();
  const auto heap = [] {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;  // large blocks are mapped on their own
  };
  const size_t before = heap();
  for (int i = 0; i < kRows; ++i) {
    const int item = m_list.InsertItem(LVIF_TEXT | LVIF_IMAGE, 0, name.c_str(), 0, 0, 0, 0);
    m_list.SetItemText(item, 1, packed.c_str());
    m_list.SetItemText(item, 2, unpacked.c_str());
  }
  const size_t perRow = (heap() - before) / kRows;
  EXPECT_GE(perRow, texts);
  // The texts take 340 bytes per row, so the limit is 460. A second copy of the 300-byte name
  // would exceed it, while the lower bound shows that the texts are really counted.
  EXPECT_LE(perRow, texts + 120) << "bytes per row beyond its " << texts << " bytes of text: " << perRow - texts;
  // Every row went in at the top, so the last index holds the first row inserted.
  EXPECT_EQ(std::string(m_list.GetItemText(kRows - 1, 0)), name);
  EXPECT_EQ(std::string(m_list.GetItemText(0, 2)), unpacked);
#endif
}

TEST(ListViewStore, ACellSetFromItsOwnRowKeepsItsText) {
  platform::ListViewStore store;
  store.InsertRow(0, "first", 7);
  // The argument points into the store's own memory, so the text must survive the row being moved
  // to make space.
  ASSERT_TRUE(store.SetCell(0, 2, store.Cell(0, 0)));  // grows the row while reading from it
  // Here the source is another cell of the row being rewritten: "first" without its first letter
  // gives "irst".
  ASSERT_TRUE(store.SetCell(0, 0, store.Cell(0, 2).substr(1)));
  EXPECT_EQ(store.Cell(0, 0), "irst");
  EXPECT_EQ(store.Cell(0, 1), "");
  EXPECT_EQ(store.Cell(0, 2), "first");
  EXPECT_EQ(store.Cell(0, 3), "");
  EXPECT_EQ(store.Image(0), 7);
  // Index 5 is just past the five letters: a zero follows the stored text, though the length does
  // not count it.
  EXPECT_EQ(store.Cell(0, 2).data()[5], '\0');
}

// Rows moved by later changes leave holes that the store squeezes out;
// every text must survive that, checked against a plain model of the rows.
TEST(ListViewStore, AgreesWithAPlainModelThroughChurn) {
  platform::ListViewStore store;
  std::vector<std::vector<std::string>> model;
  // A failed ASSERT leaves only this lambda, not the test. Five columns are compared although the
  // steps below write only 0 to 3, so column 4 must always read as empty.
  auto check = [&](int step) {
    ASSERT_EQ(store.RowCount(), static_cast<int>(model.size())) << "step " << step;
    for (size_t r = 0; r < model.size(); ++r) {
      for (size_t c = 0; c < 5; ++c) {
        const std::string expected = c < model[r].size() ? model[r][c] : "";
        ASSERT_EQ(store.Cell(static_cast<int>(r), static_cast<int>(c)), expected) << "step " << step << " row " << r;
      }
    }
  };
  // A fixed seed repeats the same steps on each run, so a failing step number can be reproduced.
  unsigned seed = 12345;
  auto next = [&seed](unsigned bound) {
    seed = seed * 1103515245u + 12345u;
    // Drops the low eight bits, which repeat after short periods in this kind of generator. bound
    // must not be 0, as it is the divisor.
    return (seed >> 8) % bound;
  };
  for (int step = 0; step < 30000; ++step) {
    const unsigned op = next(10);
    const std::string text(next(300), static_cast<char>('a' + step % 26));
    // Of ten values of op, three insert, six set a cell and one deletes, so the rows grow in
    // number over the run. An empty model always inserts, which also keeps next from being called
    // with 0 below.
    if (model.empty() || op < 3) {
      const int at = static_cast<int>(next(static_cast<unsigned>(model.size()) + 1));
      ASSERT_EQ(store.InsertRow(at, text, 0), at);
      model.insert(model.begin() + at, {text});
    } else if (op < 9) {
      const int row = static_cast<int>(next(static_cast<unsigned>(model.size())));
      const unsigned column = next(4);
      ASSERT_TRUE(store.SetCell(row, static_cast<int>(column), text));
      auto& cells = model[static_cast<size_t>(row)];
      // The model's row grows only as far as the highest column set; check takes the columns
      // beyond it as empty.
      if (cells.size() <= column) cells.resize(column + 1);
      cells[column] = text;
    } else {
      const int row = static_cast<int>(next(static_cast<unsigned>(model.size())));
      ASSERT_TRUE(store.DeleteRow(row));
      model.erase(model.begin() + row);
    }
    // Compares everything only after each 5000 steps (4999, 9999 and so on), because a full
    // comparison reads every cell.
    if (step % 5000 == 4999) check(step);
  }
  check(30000);
  store.DeleteAllRows();
  EXPECT_EQ(store.RowCount(), 0);
  // Clearing must leave the store usable: the next row starts again at index 0.
  EXPECT_EQ(store.InsertRow(0, "again", 2), 0);
  EXPECT_EQ(store.Cell(0, 0), "again");
}

TEST(ListViewStore, ManyRowsAtTheTopKeepTheirOrder) {
  platform::ListViewStore store;
  constexpr int kRows = 100000;
  for (int i = 0; i < kRows; ++i) store.InsertRow(0, std::to_string(i), 0);
  ASSERT_EQ(store.RowCount(), kRows);
  EXPECT_EQ(std::string(store.Cell(0, 0)), std::to_string(kRows - 1));
  EXPECT_EQ(std::string(store.Cell(kRows - 1, 0)), "0");
  // Row r holds the number kRows - 1 - r, so row 50000 holds 49999.
  EXPECT_EQ(std::string(store.Cell(kRows / 2, 0)), std::to_string(kRows / 2 - 1));
}

}  // namespace
