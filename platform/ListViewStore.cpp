/*
 * Stores each list row as one malloc'd block of 32-bit words followed by its texts, and reads
 * cells back as views into that block. MakeRow builds a block from scratch, AppendCell grows one
 * in place, and SetCell picks between them. Each stored end offset counts the terminating zero, so
 * a cell's length and the next cell's start both follow from it. Successful changes bump
 * m_generation; rejected indexes leave it alone.
 */
#include "ListViewStore.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <new>

namespace platform {
namespace {

// The upper bound is count itself, since inserting there appends: with three columns, 9 becomes 3
// and -1 becomes 0.
int Clamp(int index, int count) { return std::clamp(index, 0, count); }

// Row block layout, in 32-bit words: [0] image, [1] cell count n,
// [2 .. 2+n) end offsets, then the texts as bytes.
constexpr std::uint32_t kHeaderWords = 2;

std::uint32_t CellCount(const std::uint32_t* block) { return block[1]; }
const std::uint32_t* Ends(const std::uint32_t* block) { return block + kHeaderWords; }
const char* Texts(const std::uint32_t* block) {
  return reinterpret_cast<const char*>(block + kHeaderWords + CellCount(block));
}

// The last end offset is also the total size of the texts; a block without cells has no such
// offset to read.
size_t TextBytes(const std::uint32_t* block) { return CellCount(block) ? Ends(block)[CellCount(block) - 1] : 0; }

size_t BlockBytes(const std::uint32_t* block) {
  return (kHeaderWords + CellCount(block)) * sizeof(std::uint32_t) + TextBytes(block);
}

// Tells whether a text is a view into this very block, which a realloc could move or free while it
// is still being read.
bool Inside(const std::uint32_t* block, std::string_view text) {
  const auto* begin = reinterpret_cast<const char*>(block);
  return text.data() >= begin && text.data() < begin + BlockBytes(block);
}

std::string_view CellOf(const std::uint32_t* block, std::uint32_t column) {
  // With the texts "ab" and "c" the ends are 3 and 5, so column 1 starts at 3 and has length 5 - 3
  // - 1 = 1.
  const std::uint32_t begin = column == 0 ? 0 : Ends(block)[column - 1];
  return {Texts(block) + begin, Ends(block)[column] - begin - 1};
}

}  // namespace

ListViewStore::RowBlock ListViewStore::MakeRow(int image, const std::string_view* cells, std::uint32_t count) {
  size_t textBytes = 0;
  for (std::uint32_t i = 0; i < count; ++i) textBytes += cells[i].size() + 1;
  const size_t words = kHeaderWords + count;
  // Offsets are 32-bit: a row's texts beyond 4 GiB cannot be stored.
  if (textBytes > UINT32_MAX) throw std::bad_alloc();
  auto* block = static_cast<std::uint32_t*>(std::malloc(words * sizeof(std::uint32_t) + textBytes));
  if (!block) throw std::bad_alloc();
  block[0] = static_cast<std::uint32_t>(image);
  block[1] = count;
  char* out = reinterpret_cast<char*>(block + words);
  std::uint32_t end = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
    if (!cells[i].empty()) std::memcpy(out + end, cells[i].data(), cells[i].size());
    end += static_cast<std::uint32_t>(cells[i].size());
    out[end++] = '\0';
    block[kHeaderWords + i] = end;
  }
  return RowBlock(block);
}

int ListViewStore::InsertColumn(int index, const ListColumn& column) {
  const int at = Clamp(index, ColumnCount());
  m_columns.insert(m_columns.begin() + at, column);
  ++m_generation;
  return at;
}

const ListColumn* ListViewStore::Column(int index) const {
  if (index < 0 || index >= ColumnCount()) return nullptr;
  return &m_columns[static_cast<size_t>(index)];
}

bool ListViewStore::SetColumnWidth(int index, int width) {
  if (index < 0 || index >= ColumnCount()) return false;
  m_columns[static_cast<size_t>(index)].width = width;
  ++m_generation;
  return true;
}

int ListViewStore::InsertRow(int index, std::string_view text, int image) {
  const int at = Clamp(index, RowCount());
  // The block is made before the index is touched, so a failed allocation leaves the rows as they
  // were.
  RowBlock row = MakeRow(image, &text, 1);
  if (at == 0)
    m_rows.push_front(std::move(row));
  else if (at == RowCount())
    m_rows.push_back(std::move(row));
  else
    m_rows.insert(m_rows.begin() + at, std::move(row));
  ++m_generation;
  return at;
}

