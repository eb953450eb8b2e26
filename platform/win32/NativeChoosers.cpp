// The system's own file-open dialog, the shell's folder browser and the
// message box, each with its own modal loop.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>

#include <vector>

#include "NativeState.h"
#include "NativeText.h"

namespace platform::win32 {
namespace {

// "Name|*.ext|...|" becomes the zero-separated pairs, ending in two zeros.
std::wstring FilterPairs(const std::string& filter) {
  std::wstring pairs = Widen(filter);
  for (wchar_t& c : pairs)
    if (c == L'|') c = L'\0';
  pairs.push_back(L'\0');
  pairs.push_back(L'\0');
  return pairs;
}

std::wstring WindowsSeparators(std::wstring path) {
  for (wchar_t& c : path)
    if (c == L'/') c = L'\\';
  return path;
}

int CALLBACK StartInFolder(HWND browser, UINT message, LPARAM, LPARAM data) {
  if (message == BFFM_INITIALIZED && data) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, data);
  return 0;
}

}  // namespace

std::optional<std::string> ChooseOpenFile(const OpenFileQuestion& question) {
  // Room for a long path; the dialog reports a longer one as an error.
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring initialName = Widen(question.initialName);
  initialName.copy(file.data(), file.size() - 1);
  const std::wstring filter = question.filter.empty() ? std::wstring() : FilterPairs(question.filter);
  const std::wstring folder = WindowsSeparators(Widen(question.initialFolder));
  const std::wstring title = Widen(question.title);
  const std::wstring extension = Widen(question.defaultExtension);

  OPENFILENAMEW request{};
  request.lStructSize = sizeof request;
  request.hwndOwner = static_cast<HWND>(question.owner);
  request.lpstrFilter = filter.empty() ? nullptr : filter.c_str();
  request.nFilterIndex = 1;
  request.lpstrFile = file.data();
  request.nMaxFile = static_cast<DWORD>(file.size());
  request.lpstrInitialDir = folder.empty() ? nullptr : folder.c_str();
  request.lpstrTitle = title.empty() ? nullptr : title.c_str();
  request.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
  request.Flags = question.flags | OFN_EXPLORER | OFN_NOCHANGEDIR;
  if (!GetOpenFileNameW(&request)) return std::nullopt;
  return Narrow(file.data());
}

std::optional<std::string> ChooseFolder(NativeWindow owner, const std::string& title, const std::string& initialFolder) {
  const std::wstring heading = Widen(title);
  const std::wstring start = WindowsSeparators(Widen(initialFolder));
  wchar_t displayName[MAX_PATH] = {};
  BROWSEINFOW request{};
  request.hwndOwner = static_cast<HWND>(owner);
  request.pszDisplayName = displayName;
  request.lpszTitle = heading.c_str();
  request.ulFlags = BIF_RETURNONLYFSDIRS;
  request.lpfn = StartInFolder;
  request.lParam = start.empty() ? 0 : reinterpret_cast<LPARAM>(start.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&request);
  if (!chosen) return std::nullopt;
  wchar_t path[MAX_PATH] = {};
  const bool inFileSystem = SHGetPathFromIDListW(chosen, path) != FALSE;
  CoTaskMemFree(chosen);
  return inFileSystem ? Narrow(path) : std::string();
}

int ShowMessageBox(NativeWindow owner, const std::string& text, const std::string& caption, unsigned type) {
  const std::wstring body = Widen(text);
  const std::wstring heading = Widen(caption);
  return MessageBoxW(static_cast<HWND>(owner), body.c_str(), heading.c_str(), type);
}

}  // namespace platform::win32
