#include "EntryOrder.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <string>

namespace {

int CompareNames(const CString& left, const CString& right) {
  const std::string a = left.str();
  const std::string b = right.str();
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const int x = std::tolower(static_cast<unsigned char>(a[i]));
    const int y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

void EntryOrder::Click(int column) {
  if (column < 0 || column > 2) return;
  const Column clicked = static_cast<Column>(column);
  if (!m_sorted || clicked != m_column) {
    m_sorted = true;
    m_column = clicked;
    m_descending = false;
  } else if (!m_descending) {
    m_descending = true;
  } else {
    m_sorted = false;
  }
}

std::vector<int> EntryOrder::Rows(const std::vector<RarEntry>& entries) const {
  std::vector<int> rows(entries.size());
  // The window's own order: the archive's last entry first.
  std::iota(rows.rbegin(), rows.rend(), 0);
  if (!m_sorted) return rows;
  const auto compare = [&](int a, int b) {
    const RarEntry& x = entries[static_cast<size_t>(a)];
    const RarEntry& y = entries[static_cast<size_t>(b)];
    int order = 0;
    switch (m_column) {
      case Column::Name: order = CompareNames(x.name, y.name); break;
      case Column::Packed: order = x.packedSize < y.packedSize ? -1 : (x.packedSize > y.packedSize ? 1 : 0); break;
      case Column::Unpacked:
        order = x.unpackedSize < y.unpackedSize ? -1 : (x.unpackedSize > y.unpackedSize ? 1 : 0);
        break;
    }
    return m_descending ? order > 0 : order < 0;
  };
  std::stable_sort(rows.begin(), rows.end(), compare);
  return rows;
}