bool ListViewStore::DeleteRow(int index) {
  if (!ValidRow(index)) return false;
  m_rows.erase(m_rows.begin() + index);
  ++m_generation;
  return true;
}

void ListViewStore::DeleteAllRows() {
  m_rows.clear();
  // clear() alone may keep the deque's memory; this asks for it to be given back.
  m_rows.shrink_to_fit();
  ++m_generation;
}

std::string_view ListViewStore::Cell(int row, int column) const {
  if (!ValidRow(row) || column < 0) return "";
  const std::uint32_t* block = m_rows[static_cast<size_t>(row)].get();
  // A row holds cells only up to the highest one set, so a valid column can still lie past its
  // end.
  if (static_cast<std::uint32_t>(column) >= CellCount(block)) return "";
  return CellOf(block, static_cast<std::uint32_t>(column));
}

// Sub-items are set in order after the row goes in: the block grows in
// place, its texts moved up by the new cells' end offsets.
void ListViewStore::AppendCell(RowBlock& slot, std::uint32_t column, std::string_view text) {
  // Needs column >= count, and a text outside the block; SetCell checks both.
  const std::uint32_t count = CellCount(slot.get());
  const size_t oldTexts = TextBytes(slot.get());
  const size_t gap = column - count;  // cells never set before this one, each an empty text
  // Setting column 3 to "x" in a row holding just "ab": 3 old bytes, 2 for the gap and 2 for the
  // new text make 7, behind 2 + 4 = 6 words.
  const size_t texts = oldTexts + gap + text.size() + 1;
  if (texts > UINT32_MAX) throw std::bad_alloc();
  const size_t words = kHeaderWords + column + 1;
  void* grown = std::realloc(slot.get(), words * sizeof(std::uint32_t) + texts);
  if (!grown) throw std::bad_alloc();
  // realloc has already disposed of the old block, so the slot must let go of it without freeing
  // it again. When realloc fails, the slot still owns the intact old block.
  slot.release();
  slot.reset(static_cast<std::uint32_t*>(grown));
  std::uint32_t* block = slot.get();
  char* out = reinterpret_cast<char*>(block + words);
  // The texts must move before any new end offset is written, because those offsets land where the
  // texts began. Old and new places can overlap, hence memmove.
  std::memmove(out, block + kHeaderWords + count, oldTexts);
  auto end = static_cast<std::uint32_t>(oldTexts);
  for (std::uint32_t i = count; i < column; ++i) {
    out[end++] = '\0';
    block[kHeaderWords + i] = end;
  }
  if (!text.empty()) std::memcpy(out + end, text.data(), text.size());
  end += static_cast<std::uint32_t>(text.size());
  out[end++] = '\0';
  block[kHeaderWords + column] = end;
  block[1] = column + 1;
}

bool ListViewStore::SetCell(int row, int column, std::string_view text) {
  if (!ValidRow(row) || column < 0) return false;
  RowBlock& slot = m_rows[static_cast<size_t>(row)];
  const std::uint32_t* old = slot.get();
  // A text taken from this same row goes to the rebuild below, even when it fills a new column.
  if (static_cast<std::uint32_t>(column) >= CellCount(old) && !Inside(old, text)) {
    AppendCell(slot, static_cast<std::uint32_t>(column), text);
    ++m_generation;
    return true;
  }
  const std::uint32_t count = std::max(CellCount(old), static_cast<std::uint32_t>(column) + 1);
  // The new block is built from views into the old one (and `text` may be
  // one of them), which lives until the new one is complete.
  std::string_view few[8];
  std::vector<std::string_view> many;
  std::string_view* cells = few;
  // Rows of up to eight cells are rebuilt without a heap allocation for the views.
  if (count > std::size(few)) {
    many.resize(count);
    cells = many.data();
  }
  // Cells between the old count and the new column keep their default empty views and become empty
  // texts.
  for (std::uint32_t i = 0; i < CellCount(old); ++i) cells[i] = CellOf(old, i);
  cells[column] = text;
  slot = MakeRow(static_cast<int>(old[0]), cells, count);
  ++m_generation;
  return true;
}

int ListViewStore::Image(int row) const {
  return ValidRow(row) ? static_cast<int>(m_rows[static_cast<size_t>(row)].get()[0]) : -1;
}

bool ListViewStore::SetImage(int row, int image) {
  if (!ValidRow(row)) return false;
  // The image has a fixed word in the header, so it changes without rebuilding the row.
  m_rows[static_cast<size_t>(row)].get()[0] = static_cast<std::uint32_t>(image);
  ++m_generation;
  return true;
}

}  // namespace platform
