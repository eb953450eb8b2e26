// The common controls' records: list-view items and columns.
#pragma once

#include "WinTypes.h"

constexpr const char* WC_LISTVIEW = "SysListView32";

struct LVITEM {
  UINT mask = 0;       // LVIF_TEXT, LVIF_IMAGE, ...
  int iItem = 0;
  int iSubItem = 0;
  UINT state = 0;
  UINT stateMask = 0;
  LPSTR pszText = nullptr;  // in: text to set; out: buffer of cchTextMax chars
  int cchTextMax = 0;
  int iImage = 0;
  LPARAM lParam = 0;
};
using LVITEMA = LVITEM;

struct LVCOLUMN {
  UINT mask = 0;       // LVCF_FMT, LVCF_WIDTH, LVCF_TEXT, LVCF_SUBITEM
  int fmt = 0;
  int cx = 0;
  LPSTR pszText = nullptr;
  int cchTextMax = 0;
  int iSubItem = 0;
};
using LVCOLUMNA = LVCOLUMN;

// WM_NOTIFY's record: which control tells, and what.
struct NMHDR {
  HWND hwndFrom = nullptr;
  UINT_PTR idFrom = 0;
  UINT code = 0;
};

// A list view's notifications: LVN_COLUMNCLICK names the column in iSubItem.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  UINT uNewState = 0;
  UINT uOldState = 0;
  UINT uChanged = 0;
  LPARAM lParam = 0;
};
