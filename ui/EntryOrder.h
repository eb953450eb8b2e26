// The order the list shows the entries in. It starts in the window's own
// order, the archive's last entry at the top; a click on a column's header
// sorts by that column, a second click on it reverses, and a third brings
// the window's own order back. A click on another column sorts by that one.
// Names compare without regard to ASCII case, sizes as numbers; entries
// that compare equal keep their places of the window's own order.
#pragma once

#include <vector>

#include "RarEntry.h"

class EntryOrder {
public:
  enum class Column { Name = 0, Packed = 1, Unpacked = 2 };

  // Column 0, 1 or 2 (others are ignored).
  void Click(int column);
  void Reset() { m_sorted = false; }
  bool IsOwnOrder() const { return !m_sorted; }

  // Indices into `entries`, top row first.
  std::vector<int> Rows(const std::vector<RarEntryView>& entries) const;
  std::vector<int> Rows(const std::vector<RarEntry>& entries) const;

private:
  bool m_sorted = false;
  Column m_column = Column::Name;
  bool m_descending = false;
};
