/*
 * Binds a control object to its dialog item only while it has no handle, which turns repeated
 * exchange passes into no-ops.
 */
#include "CDataExchange.h"

#include "CWnd.h"

void DDX_Control(CDataExchange* pDX, int id, CWnd& control) {
  if (!pDX || !pDX->m_pDlgWnd || control.m_hWnd) return;
  control.SubclassDlgItem(static_cast<UINT>(id), pDX->m_pDlgWnd);
}
