// Drives the program's real window from another process, as a user would:
// one step per run, so a test script can look (and take a screenshot)
// between steps. Prints what it reads as UTF-8 lines; exits 0 when the step
// did what it says, 1 when it did not (with a line on stderr), 2 on misuse.
//
//   wait TITLE [MS]             a visible top level with this caption appears
//   gone TITLE [MS]             no visible top level with this caption is left
//   click TITLE ID              clicks the dialog's button with this id
//   rows TITLE ID               the list view's rows, cells separated by tabs
//   select TITLE ID ROW...      selects these rows of the list view (the others not), as Ctrl+clicks leave it
//   header TITLE ID COLUMN      clicks the list view's column header
//   text TITLE ID               a control's text
//   texts TITLE                 the texts of every static control (message boxes)
//   settext TITLE ID TEXT       sets a control's text (as typing would; edits report it)
//   enabled TITLE ID            prints 1 or 0
//   progress TITLE ID           prints "POS LOW HIGH"
//   open-file PATH [MS]         fills the file-open dialog's name and confirms it
//   open-folder [MS]            prints the folder the file-open dialog shows
//   setting SECTION KEY         prints the program's setting (HKCU\Software\Tamblo\SECTION, value KEY)
//   folder PATH [MS]            picks PATH in the folder picker (or the older browser) and confirms it; prints its
//                               caption and texts
//   sysmenu TITLE LETTER        opens the system menu with Alt+Space and picks LETTER ("-": leaves it open)
//   key TITLE VK                presses a key in the window (hexadecimal virtual-key code)
//   press VK                    presses a key in whatever window has the keyboard (no activation first)
//   name TITLE ID               prints the control's name as assistive tools read it (MSAA)
//   columns TITLE ID            prints the list view's client width, then each column's width
//   client TITLE                prints the window's client width and height
//   focus TITLE                 prints the caption of the active window of TITLE's thread and the focused control's id
//   close TITLE                 the close box
//   version PATH                the version block's fixed fields and strings, "KEY=VALUE" lines
//   manifest PATH               the executable's manifest
//   drop TITLE PATH             drops the file on the window, as from the shell
#include <windows.h>
#include <commctrl.h>
#include <commdlg.h>
#include <oleacc.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "RemoteBuffer.h"

namespace {

constexpr DWORD kDefaultWaitMs = 15000;
constexpr int kFileNameCombo = 0x47C;  // the file-open dialog's name box
constexpr int kFileNameEdit = 0x480;   // its name box in the older layout

std::wstring Widen(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring wide(static_cast<size_t>(n > 0 ? n : 1), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), n);
  wide.resize(wide.size() - 1);
  return wide;
}

std::string Narrow(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string narrow(static_cast<size_t>(n > 0 ? n : 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, narrow.data(), n, nullptr, nullptr);
  narrow.resize(narrow.size() - 1);
  return narrow;
}

void PrintLine(const std::string& line) {
  const std::string out = line + "\n";
  DWORD written = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), out.data(), static_cast<DWORD>(out.size()), &written, nullptr);
}

int Fail(const char* what, const char* detail = "") {
  std::fprintf(stderr, "driver: %s %s\n", what, detail);
  return 1;
}

