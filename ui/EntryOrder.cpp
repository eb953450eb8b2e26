/*
 * Works out which entry each row of the list shows, as a vector of indices; the entries themselves
 * are not moved. Click steps a small state (sorted or not, column, direction) and Rows reads it,
 * so a click shows only once Rows is called again.
 */
#include "EntryOrder.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace {

// ASCII letters folded, every other byte as it is; a name that is the
// start of another comes first. Zero-terminated: the listing's names hold
// no zero byte.
int CompareNames(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // The cast keeps bytes above 127 from reaching tolower as negative numbers, for which it is
    // undefined.
    const int x = std::tolower(static_cast<unsigned char>(*a));
    const int y = std::tolower(static_cast<unsigned char>(*b));
    if (x != y) return x < y ? -1 : 1;
    if (x == 0) return 0;
  }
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
  std::vector<RarEntryView> views;
  views.reserve(entries.size());
  for (const RarEntry& entry : entries) views.push_back(RarEntryView{entry.name, entry.packedSize, entry.unpackedSize});
  return Rows(views);
}

std::vector<int> EntryOrder::Rows(const std::vector<RarEntryView>& entries) const {
  // Filled from the back, so three entries give 2, 1, 0.
  std::vector<int> rows(entries.size());
  // The window's own order: the archive's last entry first.
  std::iota(rows.rbegin(), rows.rend(), 0);
  if (!m_sorted) return rows;
  const auto compare = [&](int a, int b) {
    const RarEntryView& x = entries[static_cast<size_t>(a)];
    const RarEntryView& y = entries[static_cast<size_t>(b)];
    int order = 0;
    switch (m_column) {
      case Column::Name: order = CompareNames(x.name, y.name); break;
      case Column::Packed: order = x.packedSize < y.packedSize ? -1 : (x.packedSize > y.packedSize ? 1 : 0); break;
      case Column::Unpacked:
        order = x.unpackedSize < y.unpackedSize ? -1 : (x.unpackedSize > y.unpackedSize ? 1 : 0);
        break;
    }
    // Descending turns the comparison round, not the finished rows: equal entries answer false
    // either way, so the stable sort leaves them in the window's own order in both directions.
    return m_descending ? order > 0 : order < 0;
  };
  std::stable_sort(rows.begin(), rows.end(), compare);
  return rows;
}
