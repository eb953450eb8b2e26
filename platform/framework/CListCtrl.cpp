#include "CListCtrl.h"

#include <string>

#include "WinUser.h"

LRESULT CListCtrl::Send(UINT message, WPARAM wParam, const void* lParam) const {
  return platform::SendMessage(m_hWnd, message, wParam, reinterpret_cast<LPARAM>(lParam));
}

UINT CListCtrl::GetSelectedCount() const { return static_cast<UINT>(Send(LVM_GETSELECTEDCOUNT, 0, nullptr)); }

int CListCtrl::GetNextItem(int item, int flags) const {
  return static_cast<int>(platform::SendMessage(m_hWnd, LVM_GETNEXTITEM, static_cast<WPARAM>(item),
                                                static_cast<LPARAM>(flags)));
}

int CListCtrl::InsertColumn(int column, const LVCOLUMN* info) {
  return static_cast<int>(Send(LVM_INSERTCOLUMNA, static_cast<WPARAM>(column), info));
}

int CListCtrl::InsertColumn(int column, LPCTSTR heading, int format, int width, int subItem) {
  LVCOLUMN info;
  info.mask = LVCF_TEXT | LVCF_FMT;
  info.pszText = const_cast<LPSTR>(heading);
  info.fmt = format;
  if (width != -1) {
    info.mask |= LVCF_WIDTH;
    info.cx = width;
  }
  if (subItem != -1) {
    info.mask |= LVCF_SUBITEM;
    info.iSubItem = subItem;
  }
  return InsertColumn(column, &info);
}

BOOL CListCtrl::GetColumn(int column, LVCOLUMN* info) const {
  return static_cast<BOOL>(Send(LVM_GETCOLUMNA, static_cast<WPARAM>(column), info));
}

int CListCtrl::GetColumnWidth(int column) const {
  return static_cast<int>(Send(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column), nullptr));
}

int CListCtrl::GetColumnCount() const {
  int count = 0;
  LVCOLUMN info;
  while (GetColumn(count, &info)) ++count;
  return count;
}

int CListCtrl::InsertItem(const LVITEM* item) { return static_cast<int>(Send(LVM_INSERTITEMA, 0, item)); }

int CListCtrl::InsertItem(int item, LPCTSTR text) { return InsertItem(LVIF_TEXT, item, text, 0, 0, 0, 0); }

int CListCtrl::InsertItem(int item, LPCTSTR text, int image) {
  return InsertItem(LVIF_TEXT | LVIF_IMAGE, item, text, 0, 0, image, 0);
}

int CListCtrl::InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM lParam) {
  LVITEM info;
  info.mask = mask;
  info.iItem = item;
  info.pszText = const_cast<LPSTR>(text);
  info.state = state;
  info.stateMask = stateMask;
  info.iImage = image;
  info.lParam = lParam;
  return InsertItem(&info);
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCTSTR text) {
  LVITEM info;
  info.iSubItem = subItem;
  info.pszText = const_cast<LPSTR>(text);
  return static_cast<BOOL>(Send(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), &info));
}

CString CListCtrl::GetItemText(int item, int subItem) const {
  // Grow the buffer until the text fits, as entry names have no fixed bound.
  for (int size = 256;; size *= 4) {
    std::string buffer(static_cast<size_t>(size), '\0');
    LVITEM info;
    info.iSubItem = subItem;
    info.pszText = buffer.data();
    info.cchTextMax = size;
    const int length = static_cast<int>(Send(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), &info));
    if (length < size - 1) return CString(buffer.data(), length);
  }
}

int CListCtrl::GetItemCount() const { return static_cast<int>(Send(LVM_GETITEMCOUNT, 0, nullptr)); }

BOOL CListCtrl::DeleteItem(int item) { return static_cast<BOOL>(Send(LVM_DELETEITEM, static_cast<WPARAM>(item), nullptr)); }

BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(Send(LVM_DELETEALLITEMS, 0, nullptr)); }