std::wstring WindowText(HWND window) {
  wchar_t buffer[4096] = {};
  SendMessageTimeoutW(window, WM_GETTEXT, 4096, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 5000, nullptr);
  return buffer;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

struct Search {
  std::wstring title;
  bool needTree = false;  // the folder browser: a dialog holding a tree view
  HWND found = nullptr;
};

BOOL CALLBACK HasTree(HWND child, LPARAM found) {
  if (ClassOf(child) == WC_TREEVIEWW) {
    *reinterpret_cast<bool*>(found) = true;
    return FALSE;
  }
  return TRUE;
}

BOOL CALLBACK Match(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  if (!IsWindowVisible(window)) return TRUE;
  if (search->needTree) {
    bool tree = false;
    EnumChildWindows(window, HasTree, reinterpret_cast<LPARAM>(&tree));
    if (!tree || ClassOf(window) != L"#32770") return TRUE;
  } else {
    wchar_t caption[512] = {};
    GetWindowTextW(window, caption, 512);
    if (search->title != caption) return TRUE;
  }
  search->found = window;
  return FALSE;
}

HWND Find(const Search& how) {
  Search search = how;
  EnumWindows(Match, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

HWND WaitFor(const Search& how, DWORD ms) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (HWND window = Find(how)) return window;
    if (GetTickCount() - start > ms) return nullptr;
    Sleep(100);
  }
}

HWND WaitForTitle(const char* title, DWORD ms = kDefaultWaitMs) { return WaitFor({Widen(title)}, ms); }

DWORD WaitArgument(int argc, char** argv, int index) {
  return argc > index ? static_cast<DWORD>(std::strtoul(argv[index], nullptr, 10)) : kDefaultWaitMs;
}

HWND Control(const char* title, const char* id) {
  HWND top = WaitForTitle(title);
  return top ? GetDlgItem(top, static_cast<int>(std::strtol(id, nullptr, 0))) : nullptr;
}

// ---- Steps -------------------------------------------------------------------

int Click(HWND button) {
  if (!button) return Fail("no such button");
  if (!IsWindowEnabled(button)) return Fail("button disabled");
  PostMessageW(button, BM_CLICK, 0, 0);
  return 0;
}

int Select(HWND list, int count, char** rows) {
  if (!list) return Fail("no such list view");
  RemoteBuffer remote(list, sizeof(LVITEMW));
  if (!remote.Valid()) return Fail("cannot reach the list view's process");
  const auto set = [&](int row, UINT state) {
    LVITEMW item{};
    item.stateMask = LVIS_SELECTED;
    item.state = state;
    remote.Write(&item, sizeof item);
    SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.Address()));
  };
  set(-1, 0);
  for (int i = 0; i < count; ++i) set(std::atoi(rows[i]), LVIS_SELECTED);
  return 0;
}

int ClickHeader(HWND list, int column) {
  if (!list) return Fail("no such list view");
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  if (!header) return Fail("the list view has no header");
  RemoteBuffer remote(header, sizeof(RECT));
  if (!remote.Valid()) return Fail("cannot reach the header's process");
  if (!SendMessageW(header, HDM_GETITEMRECT, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(remote.Address())))
    return Fail("no such column");
  RECT box{};
  remote.Read(&box, sizeof box);
  const LPARAM at = MAKELPARAM((box.left + box.right) / 2, (box.top + box.bottom) / 2);
  SendMessageW(header, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(header, WM_LBUTTONUP, 0, at);
  return 0;
}

int Rows(HWND list) {
  if (!list) return Fail("no such list view");
  HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
  const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 1;
  const int rows = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
  constexpr int kChars = 1024;
  RemoteBuffer remote(list, sizeof(LVITEMW) + kChars * sizeof(wchar_t));
  if (!remote.Valid()) return Fail("cannot reach the list view's process");
  auto* text = reinterpret_cast<wchar_t*>(static_cast<char*>(remote.Address()) + sizeof(LVITEMW));
  for (int row = 0; row < rows; ++row) {
    std::string line;
    for (int column = 0; column < columns; ++column) {
      LVITEMW item{};
      item.iSubItem = column;
      item.pszText = text;
      item.cchTextMax = kChars;
      remote.Write(&item, sizeof item);
      SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(remote.Address()));
      wchar_t cell[kChars] = {};
      remote.Read(cell, sizeof cell - sizeof(wchar_t), sizeof(LVITEMW));
      if (column) line += '\t';
      line += Narrow(cell);
    }
    PrintLine(line);
  }
  return 0;
}

BOOL CALLBACK PrintStatic(HWND child, LPARAM) {
  const LONG style = GetWindowLongW(child, GWL_STYLE);
  if (ClassOf(child) == L"Static" && IsWindowVisible(child) && (style & SS_TYPEMASK) != SS_ICON) {
    const std::wstring text = WindowText(child);
    if (!text.empty()) PrintLine(Narrow(text));
  }
  return TRUE;
}

int SetText(HWND control, const char* text) {
  if (!control) return Fail("no such control");
  const std::wstring wide = Widen(text);
  SendMessageW(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wide.c_str()));
  return 0;
}

int OpenFile(const char* path, DWORD ms) {
  HWND dialog = WaitForTitle("Open", ms);
  if (!dialog) return Fail("no file-open dialog");
  HWND name = GetDlgItem(dialog, kFileNameCombo);
  if (!name) name = GetDlgItem(dialog, kFileNameEdit);
  if (SetText(name, path) != 0) return 1;
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDOK)));
  return 0;
}

