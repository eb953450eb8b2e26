// The rows and columns of one report-style list view, owned by the control.
//
// The control keeps its own copies of the texts (callers' strings may die),
// each text once: a row is one block holding its image and all its cells'
// texts, carved out of large chunks one after the other, so a row costs a
// pointer in the row index and a 20-byte header beyond its texts (three
// cells) and the heap sees a handful of allocations for a million rows.
// Sub-items set right after their row went in, as a program fills a list,
// grow that row's block in place. A block that has to move leaves a hole;
// the holes are squeezed out once they outweigh the rows.
//
// Rows are indexed by a deque so that inserting at the top, the program's
// only way of adding rows, costs the same as appending: a million rows one
// at a time at index 0 stay linear. Insertion in the middle is linear in
// the distance to the nearer end. The store knows nothing of any window
// system; a backend reads it (row count, cell texts) to draw, and hears of
// changes in batches (see Backend.h).
#pragma once

#include <cstddef>
#include <cstdint>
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
  // empty. The view's data() is zero-terminated and stays valid until the
  // store next changes. A text given to the store may be one of its own.
  std::string_view Cell(int row, int column) const;
  bool SetCell(int row, int column, std::string_view text);
  int Image(int row) const;
  bool SetImage(int row, int image);

  // Bumped on every change; a backend may compare it to skip redundant work.
  unsigned long Generation() const { return m_generation; }

private:
  // A row block, in 32-bit words: [0] image, [1] cell count n, [2 .. 2+n)
  // the end of each cell's text (after its terminating zero) counted from
  // the start of the texts, then the texts. Blocks start on 4-byte bounds.
  using Block = std::uint32_t;

  struct Chunk {
    std::unique_ptr<Block[]> words;
    size_t capacity = 0;  // words
    size_t used = 0;      // words
  };

  Block* Allocate(size_t words);
  // Grows `block` by `words` if it ends where its chunk's free space begins.
  bool GrowInPlace(const Block* block, size_t words);
  void Release(const Block* block);
  Block* MakeRow(int image, const std::string_view* cells, std::uint32_t count);
  void AppendCell(Block* block, std::uint32_t column, std::string_view text);
  void CompactIfWasteful();
  bool ValidRow(int row) const { return row >= 0 && row < RowCount(); }

  std::vector<ListColumn> m_columns;
  std::deque<Block*> m_rows;
  std::vector<Chunk> m_chunks;
  size_t m_liveWords = 0;
  size_t m_holeWords = 0;
  unsigned long m_generation = 0;
};

}  // namespace platform
