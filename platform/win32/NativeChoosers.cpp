// The system's own file-open dialog, its folder picker and the
// message box, each with its own modal loop.
#include <windows.h>
#include <commdlg.h>
#include <shlobj.h>
#include <shobjidl.h>
#include <knownfolders.h>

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

// One reference to a COM object, released with the scope.
template <typename T>
class ComRef {
public:
  ComRef() = default;
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  ~ComRef() {
    if (m_object) m_object->Release();
  }
  T* operator->() const { return m_object; }
  T* get() const { return m_object; }
  explicit operator bool() const { return m_object != nullptr; }
  T** Receive() { return &m_object; }
  void** ReceiveVoid() { return reinterpret_cast<void**>(&m_object); }

private:
  T* m_object = nullptr;
};

struct CoTaskText {
  wchar_t* text = nullptr;
  CoTaskText() = default;
  CoTaskText(const CoTaskText&) = delete;
  CoTaskText& operator=(const CoTaskText&) = delete;
  ~CoTaskText() { CoTaskMemFree(text); }
};

// The user's documents folder, where a file dialog opens when the caller names none.
std::wstring DocumentsFolder() {
  CoTaskText path;
  if (FAILED(SHGetKnownFolderPath(FOLDERID_Documents, 0, nullptr, &path.text)) || !path.text) return {};
  return path.text;
}

// The folder as a shell item for a dialog to start in; empty when it does not exist.
void StartIn(IFileDialog& dialog, const std::wstring& folder) {
  ComRef<IShellItem> item;
  if (folder.empty() || FAILED(SHCreateItemFromParsingName(folder.c_str(), nullptr, IID_IShellItem, item.ReceiveVoid())))
    return;
  dialog.SetFolder(item.get());
}

}  // namespace

std::optional<std::string> ChooseOpenFile(const OpenFileQuestion& question) {
  // Room for a long path; the dialog reports a longer one as an error.
  std::vector<wchar_t> file(32768, L'\0');
  const std::wstring initialName = Widen(question.initialName);
  initialName.copy(file.data(), file.size() - 1);
  const std::wstring filter = question.filter.empty() ? std::wstring() : FilterPairs(question.filter);
  const std::wstring folder =
      question.initialFolder.empty() ? DocumentsFolder() : WindowsSeparators(Widen(question.initialFolder));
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

// The system's folder picker: the file dialog in its folders-only form,
// which takes a typed path and makes new folders (the older folder browser
// did neither, and held the path in MAX_PATH characters).
std::optional<std::string> ChooseFolder(NativeWindow owner, const std::string& title, const std::string& initialFolder) {
  ComRef<IFileOpenDialog> dialog;
  if (FAILED(CoCreateInstance(CLSID_FileOpenDialog, nullptr, CLSCTX_INPROC_SERVER, IID_IFileOpenDialog,
                              dialog.ReceiveVoid())))
    return std::nullopt;
  FILEOPENDIALOGOPTIONS options = 0;
  dialog->GetOptions(&options);
  dialog->SetOptions(options | FOS_PICKFOLDERS | FOS_FORCEFILESYSTEM | FOS_PATHMUSTEXIST | FOS_NOCHANGEDIR);
  const std::wstring heading = Widen(title);
  if (!heading.empty()) dialog->SetTitle(heading.c_str());
  StartIn(*dialog.get(), WindowsSeparators(Widen(initialFolder)));
  if (FAILED(dialog->Show(static_cast<HWND>(owner)))) return std::nullopt;
  ComRef<IShellItem> chosen;
  if (FAILED(dialog->GetResult(chosen.Receive()))) return std::nullopt;
  CoTaskText path;
  if (FAILED(chosen->GetDisplayName(SIGDN_FILESYSPATH, &path.text)) || !path.text) return std::string();
  return Narrow(path.text);
}

int ShowMessageBox(NativeWindow owner, const std::string& text, const std::string& caption, unsigned type) {
  const std::wstring body = Widen(text);
  const std::wstring heading = Widen(caption);
  return MessageBoxW(static_cast<HWND>(owner), body.c_str(), heading.c_str(), type);
}

}  // namespace platform::win32
