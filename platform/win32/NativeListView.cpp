// The real SysListView32 in report view, filled from the core's row store.
// The store is the authority; after a batch the view is refilled in one
// go with redrawing off, which is what a program does when it fills a list.
#include <windows.h>
#include <commctrl.h>

#include "NativeState.h"
#include "NativeText.h"

namespace platform::win32 {
namespace {

HWND Real(NativeWindow window) { return static_cast<HWND>(window); }

int ColumnCountOf(HWND list) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

void SetCell(HWND list, int row, int column, std::string_view text) {
  std::wstring wide = Widen(text);
  LVITEMW item{};
  item.mask = LVIF_TEXT;
  item.iItem = row;
  item.iSubItem = column;
  item.pszText = wide.data();
  if (column == 0)
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  else
    SendMessageW(list, LVM_SETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
}

}  // namespace

void SetListColumns(NativeWindow window, const std::vector<ColumnSpec>& columns) {
  HWND list = Real(window);
  for (int i = ColumnCountOf(list); i > 0; --i) SendMessageW(list, LVM_DELETECOLUMN, 0, 0);
  for (size_t i = 0; i < columns.size(); ++i) {
    std::wstring heading = Widen(columns[i].heading);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = columns[i].format;
    column.cx = columns[i].width;
    column.pszText = heading.data();
    column.iSubItem = static_cast<int>(i);
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
}

void SetListRows(NativeWindow window, int rowCount, int columnCount, const CellReader& cell) {
  HWND list = Real(window);
  SendMessageW(list, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rowCount), 0);
  for (int row = 0; row < rowCount; ++row)
    for (int column = 0; column < columnCount; ++column) SetCell(list, row, column, cell(row, column));
  SendMessageW(list, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list, nullptr, TRUE);
}

}  // namespace platform::win32
