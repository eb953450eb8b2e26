// The report-style list view's messages, on the control's own row store.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "Backend.h"
#include "CommCtrl.h"
#include "CoreState.h"
#include "Messages.h"
#include "WindowSystem.h"

namespace platform {
namespace {

// `size` counts the terminator. A null buffer or a size of 0 or less leaves the buffer untouched,
// without even a terminator.
void CopyOut(std::string_view text, LPSTR buffer, int size) {
  if (!buffer || size <= 0) return;
  const size_t n = std::min(text.size(), static_cast<size_t>(size) - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
}

// A message's text as the store takes it: no copy here, the store makes the only one.
std::string_view TextOf(LPCSTR text) { return text ? std::string_view(text) : std::string_view(); }

// Only the fields named in the mask are read; the others keep ListColumn's defaults. The result is
// the index the store really used, which may differ from the one asked for: with three columns,
// index 10 inserts at 3.
LRESULT InsertColumn(HWND window, WPARAM index, const LVCOLUMN* column) {
  if (!column) return -1;
  ListColumn entry;
  if (column->mask & LVCF_TEXT) entry.heading = column->pszText;
  if (column->mask & LVCF_WIDTH) entry.width = column->cx;
  if (column->mask & LVCF_FMT) entry.format = column->fmt;
  MarkChanged(window, kChangeColumns);
  return window->list->InsertColumn(static_cast<int>(index), entry);
}

// The caller's mask chooses which fields are filled in, and the rest of the record is left as it
// was. For text, the caller must also supply the buffer and its size.
LRESULT GetColumn(HWND window, WPARAM index, LVCOLUMN* column) {
  const ListColumn* entry = window->list->Column(static_cast<int>(index));
  if (!entry || !column) return FALSE;
  if (column->mask & LVCF_TEXT) CopyOut(std::string_view(entry->heading, static_cast<size_t>(entry->heading.GetLength())), column->pszText, column->cchTextMax);
  if (column->mask & LVCF_WIDTH) column->cx = entry->width;
  if (column->mask & LVCF_FMT) column->fmt = entry->format;
  if (column->mask & LVCF_SUBITEM) column->iSubItem = static_cast<int>(index);
  return TRUE;
}

// Inserts whole rows only, so a sub-item is refused with -1; further cells are added through
// SetItem or SetItemText. Without LVIF_TEXT the first cell is empty, and without LVIF_IMAGE the
// image is 0. An iItem past the end appends the row, and the result is its real index.
LRESULT InsertItem(HWND window, const LVITEM* item) {
  if (!item || item->iSubItem != 0) return -1;
  MarkChanged(window, kChangeRows);
  const std::string_view text = (item->mask & LVIF_TEXT) ? TextOf(item->pszText) : std::string_view();
  const int image = (item->mask & LVIF_IMAGE) ? item->iImage : 0;
  return window->list->InsertRow(item->iItem, text, image);
}

LRESULT SetItem(HWND window, const LVITEM* item) {
  ListViewStore& store = *window->list;
  // The row is checked before MarkChanged, so a bad row causes no update.
  if (!item || item->iItem < 0 || item->iItem >= store.RowCount()) return FALSE;
  MarkChanged(window, kChangeRows);
  // Text comes first: if the store refuses the cell, as for a negative sub-item, the image stays
  // as it was. Images belong to the row, so one given for a sub-item is ignored and the call still
  // succeeds.
  if ((item->mask & LVIF_TEXT) && !store.SetCell(item->iItem, item->iSubItem, TextOf(item->pszText))) return FALSE;
  if ((item->mask & LVIF_IMAGE) && item->iSubItem == 0) store.SetImage(item->iItem, item->iImage);
  return TRUE;
}

// The row comes from wParam; the record's own iItem and mask are not looked at. A null text makes
// the cell empty.
LRESULT SetItemText(HWND window, WPARAM row, const LVITEM* item) {
  if (!item || static_cast<int>(row) < 0 || static_cast<int>(row) >= window->list->RowCount()) return FALSE;
  MarkChanged(window, kChangeRows);
  return window->list->SetCell(static_cast<int>(row), item->iSubItem, TextOf(item->pszText));
}

// Returns the length without the terminator, cut to the buffer: "Status" with cchTextMax 4 gives
// "Sta" and 3. A missing row or cell reads as empty text, not as an error.
LRESULT GetItemText(HWND window, WPARAM row, LVITEM* item) {
  if (!item) return 0;
  const std::string_view text = window->list->Cell(static_cast<int>(row), item->iSubItem);
  CopyOut(text, item->pszText, item->cchTextMax);
  return item->cchTextMax > 0 ? static_cast<LRESULT>(std::min(text.size(), static_cast<size_t>(item->cchTextMax) - 1)) : 0;
}

// Only LVNI_SELECTED is asked for: the first selected row after `start`.
LRESULT NextSelected(HWND window, int start, UINT flags) {
  // The selection lives in the backend, not in the store. Callers start at -1 and pass each result
  // back in: with rows 2 and 5 selected they get 2, 5, then -1. This relies on SelectedRows
  // listing rows in ascending order. The RowCount test skips rows the backend still shows but the
  // store has already lost.
  if (!(flags & LVNI_SELECTED) || !CurrentBackend()) return -1;
  for (int row : CurrentBackend()->SelectedRows(*window))
    if (row > start && row < window->list->RowCount()) return row;
  return -1;
}

}  // namespace

LRESULT ListViewProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  // The functions above use window->list without testing it, so this check guards them all.
  if (!window->list) return 0;
  switch (message) {
    case LVM_INSERTCOLUMNA: return InsertColumn(window, wParam, reinterpret_cast<const LVCOLUMN*>(lParam));
    case LVM_GETCOLUMNA: return GetColumn(window, wParam, reinterpret_cast<LVCOLUMN*>(lParam));
    case LVM_GETCOLUMNWIDTH: {
      const ListColumn* column = window->list->Column(static_cast<int>(wParam));
      return column ? column->width : 0;
    }
    case LVM_INSERTITEMA: return InsertItem(window, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_SETITEMA: return SetItem(window, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_SETITEMTEXTA: return SetItemText(window, wParam, reinterpret_cast<const LVITEM*>(lParam));
    case LVM_GETITEMTEXTA: return GetItemText(window, wParam, reinterpret_cast<LVITEM*>(lParam));
    case LVM_GETITEMCOUNT: return window->list->RowCount();
    case LVM_COLUMNCLICKED_CORE: {
      if (!window->parent) return 0;
      // Reports the click to the parent as WM_NOTIFY. The record lives on this stack frame, which
      // is enough because SendMessage returns only after the handler has run; a handler must not
      // keep the pointer. iItem stays at -1, since a heading belongs to no row.
      NMLISTVIEW notice;
      notice.hdr.hwndFrom = window;
      notice.hdr.idFrom = static_cast<UINT_PTR>(window->id);
      notice.hdr.code = LVN_COLUMNCLICK;
      notice.iSubItem = static_cast<int>(wParam);
      return SendMessage(window->parent, WM_NOTIFY, static_cast<WPARAM>(window->id), reinterpret_cast<LPARAM>(&notice));
    }
    case LVM_GETNEXTITEM: return NextSelected(window, static_cast<int>(wParam), static_cast<UINT>(lParam));
    case LVM_GETSELECTEDCOUNT:
      return CurrentBackend() ? static_cast<LRESULT>(CurrentBackend()->SelectedRows(*window).size()) : 0;
    case LVM_DELETEITEM:
      MarkChanged(window, kChangeRows);
      return window->list->DeleteRow(static_cast<int>(wParam));
    case LVM_DELETEALLITEMS:
      MarkChanged(window, kChangeRows);
      window->list->DeleteAllRows();
      return TRUE;
    default: return 0;
  }
}

}  // namespace platform