int OpenFolder(DWORD ms) {
  HWND dialog = WaitForTitle("Open", ms);
  if (!dialog) return Fail("no file-open dialog");
  constexpr int kChars = 32768;
  RemoteBuffer remote(dialog, kChars * sizeof(wchar_t));
  if (!remote.Valid()) return Fail("cannot reach the dialog's process");
  const LRESULT length = SendMessageW(dialog, CDM_GETFOLDERPATH, kChars, reinterpret_cast<LPARAM>(remote.Address()));
  if (length <= 0) return Fail("the dialog names no folder");
  std::vector<wchar_t> folder(kChars, L'\0');
  remote.Read(folder.data(), (kChars - 1) * sizeof(wchar_t));
  PrintLine(Narrow(folder.data()));
  return 0;
}

int Setting(const char* section, const char* key) {
  const std::wstring path = L"Software\\Tamblo\\" + Widen(section);
  wchar_t value[4096] = {};
  DWORD bytes = sizeof value - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, path.c_str(), Widen(key).c_str(), RRF_RT_REG_SZ, nullptr, value, &bytes) !=
      ERROR_SUCCESS)
    return Fail("no such setting", key);
  PrintLine(Narrow(value));
  return 0;
}

BOOL CALLBACK FindEdit(HWND child, LPARAM found) {
  if (ClassOf(child) == L"Edit" && IsWindowVisible(child)) {
    *reinterpret_cast<HWND*>(found) = child;
    return FALSE;
  }
  return TRUE;
}

// The file dialog in its folders-only form: the folder typed as the name, then Open.
int PickFolder(HWND picker, const char* path, HWND nameField) {
  PrintLine(Narrow(WindowText(picker)));
  EnumChildWindows(picker, PrintStatic, 0);
  if (SetText(nameField, path) != 0) return 1;
  PostMessageW(picker, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(picker, IDOK)));
  return 0;
}

int Folder(const char* path, DWORD ms) {
  Search search;
  search.needTree = true;
  HWND browser = WaitFor(search, ms);
  if (!browser) return Fail("no folder browser");
  HWND nameField = nullptr;
  EnumChildWindows(browser, FindEdit, reinterpret_cast<LPARAM>(&nameField));
  if (nameField) return PickFolder(browser, path, nameField);
  EnumChildWindows(browser, PrintStatic, 0);
  const std::wstring wide = Widen(path);
  RemoteBuffer remote(browser, (wide.size() + 1) * sizeof(wchar_t));
  if (!remote.Write(wide.c_str(), (wide.size() + 1) * sizeof(wchar_t))) return Fail("cannot reach the browser's process");
  // A dialog procedure's answer does not come back through SendMessage
  // (DefDlgProc returns DWLP_MSGRESULT), so only the chosen folder tells.
  SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(remote.Address()));
  Sleep(300);
  PostMessageW(browser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(browser, IDOK)));
  return 0;
}

void Press(WORD key, bool up) {
  INPUT input{};
  input.type = INPUT_KEYBOARD;
  input.ki.wVk = key;
  input.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
  SendInput(1, &input, sizeof input);
}

bool Activate(HWND top) {
  SetForegroundWindow(top);
  for (int i = 0; i < 30 && GetForegroundWindow() != top; ++i) Sleep(100);
  return GetForegroundWindow() == top;
}

// The system menu has no message of its own to pick an item by: it is a
// menu loop in the program, opened and answered from the keyboard.
int SystemMenu(HWND top, const char* letter) {
  if (!top) return Fail("no such window");
  if (!Activate(top)) return Fail("window not in the foreground");
  Press(VK_MENU, false);
  Press(VK_SPACE, false);
  Press(VK_SPACE, true);
  Press(VK_MENU, true);
  Sleep(500);
  if (letter[0] == '-') return 0;
  const WORD key = static_cast<WORD>(VkKeyScanW(static_cast<wchar_t>(letter[0])) & 0xFF);
  Press(key, false);
  Press(key, true);
  return 0;
}

int Key(HWND top, const char* code) {
  if (!top) return Fail("no such window");
  if (!Activate(top)) return Fail("window not in the foreground");
  const WORD key = static_cast<WORD>(std::strtoul(code, nullptr, 16));
  Press(key, false);
  Press(key, true);
  return 0;
}

int AccessibleName(HWND control) {
  if (!control) return Fail("no such control");
  IAccessible* object = nullptr;
  if (FAILED(AccessibleObjectFromWindow(control, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&object))) || !object)
    return Fail("no accessible object");
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR name = nullptr;
  const HRESULT got = object->get_accName(self, &name);
  object->Release();
  PrintLine(SUCCEEDED(got) && name ? Narrow(name) : std::string());
  SysFreeString(name);
  return 0;
}

