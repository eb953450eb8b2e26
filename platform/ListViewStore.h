// The rows and columns of one report-style list view, owned by the control.
//
// The control keeps its own copies of the texts (callers' strings may die),
// each text once: a row is one allocation holding its image and all its
// cells' texts, so a row costs a pointer in the row index plus a small
// header beyond its texts. Rows live in a deque so that inserting at the top,
// the program's only way of adding rows, costs the same as appending:
// a million rows one at a time at index 0 stay linear. Insertion in the
// middle is linear in the distance to the nearer end. The store knows
// nothing of any window system; a backend reads it (row count, cell texts)
// to draw, and hears of changes in batches (see Backend.h).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string_view>
#include <vector>

#include "CString.h"

namespace platform {

struct ListColumn {
  CString heading;
  int width = 0;   // pixels
  int format = 0;  // LVCFMT_LEFT / RIGHT / CENTER
};

class ListViewStore {
public:
  // Columns. InsertColumn clamps the index to [0, count] and returns where it went.
  int InsertColumn(int index, const ListColumn& column);
  int ColumnCount() const { return static_cast<int>(m_columns.size()); }
  // Null outside [0, ColumnCount()).
  const ListColumn* Column(int index) const;
  bool SetColumnWidth(int index, int width);

  // Rows. InsertRow clamps like InsertColumn and returns the new row's index.
  int InsertRow(int index, std::string_view text, int image);
  bool DeleteRow(int index);
  void DeleteAllRows();
  int RowCount() const { return static_cast<int>(m_rows.size()); }
  // Cell 0 is the item text, cells 1.. the sub-items. Missing cells read
  // empty. The view's data() is zero-terminated and stays valid until that
  // row changes or goes.
  std::string_view Cell(int row, int column) const;
  bool SetCell(int row, int column, std::string_view text);
  int Image(int row) const;
  bool SetImage(int row, int image);

  // Bumped on every change; a backend may compare it to skip redundant work.
  unsigned long Generation() const { return m_generation; }

private:
  struct FreeBlock {
    void operator()(void* block) const { std::free(block); }
  };
  // One row: its image, the number of cells, the end of each cell's text
  // (with its terminating zero) from the start of the texts, then the texts.
  using RowBlock = std::unique_ptr<std::uint32_t, FreeBlock>;

  static RowBlock MakeRow(int image, const std::string_view* cells, std::uint32_t count);
  static void AppendCell(RowBlock& slot, std::uint32_t column, std::string_view text);
  bool ValidRow(int row) const { return row >= 0 && row < RowCount(); }

  std::vector<ListColumn> m_columns;
  std::deque<RowBlock> m_rows;
  unsigned long m_generation = 0;
};

}  // namespace platform
