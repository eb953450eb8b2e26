// A growable array of CString, indexed from 0.
#pragma once

#include <vector>

#include "CString.h"

class CStringArray {
public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_items.size()); }
  INT_PTR GetCount() const { return GetSize(); }
  bool IsEmpty() const { return m_items.empty(); }
  INT_PTR Add(const CString& item);
  void RemoveAll() { m_items.clear(); }
  void SetSize(INT_PTR size);
  // Bounds-checked: an index outside [0, GetSize()) throws std::out_of_range.
  const CString& GetAt(INT_PTR index) const;
  void SetAt(INT_PTR index, const CString& item);
  const CString& operator[](INT_PTR index) const { return GetAt(index); }

private:
  std::vector<CString> m_items;
};