// What the user's keys reach now: the program's active window and its focused control.
int Focus(HWND top) {
  if (!top) return Fail("no such window");
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  if (!GetGUIThreadInfo(GetWindowThreadProcessId(top, nullptr), &info)) return Fail("no thread information");
  const std::string active = info.hwndActive ? Narrow(WindowText(info.hwndActive)) : std::string("-");
  const bool foreground = info.hwndActive && info.hwndActive == GetForegroundWindow();
  const int control = info.hwndFocus && info.hwndFocus != info.hwndActive ? GetDlgCtrlID(info.hwndFocus) : 0;
  PrintLine(active + "\t" + std::to_string(control) + "\t" + (foreground ? "foreground" : "background"));
  return 0;
}

int Version(const char* path) {
  const std::wstring file = Widen(path);
  DWORD ignored = 0;
  const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
  if (size == 0) return Fail("no version block in", path);
  std::vector<unsigned char> block(size);
  if (!GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return Fail("unreadable version block");
  VS_FIXEDFILEINFO* fixed = nullptr;
  UINT length = 0;
  if (VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&fixed), &length) && fixed) {
    const auto dotted = [](DWORD high, DWORD low) {
      return std::to_string(HIWORD(high)) + "." + std::to_string(LOWORD(high)) + "." + std::to_string(HIWORD(low)) +
             "." + std::to_string(LOWORD(low));
    };
    PrintLine("fixed.FileVersion=" + dotted(fixed->dwFileVersionMS, fixed->dwFileVersionLS));
    PrintLine("fixed.ProductVersion=" + dotted(fixed->dwProductVersionMS, fixed->dwProductVersionLS));
    PrintLine("fixed.FileOS=" + std::to_string(fixed->dwFileOS));
    PrintLine("fixed.FileType=" + std::to_string(fixed->dwFileType));
  }
  struct Translation {
    WORD language;
    WORD codePage;
  }* translation = nullptr;
  if (!VerQueryValueW(block.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
      length < sizeof *translation)
    return Fail("no translation in the version block");
  wchar_t language[16];
  wsprintfW(language, L"%04x%04x", translation->language, translation->codePage);
  PrintLine("Translation=" + Narrow(language));
  for (const wchar_t* key : {L"CompanyName", L"FileDescription", L"FileVersion", L"InternalName", L"LegalCopyright",
                             L"LegalTrademarks", L"OriginalFilename", L"ProductName", L"ProductVersion"}) {
    const std::wstring query = std::wstring(L"\\StringFileInfo\\") + language + L"\\" + key;
    wchar_t* value = nullptr;
    if (VerQueryValueW(block.data(), query.c_str(), reinterpret_cast<void**>(&value), &length) && value)
      PrintLine(Narrow(key) + "=" + Narrow(value));
  }
  return 0;
}

int Manifest(const char* path) {
  HMODULE image = LoadLibraryExW(Widen(path).c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!image) return Fail("cannot read", path);
  HRSRC found = FindResourceW(image, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));  // RT_MANIFEST
  HGLOBAL loaded = found ? LoadResource(image, found) : nullptr;
  const char* text = loaded ? static_cast<const char*>(LockResource(loaded)) : nullptr;
  if (text) PrintLine(std::string(text, SizeofResource(image, found)));
  FreeLibrary(image);
  return text ? 0 : Fail("no manifest in", path);
}

// The drop's record is made in the program's own memory, where the shell
// would have put it: a DROPFILES header and the zero-ended wide paths.
int Drop(HWND top, const char* path) {
  if (!top) return Fail("no such window");
  const std::wstring wide = Widen(path);
  DROPFILES header{};
  header.pFiles = sizeof header;
  header.fWide = TRUE;
  const size_t size = sizeof header + (wide.size() + 2) * sizeof(wchar_t);
  RemoteBuffer remote(top, size);
  std::vector<wchar_t> names(wide.begin(), wide.end());
  names.resize(wide.size() + 2, L'\0');
  if (!remote.Write(&header, sizeof header) || !remote.Write(names.data(), names.size() * sizeof(wchar_t), sizeof header))
    return Fail("cannot reach the window's process");
  PostMessageW(top, WM_DROPFILES, reinterpret_cast<WPARAM>(remote.Address()), 0);
  remote.HandOver();  // DragFinish in the program lets it go
  return 0;
}

