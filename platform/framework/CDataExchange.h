// Dialog data exchange: one pass over a dialog's DoDataExchange, either
// into the controls or out of them. Only binding controls exists here.
#pragma once

#include "WinTypes.h"

class CWnd;

class CDataExchange {
public:
  CDataExchange(CWnd* dialog, BOOL saveAndValidate) : m_pDlgWnd(dialog), m_bSaveAndValidate(saveAndValidate) {}

  CWnd* m_pDlgWnd;
  BOOL m_bSaveAndValidate;
};

// Binds `control` to the dialog's control `id` the first time (later passes
// leave it bound). A template without that control leaves it unbound.
void DDX_Control(CDataExchange* pDX, int id, CWnd& control);
