// A framework wrapper around a menu handle. It owns nothing: the system
// menu belongs to its window.
#pragma once

#include "CString.h"
#include "Handles.h"

class CMenu {
public:
  HMENU m_hMenu = nullptr;
  HMENU GetSafeHmenu() const { return m_hMenu; }

  BOOL AppendMenu(UINT flags, UINT_PTR id = 0, LPCTSTR text = nullptr);
  UINT GetMenuItemCount() const;
  UINT GetMenuItemID(int position) const;
  UINT GetMenuState(UINT item, UINT flags) const;
  int GetMenuString(UINT item, CString& text, UINT flags) const;
  UINT EnableMenuItem(UINT item, UINT enable);
};
