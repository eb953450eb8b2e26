#include "ListViewStore.h"

#include <algorithm>

namespace platform {
namespace {
int Clamp(int index, int count) { return std::clamp(index, 0, count); }
}  // namespace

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

int ListViewStore::InsertRow(int index, const CString& text, int image) {
  const int at = Clamp(index, RowCount());
  Row row;
  row.cells.push_back(text);
  row.image = image;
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
  m_rows.shrink_to_fit();
  ++m_generation;
}

const CString& ListViewStore::Cell(int row, int column) const {
  static const CString empty;
  if (!ValidRow(row) || column < 0) return empty;
  const Row& r = m_rows[static_cast<size_t>(row)];
  return static_cast<size_t>(column) < r.cells.size() ? r.cells[static_cast<size_t>(column)] : empty;
}

bool ListViewStore::SetCell(int row, int column, const CString& text) {
  if (!ValidRow(row) || column < 0) return false;
  Row& r = m_rows[static_cast<size_t>(row)];
  if (static_cast<size_t>(column) >= r.cells.size()) r.cells.resize(static_cast<size_t>(column) + 1);
  r.cells[static_cast<size_t>(column)] = text;
  ++m_generation;
  return true;
}

int ListViewStore::Image(int row) const { return ValidRow(row) ? m_rows[static_cast<size_t>(row)].image : -1; }

bool ListViewStore::SetImage(int row, int image) {
  if (!ValidRow(row)) return false;
  m_rows[static_cast<size_t>(row)].image = image;
  ++m_generation;
  return true;
}

}  // namespace platform
