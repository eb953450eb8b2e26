// A menu as data: the items a backend shows and a test reads. Only flat
// menus exist in this program (the system menu), so there are no popups.
#pragma once

#include <vector>

#include "CString.h"
#include "Handles.h"

namespace platform {

struct MenuItem {
  UINT flags = 0;  // MF_STRING or MF_SEPARATOR, plus MF_GRAYED / MF_DISABLED / MF_CHECKED
  UINT id = 0;     // command id sent with WM_SYSCOMMAND (or WM_COMMAND) when chosen
  CString text;    // with '&' before the mnemonic and '\t' before an accelerator text

  bool IsSeparator() const;
  bool IsEnabled() const;
};

class Menu {
public:
  void Append(const MenuItem& item) { m_items.push_back(item); }
  int Count() const { return static_cast<int>(m_items.size()); }
  const MenuItem& Item(int position) const { return m_items.at(static_cast<size_t>(position)); }
  // Position of the item with this command id, or -1.
  int Find(UINT id) const;
  // MF_BYCOMMAND / MF_BYPOSITION; returns the previous MF_GRAYED|MF_DISABLED bits or -1.
  int Enable(UINT idOrPosition, UINT flags);
  void Clear() { m_items.clear(); }

  // The window whose system menu this is; told of changes (kChangeMenu).
  HWND Owner() const { return m_owner; }
  void SetOwner(HWND owner) { m_owner = owner; }

private:
  std::vector<MenuItem> m_items;
  HWND m_owner = nullptr;
};

}  // namespace platform
