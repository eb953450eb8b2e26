// The real SysListView32 in report view, over the core's row store. The
// view is made with LVS_OWNERDATA (the template's list is swapped for one
// that is, at creation): it holds only a row count and asks for the text of
// the cells it draws, so a batch of a million rows costs one count, as the
// store is the authority anyway.
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "NativeState.h"
#include "NativeText.h"

namespace platform::win32 {
namespace {

HWND Real(NativeWindow window) { return static_cast<HWND>(window); }

int ColumnCountOf(HWND list) {
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  return header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
}

bool IsListView(HWND window) {
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  return lstrcmpiW(name, WC_LISTVIEWW) == 0;
}

// The same control, made again with LVS_OWNERDATA (a style a list view
// cannot take later), in the old one's place in the tab order.
HWND WithOwnerData(HWND dialog, HWND list) {
  const DWORD style = static_cast<DWORD>(GetWindowLongW(list, GWL_STYLE));
  if (style & LVS_OWNERDATA) return list;
  RECT rect;
  GetWindowRect(list, &rect);
  MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&rect), 2);
  const int id = GetDlgCtrlID(list);
  HWND fresh = CreateWindowExW(static_cast<DWORD>(GetWindowLongW(list, GWL_EXSTYLE)), WC_LISTVIEWW, L"",
                               style | LVS_OWNERDATA, rect.left, rect.top, rect.right - rect.left,
                               rect.bottom - rect.top, dialog, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               Instance(), nullptr);
  if (!fresh) return list;
  SendMessageW(fresh, WM_SETFONT, SendMessageW(list, WM_GETFONT, 0, 0), FALSE);
  SetWindowPos(fresh, list, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  DestroyWindow(list);
  return fresh;
}

}  // namespace

void UseOwnerDataLists(HWND dialog) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child;) {
    HWND next = GetWindow(child, GW_HWNDNEXT);
    if (IsListView(child)) WithOwnerData(dialog, child);
    child = next;
  }
}

// The program's widths are pixels at 96 dpi (as the template's dialog units
// grow with the DPI, so do they): scaled to the list's DPI now.
void SetListColumns(NativeWindow window, const std::vector<ColumnSpec>& columns) {
  HWND list = Real(window);
  const unsigned dpi = DpiOf(list);
  for (int i = ColumnCountOf(list); i > 0; --i) SendMessageW(list, LVM_DELETECOLUMN, 0, 0);
  for (size_t i = 0; i < columns.size(); ++i) {
    std::wstring heading = Widen(columns[i].heading);
    LVCOLUMNW column{};
    column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
    column.fmt = columns[i].format;
    column.cx = ScaleForDpi(columns[i].width, dpi);
    column.pszText = heading.data();
    column.iSubItem = static_cast<int>(i);
    SendMessageW(list, LVM_INSERTCOLUMNW, i, reinterpret_cast<LPARAM>(&column));
  }
}

void SetListRows(NativeWindow window, int rowCount) {
  HWND list = Real(window);
  // Other rows: no selection or focus carried over from the ones before.
  SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
  SendMessageW(list, LVM_SETITEMCOUNT, static_cast<WPARAM>(rowCount), 0);
  InvalidateRect(list, nullptr, TRUE);
}

void AnswerCellRequest(NativeWindow dialog, TopCookie top, void* request) {
  auto* info = static_cast<NMLVDISPINFOW*>(request);
  LVITEMW& item = info->item;
  if (!(item.mask & LVIF_TEXT) || !item.pszText || item.cchTextMax <= 0) return;
  item.pszText[0] = L'\0';
  NativeInput* input = Input();
  if (!input || !dialog) return;
  const std::string_view text = input->CellText(top, static_cast<int>(info->hdr.idFrom), item.iItem, item.iSubItem);
  const std::wstring wide = Widen(text);
  lstrcpynW(item.pszText, wide.c_str(), item.cchTextMax);
}

std::vector<int> SelectedListRows(NativeWindow window) {
  std::vector<int> rows;
  HWND list = Real(window);
  for (int row = -1; (row = static_cast<int>(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(row),
                                                           LVNI_SELECTED))) >= 0;)
    rows.push_back(row);
  return rows;
}

}  // namespace platform::win32
