// Everything a program on the framework includes: the framework classes,
// the window services and the common controls' and shell's records.
#pragma once

#include "CDataExchange.h"
#include "CDialog.h"
#include "CFileDialog.h"
#include "CListCtrl.h"
#include "CMenu.h"
#include "CPaintDC.h"
#include "CProgressCtrl.h"
#include "CRect.h"
#include "CString.h"
#include "CStringArray.h"
#include "CWinApp.h"
#include "CWinThread.h"
#include "CWnd.h"
#include "CommCtrl.h"
#include "MessageBox.h"
#include "Messages.h"
#include "ShellFolder.h"
#include "WinTypes.h"
#include "WinUser.h"
#include "WindowStyles.h"