int Run(int argc, char** argv) {
  const std::string step = argv[1];
  if (step == "wait") return WaitForTitle(argv[2], WaitArgument(argc, argv, 3)) ? 0 : Fail("no window", argv[2]);
  if (step == "gone") {
    const DWORD start = GetTickCount();
    while (WaitForTitle(argv[2], 0))
      if (GetTickCount() - start > WaitArgument(argc, argv, 3)) return Fail("window still there", argv[2]);
      else Sleep(100);
    return 0;
  }
  if (step == "click" && argc > 3) return Click(Control(argv[2], argv[3]));
  if (step == "rows" && argc > 3) return Rows(Control(argv[2], argv[3]));
  if (step == "header" && argc > 4) return ClickHeader(Control(argv[2], argv[3]), std::atoi(argv[4]));
  if (step == "select" && argc > 3) return Select(Control(argv[2], argv[3]), argc - 4, argv + 4);
  if (step == "text" && argc > 3) {
    HWND control = Control(argv[2], argv[3]);
    if (!control) return Fail("no such control");
    PrintLine(Narrow(WindowText(control)));
    return 0;
  }
  if (step == "texts") {
    HWND top = WaitForTitle(argv[2]);
    if (!top) return Fail("no window", argv[2]);
    EnumChildWindows(top, PrintStatic, 0);
    return 0;
  }
  if (step == "settext" && argc > 4) return SetText(Control(argv[2], argv[3]), argv[4]);
  if (step == "enabled" && argc > 3) {
    HWND control = Control(argv[2], argv[3]);
    if (!control) return Fail("no such control");
    PrintLine(IsWindowEnabled(control) ? "1" : "0");
    return 0;
  }
  if (step == "progress" && argc > 3) {
    HWND bar = Control(argv[2], argv[3]);
    if (!bar) return Fail("no such progress bar");
    const auto position = SendMessageW(bar, PBM_GETPOS, 0, 0);
    const auto low = SendMessageW(bar, PBM_GETRANGE, TRUE, 0);
    const auto high = SendMessageW(bar, PBM_GETRANGE, FALSE, 0);
    PrintLine(std::to_string(position) + " " + std::to_string(low) + " " + std::to_string(high));
    return 0;
  }
  if (step == "open-file") return OpenFile(argv[2], WaitArgument(argc, argv, 3));
  if (step == "folder") return Folder(argv[2], WaitArgument(argc, argv, 3));
  if (step == "open-folder") return OpenFolder(WaitArgument(argc, argv, 2));
  if (step == "setting" && argc > 3) return Setting(argv[2], argv[3]);
  if (step == "sysmenu" && argc > 3) return SystemMenu(WaitForTitle(argv[2]), argv[3]);
  if (step == "key" && argc > 3) return Key(WaitForTitle(argv[2]), argv[3]);
  if (step == "press") {
    const WORD key = static_cast<WORD>(std::strtoul(argv[2], nullptr, 16));
    Press(key, false);
    Press(key, true);
    return 0;
  }
  if (step == "focus") return Focus(WaitForTitle(argv[2]));
  if (step == "columns" && argc > 3) {
    HWND list = Control(argv[2], argv[3]);
    if (!list) return Fail("no such list view");
    RECT client{};
    GetClientRect(list, &client);
    std::string line = std::to_string(client.right);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    const int columns = header ? static_cast<int>(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0)) : 0;
    for (int i = 0; i < columns; ++i) line += " " + std::to_string(SendMessageW(list, LVM_GETCOLUMNWIDTH, i, 0));
    PrintLine(line);
    return 0;
  }
  if (step == "client") {
    HWND top = WaitForTitle(argv[2]);
    if (!top) return Fail("no window", argv[2]);
    RECT client{};
    GetClientRect(top, &client);
    PrintLine(std::to_string(client.right) + " " + std::to_string(client.bottom));
    return 0;
  }
  if (step == "name" && argc > 3) return AccessibleName(Control(argv[2], argv[3]));
  if (step == "close") {
    HWND top = WaitForTitle(argv[2]);
    if (!top) return Fail("no window", argv[2]);
    PostMessageW(top, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  }
  if (step == "version") return Version(argv[2]);
  if (step == "manifest") return Manifest(argv[2]);
  if (step == "drop" && argc > 3) return Drop(WaitForTitle(argv[2]), argv[3]);
  std::fprintf(stderr, "driver: unknown step or missing arguments: %s\n", step.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  if (argc < 3) {
    std::fprintf(stderr, "usage: tamblo-window-driver STEP ARGUMENTS...\n");
    return 2;
  }
  return Run(argc, argv);
}
