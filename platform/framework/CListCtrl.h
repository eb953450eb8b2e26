// The framework's wrapper of a list-view control: every call is a message
// to the control, which keeps its rows in its own store.
#pragma once

#include "CWnd.h"
#include "CommCtrl.h"

class CListCtrl : public CWnd {
public:
  int InsertColumn(int column, const LVCOLUMN* info);
  // nWidth -1 and nSubItem -1 leave width and sub-item unset, as the original does.
  int InsertColumn(int column, LPCTSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
  BOOL GetColumn(int column, LVCOLUMN* info) const;
  int GetColumnWidth(int column) const;
  // Number of columns (the header control's item count on the original).
  int GetColumnCount() const;

  int InsertItem(const LVITEM* item);
  int InsertItem(int item, LPCTSTR text);
  int InsertItem(int item, LPCTSTR text, int image);
  int InsertItem(UINT mask, int item, LPCTSTR text, UINT state, UINT stateMask, int image, LPARAM lParam);
  BOOL SetItemText(int item, int subItem, LPCTSTR text);
  CString GetItemText(int item, int subItem) const;
  int GetItemCount() const;
  BOOL DeleteItem(int item);
  BOOL DeleteAllItems();
  UINT GetSelectedCount() const;
  // The next row after `item` (-1: from the top) with the LVNI_ flags, or -1.
  int GetNextItem(int item, int flags) const;

private:
  LRESULT Send(UINT message, WPARAM wParam, const void* lParam) const;
};
