#include "MessageBox.h"

#include "Backend.h"
#include "CWinApp.h"
#include "WinUser.h"
#include "WindowSystem.h"

int MessageBox(HWND owner, LPCTSTR text, LPCTSTR caption, UINT type) {
  platform::Backend* backend = platform::CurrentBackend();
  if (!backend) return 0;
  platform::MessageBoxRequest request;
  request.owner = platform::IsWindow(owner) ? owner : nullptr;
  request.text = text ? text : "";
  request.caption = caption ? caption : "Error";
  request.type = type;
  // The owner takes no input meanwhile, as under any modal window.
  const bool disable = request.owner && request.owner->enabled;
  if (disable) EnableWindow(request.owner, FALSE);
  platform::FlushChanges();
  const int answer = backend->ShowMessageBox(request);
  if (disable && platform::IsWindow(request.owner)) EnableWindow(request.owner, TRUE);
  platform::FlushChanges();
  return answer;
}

int AfxMessageBox(LPCTSTR text, UINT type) {
  CWinApp* app = AfxGetApp();
  CWnd* main = AfxGetMainWnd();
  return MessageBox(main ? main->m_hWnd : nullptr, text, app ? app->m_pszAppName : nullptr, type);
}
