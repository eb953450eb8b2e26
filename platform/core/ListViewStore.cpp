/*
 * Stores a list view's columns, and its rows as packed blocks of 32-bit words cut from large
 * chunks. A block holds the image, the cell count, one end offset per cell and then the
 * zero-terminated texts; m_rows points to the blocks in row order. A changed cell usually means a
 * new block, and the old one stays behind as a hole until CompactIfWasteful copies the live blocks
 * into fresh chunks. Block pointers and the views returned by Cell therefore hold only until the
 * next change. Successful changes raise m_generation.
 */
#include "ListViewStore.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>

namespace platform {
namespace {

constexpr std::uint32_t kHeaderWords = 2;
constexpr size_t kChunkWords = (1u << 20) / sizeof(std::uint32_t);  // 1 MiB

int Clamp(int index, int count) { return std::clamp(index, 0, count); }

std::uint32_t CellCount(const std::uint32_t* block) { return block[1]; }
const std::uint32_t* Ends(const std::uint32_t* block) { return block + kHeaderWords; }
size_t TextBytes(const std::uint32_t* block) { return CellCount(block) ? Ends(block)[CellCount(block) - 1] : 0; }
const char* Texts(const std::uint32_t* block) {
  return reinterpret_cast<const char*>(block + kHeaderWords + CellCount(block));
}

// Text bytes are rounded up to whole words. The cells "ab" and "c" take 3 + 2 bytes with their
// terminators, so the block needs 2 + 2 + 2 = 6 words.
size_t WordsFor(std::uint32_t cells, size_t textBytes) {
  return kHeaderWords + cells + (textBytes + sizeof(std::uint32_t) - 1) / sizeof(std::uint32_t);
}

// The size is not stored but worked out from the cell count and the last end offset, so both must
// be valid before a block is measured.
size_t BlockWords(const std::uint32_t* block) { return WordsFor(CellCount(block), TextBytes(block)); }

// Whether `text` lies in `block`; std::less orders pointers into unrelated storage too.
bool Inside(const std::uint32_t* block, std::string_view text) {
  const auto* begin = reinterpret_cast<const char*>(block);
  const std::less<const char*> before;
  return !before(text.data(), begin) && before(text.data(), begin + BlockWords(block) * sizeof(std::uint32_t));
}

// An end offset lies just past the cell's terminator, hence the - 1. For "ab" and "c" the ends are
// 3 and 5, so column 1 starts at 3 and has length 5 - 3 - 1 = 1. The caller must have checked
// `column` against the cell count.
std::string_view CellOf(const std::uint32_t* block, std::uint32_t column) {
  const std::uint32_t begin = column == 0 ? 0 : Ends(block)[column - 1];
  return {Texts(block) + begin, Ends(block)[column] - begin - 1};
}

// Offsets are 32-bit: a row's texts beyond 4 GiB cannot be stored.
void CheckTextBytes(size_t bytes) {
  if (bytes > UINT32_MAX) throw std::bad_alloc();
}

}  // namespace

// Takes words from the end of the last chunk and opens a new chunk when they do not fit; a row
// larger than a chunk gets one of exactly its size. Existing blocks never move here, which lets
// MakeRow copy from them afterwards. The words are uninitialised, so the caller must fill them in.
ListViewStore::Block* ListViewStore::Allocate(size_t words) {
  if (m_chunks.empty() || m_chunks.back().capacity - m_chunks.back().used < words) {
    Chunk chunk;
    chunk.capacity = std::max(words, kChunkWords);
    chunk.words = std::make_unique_for_overwrite<Block[]>(chunk.capacity);
    m_chunks.push_back(std::move(chunk));
  }
  Chunk& chunk = m_chunks.back();
  Block* block = chunk.words.get() + chunk.used;
  chunk.used += words;
  m_liveWords += words;
  return block;
}

// `words` is the extra room, not the new size. It works only for the block that ends where the
// last chunk's used part ends, because nothing lies behind it. The block's header is still the old
// one on return, so AppendCell must follow at once.
bool ListViewStore::GrowInPlace(const Block* block, size_t words) {
  if (m_chunks.empty()) return false;
  Chunk& chunk = m_chunks.back();
  if (block + BlockWords(block) != chunk.words.get() + chunk.used || chunk.capacity - chunk.used < words) return false;
  chunk.used += words;
  m_liveWords += words;
  return true;
}

// Only the counts change; the block's contents stay readable until a compaction or DeleteAllRows
// drops its chunk.
void ListViewStore::Release(const Block* block) {
  const size_t words = BlockWords(block);
  m_liveWords -= words;
  m_holeWords += words;
}

ListViewStore::Block* ListViewStore::MakeRow(int image, const std::string_view* cells, std::uint32_t count) {
  size_t textBytes = 0;
  for (std::uint32_t i = 0; i < count; ++i) textBytes += cells[i].size() + 1;
  CheckTextBytes(textBytes);
  Block* block = Allocate(WordsFor(count, textBytes));
  block[0] = static_cast<std::uint32_t>(image);
  block[1] = count;
  char* out = reinterpret_cast<char*>(block + kHeaderWords + count);
  std::uint32_t end = 0;
  for (std::uint32_t i = 0; i < count; ++i) {
    // An empty view may have a null data pointer, which memmove does not accept even for zero
    // bytes.
    if (!cells[i].empty()) std::memmove(out + end, cells[i].data(), cells[i].size());
    end += static_cast<std::uint32_t>(cells[i].size());
    out[end++] = '\0';
    block[kHeaderWords + i] = end;
  }
  return block;
}

// The block has room for `column` + 1 cells and the new text: its texts move
// up by the new cells' end offsets, then the new cells follow them.
void ListViewStore::AppendCell(Block* block, std::uint32_t column, std::string_view text) {
  const std::uint32_t count = CellCount(block);
  const size_t oldTexts = TextBytes(block);
  char* out = reinterpret_cast<char*>(block + kHeaderWords + column + 1);
  // The texts must move before any new end offset is written, because those offsets land where the
  // texts began; the two ranges can overlap, hence memmove. Example: with "ab" as the only cell
  // (end 3), adding "x" in column 2 gives the skipped column 1 the end 4 and column 2 the end 6.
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

void ListViewStore::CompactIfWasteful() {
  // Compacts only when the holes reach 1 MiB and are at least as large as the live blocks. A pass
  // thus never copies more words than were released since the last one, which keeps its cost in
  // proportion to the changes.
  if (m_holeWords < kChunkWords || m_holeWords < m_liveWords) return;
  std::vector<Chunk> old;
  // `old` keeps the previous chunks alive until the function ends, as the rows are copied out of
  // them. The counts are reset before the loop because Allocate adds each live block again.
  old.swap(m_chunks);
  m_liveWords = 0;
  m_holeWords = 0;
  for (Block*& row : m_rows) {
    const size_t words = BlockWords(row);
    Block* moved = Allocate(words);
    std::memcpy(moved, row, words * sizeof(Block));
    row = moved;
  }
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
  // A new row has just one cell, whatever the number of columns; SetCell adds the others when they
  // get a text.
  Block* row = MakeRow(image, &text, 1);
  if (at == 0)
    m_rows.push_front(row);
  else if (at == RowCount())
    m_rows.push_back(row);
  else
    m_rows.insert(m_rows.begin() + at, row);
  ++m_generation;
  return at;
}

bool ListViewStore::DeleteRow(int index) {
  if (!ValidRow(index)) return false;
  // The block is released while m_rows still points to it, and compaction waits until the entry is
  // erased, or it would carry the deleted row along.
  Release(m_rows[static_cast<size_t>(index)]);
  m_rows.erase(m_rows.begin() + index);
  CompactIfWasteful();
  ++m_generation;
  return true;
}

void ListViewStore::DeleteAllRows() {
  m_rows.clear();
  // clear alone may keep the containers' memory, so both are also asked to shrink after a long
  // list is emptied.
  m_rows.shrink_to_fit();
  m_chunks.clear();
  m_chunks.shrink_to_fit();
  m_liveWords = 0;
  m_holeWords = 0;
  ++m_generation;
}

// A cell never set reads as empty, just like a row or column out of range.
std::string_view ListViewStore::Cell(int row, int column) const {
  if (!ValidRow(row) || column < 0) return "";
  const Block* block = m_rows[static_cast<size_t>(row)];
  if (static_cast<std::uint32_t>(column) >= CellCount(block)) return "";
  return CellOf(block, static_cast<std::uint32_t>(column));
}

bool ListViewStore::SetCell(int row, int column, std::string_view text) {
  if (!ValidRow(row) || column < 0) return false;
  Block*& slot = m_rows[static_cast<size_t>(row)];
  Block* old = slot;
  const std::uint32_t count = CellCount(old);
  const auto at = static_cast<std::uint32_t>(column);
  // Growing moves the block's texts, which would shift `text` under the copy if it were a view
  // into the same block. Such a text, and any change to an existing cell, takes the new-block
  // route below.
  if (at >= count && !Inside(old, text)) {
    // Sub-items in order right after the row went in: grow the block where it is.
    const size_t textBytes = TextBytes(old) + (at - count) + text.size() + 1;
    CheckTextBytes(textBytes);
    const size_t oldWords = BlockWords(old);
    const size_t newWords = WordsFor(at + 1, textBytes);
    // Only the difference is requested: going from the cell "ab" (4 words) to three cells with 6
    // text bytes (7 words) asks for 3 more.
    if (GrowInPlace(old, newWords - oldWords)) {
      AppendCell(old, at, text);
      ++m_generation;
      return true;
    }
  }
  // A new block at the end, built from views into the old one (which `text`
  // may be one of); the old one becomes a hole.
  const std::uint32_t cellCount = std::max(count, at + 1);
  // Rows of up to eight cells are gathered on the stack, which spares a heap allocation; wider
  // ones use the vector.
  std::string_view few[8];
  std::vector<std::string_view> many;
  std::string_view* cells = few;
  if (cellCount > std::size(few)) {
    many.resize(cellCount);
    cells = many.data();
  }
  for (std::uint32_t i = 0; i < count; ++i) cells[i] = CellOf(old, i);
  // Set after the loop so that it replaces the old view of an existing cell. Columns between the
  // old count and `at` keep empty views and become empty cells.
  cells[at] = text;
  // The order matters: MakeRow reads the old block, Release measures it, and compaction may free
  // it. By then the slot must already point to the new block, or the old text would be kept.
  slot = MakeRow(static_cast<int>(old[0]), cells, cellCount);
  Release(old);
  CompactIfWasteful();
  ++m_generation;
  return true;
}

int ListViewStore::Image(int row) const {
  return ValidRow(row) ? static_cast<int>(m_rows[static_cast<size_t>(row)][0]) : -1;
}

bool ListViewStore::SetImage(int row, int image) {
  if (!ValidRow(row)) return false;
  // The image has a word of its own in the block, so it is changed in place without a new block.
  m_rows[static_cast<size_t>(row)][0] = static_cast<std::uint32_t>(image);
  ++m_generation;
  return true;
}

}  // namespace platform
