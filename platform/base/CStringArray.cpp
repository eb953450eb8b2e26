/*
 * Wraps a vector of CString behind signed indexes, refusing negative ones before the cast to
 * size_t; stored items share their text with the strings they were copied from.
 */
#include "CStringArray.h"

#include <stdexcept>

INT_PTR CStringArray::Add(const CString& item) {
  m_items.push_back(item);
  return GetSize() - 1;
}

void CStringArray::SetSize(INT_PTR size) {
  if (size < 0) throw std::out_of_range("CStringArray::SetSize");
  // Growing appends empty strings; shrinking drops items from the end.
  m_items.resize(static_cast<size_t>(size));
}

const CString& CStringArray::GetAt(INT_PTR index) const {
  if (index < 0) throw std::out_of_range("CStringArray index");
  return m_items.at(static_cast<size_t>(index));
}

void CStringArray::SetAt(INT_PTR index, const CString& item) {
  if (index < 0) throw std::out_of_range("CStringArray index");
  m_items.at(static_cast<size_t>(index)) = item;
}
