#include "CWinApp.h"

#include <string>

#ifdef _WIN32
#include <cstdlib>
#include <cstring>
#else
#include <unistd.h>
#endif

#include "Backend.h"
#include "Resources.h"
#include "WinUser.h"

namespace {
CWinApp* g_app = nullptr;

std::string ExecutableName() {
#ifdef _WIN32
  if (!__argv || !__argv[0]) return "app";
  const std::string full(__argv[0]);
  std::string name = full.substr(full.find_last_of("\\/:") + 1);
  if (name.size() > 4 && _stricmp(name.c_str() + name.size() - 4, ".exe") == 0) name.resize(name.size() - 4);
  return name;
#else
  char path[4096];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "app";
  const std::string full(path, static_cast<size_t>(n));
  return full.substr(full.rfind('/') + 1);
#endif
}
}  // namespace

BEGIN_MESSAGE_MAP(CWinApp, CCmdTarget)
  ON_COMMAND(ID_HELP, OnHelp)
END_MESSAGE_MAP()

CWinApp::CWinApp(LPCTSTR appName) : m_strAppName(appName ? CString(appName) : CString(ExecutableName())) {
  m_pszAppName = m_strAppName;
  g_app = this;
}

CWinApp::~CWinApp() {
  if (g_app == this) g_app = nullptr;
}

BOOL CWinApp::InitApplication() { return TRUE; }
BOOL CWinApp::InitInstance() { return TRUE; }

int CWinApp::Run() { return ExitInstance(); }

int CWinApp::ExitInstance() { return 0; }

HICON CWinApp::LoadIcon(UINT resourceId) const { return ::LoadIcon(m_hInstance, resourceId); }

void CWinApp::ParseCommandLine(CCommandLineInfo& info) {
  bool flags = true;
  for (size_t i = 0; i < m_arguments.size(); ++i) {
    const std::string& argument = m_arguments[i];
    const BOOL last = i + 1 == m_arguments.size() ? TRUE : FALSE;
    if (flags && argument == "--") {
      flags = false;
      continue;
    }
    const bool flag = flags && argument.size() > 1 && argument[0] == '-';
    info.ParseParam(flag ? argument.c_str() + 1 : argument.c_str(), flag ? TRUE : FALSE, last);
  }
}

CString CWinApp::GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR fallback) {
  platform::Backend* backend = platform::CurrentBackend();
  std::optional<std::string> value;
  if (backend && section && entry) value = backend->Settings().Get(section, entry);
  return value ? CString(*value) : CString(fallback ? fallback : "");
}

BOOL CWinApp::WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value) {
  platform::Backend* backend = platform::CurrentBackend();
  if (!backend || !section || !entry) return FALSE;
  return backend->Settings().Set(section, entry, value ? value : "") ? TRUE : FALSE;
}

BOOL CWinApp::Enable3dControls() { return TRUE; }

void CWinApp::OnHelp() {}

CWinApp* AfxGetApp() { return g_app; }
CWnd* AfxGetMainWnd() { return g_app ? g_app->m_pMainWnd : nullptr; }
