/*
 * Runs the main window around one archive object: a load fills m_archive and the list, and the
 * other commands work on what it then holds. Loading, extracting, testing and reading properties
 * run on a worker through CProgressDialog::RunTask, and their results are read here once it has
 * returned. The tasks share m_passwordPrompt, so a password given for a load can serve the
 * extraction after it. m_rowEntries ties the rows on screen to the archive's indexes and has to
 * change together with the list.
 */
#include "CRarDialog.h"

#include <vector>

#include "ArchiveOnChannel.h"
#include "CAboutDialog.h"
#include "CProgressDialog.h"
#include "CQuestionDialog.h"
#include "FailureMessage.h"
#include "ProgressText.h"
#include "EntryDetailsText.h"
#include "PropertiesText.h"
#include "WindowSystem.h"
#include "PathSeparators.h"
#include "resource.h"

namespace {

// Posted to itself, so that the start-up load runs from the loop, the window shown.
constexpr UINT WM_LOAD_AT_START = WM_APP + 16;

CString FileNameOf(const CString& path) { return CString(platform::FileNameOf(path.str())); }

// What the user's settings keep between runs: where the choosers start.
constexpr char kFoldersSection[] = "Folders";
constexpr char kLastArchiveFolder[] = "LastArchiveFolder";
constexpr char kLastDestination[] = "LastDestination";

// Gives an empty string when there is no application object, which callers treat as no folder
// remembered.
CString Remembered(const char* entry) {
  CWinApp* app = AfxGetApp();
  return app ? app->GetProfileString(kFoldersSection, entry) : CString();
}

void Remember(const char* entry, const CString& value) {
  if (CWinApp* app = AfxGetApp()) app->WriteProfileString(kFoldersSection, entry, value);
}

}  // namespace

BEGIN_MESSAGE_MAP(CRarDialog, CDialog)
  ON_WM_SYSCOMMAND()
  ON_WM_PAINT()
  ON_WM_QUERYDRAGICON()
  ON_BN_CLICKED(IDC_LOAD, OnLoad)
  ON_BN_CLICKED(IDC_EXTRACT, OnExtractAll)
  ON_WM_DROPFILES()
  ON_MESSAGE(WM_LOAD_AT_START, OnLoadAtStart)
  ON_MESSAGE(WM_NOTIFY, OnNotify)
END_MESSAGE_MAP()

CRarDialog::CRarDialog(CWnd* pParent) : CDialog(IDD_MAIN, pParent) { m_hIcon = AfxGetApp()->LoadIcon(IDI_MAIN); }

CRarDialog::~CRarDialog() = default;

void CRarDialog::DoDataExchange(CDataExchange* pDX) {
  CDialog::DoDataExchange(pDX);
  DDX_Control(pDX, IDC_ENTRY_LIST, m_list);
}

BOOL CRarDialog::OnInitDialog() {
  CDialog::OnInitDialog();

  if (CMenu* pSysMenu = GetSystemMenu(FALSE)) {
    AddCommands(*pSysMenu);
    CString strAboutMenu;
    strAboutMenu.LoadString(IDS_ABOUT_MENU);
    // Without a text for the item its separator is left out too.
    if (!strAboutMenu.IsEmpty()) {
      pSysMenu->AppendMenu(MF_SEPARATOR);
      pSysMenu->AppendMenu(MF_STRING, IDM_ABOUT, strAboutMenu);
    }
  }

  SetIcon(m_hIcon, TRUE);
  SetIcon(m_hIcon, FALSE);

  AddColumns();
  SetAccessibleName(m_list.m_hWnd, "Archive entries");
  DragAcceptFiles(TRUE);
  if (!m_strStartArchive.IsEmpty()) PostMessage(WM_LOAD_AT_START);
  return TRUE;
}

// Return must not close the main window, which CDialog's own OnOK would do.
void CRarDialog::OnOK() {}

LRESULT CRarDialog::OnLoadAtStart(WPARAM, LPARAM) {
  // Taken and cleared before the load, so a second message would find an empty path and load
  // nothing.
  const CString path = m_strStartArchive;
  m_strStartArchive.Empty();
  if (!path.IsEmpty()) LoadArchive(path);
  return 0;
}

// The first file dropped is the archive to load; the others are left alone.
void CRarDialog::OnDropFiles(HDROP hDropInfo) {
  CString path;
  // The index 0xFFFFFFFF asks for the number of files. With a null buffer the call gives a name's
  // length without its terminating null, hence the extra char below.
  if (DragQueryFile(hDropInfo, 0xFFFFFFFF, nullptr, 0) > 0) {
    const UINT length = DragQueryFile(hDropInfo, 0, nullptr, 0);
    std::vector<char> buffer(length + 1);
    DragQueryFile(hDropInfo, 0, buffer.data(), length + 1);
    path = buffer.data();
  }
  // Frees the drop's memory, so it follows the last query. The path has been copied by then, and
  // the handle is not held through the load.
  DragFinish(hDropInfo);
  if (!path.IsEmpty()) LoadArchive(path);
}

void CRarDialog::AddColumns() {
  m_list.InsertColumn(0, "File name", LVCFMT_LEFT, 200, 0);
  m_list.InsertColumn(1, "Packed Size", LVCFMT_LEFT, 100, 0);
  m_list.InsertColumn(2, "Unpacked Size", LVCFMT_LEFT, 100, 0);
}

// Before the About entry, which stays the menu's last.
void CRarDialog::AddCommands(CMenu& systemMenu) {
  CString extractSelected;
  CString test;
  CString properties;
  CString details;
  extractSelected.LoadString(IDS_EXTRACT_SELECTED_MENU);
  test.LoadString(IDS_TEST_MENU);
  properties.LoadString(IDS_PROPERTIES_MENU);
  details.LoadString(IDS_DETAILS_MENU);
  // All four commands or none: one missing text leaves out the whole group rather than adding a
  // blank item.
  if (extractSelected.IsEmpty() || test.IsEmpty() || properties.IsEmpty() || details.IsEmpty()) return;
  systemMenu.AppendMenu(MF_SEPARATOR);
  systemMenu.AppendMenu(MF_STRING, IDM_EXTRACT_SELECTED, extractSelected);
  systemMenu.AppendMenu(MF_STRING, IDM_TEST_ARCHIVE, test);
  systemMenu.AppendMenu(MF_STRING, IDM_PROPERTIES, properties);
  systemMenu.AppendMenu(MF_STRING, IDM_ENTRY_DETAILS, details);
}

void CRarDialog::OnSysCommand(UINT nID, LPARAM lParam) {
  // The system uses the low four bits of a system command for itself, so they are masked off. The
  // menu ids must have those bits clear, or they would never match here.
  if ((nID & 0xFFF0) == IDM_ABOUT) {
    CAboutDialog dlgAbout;
    dlgAbout.DoModal();
  } else if ((nID & 0xFFF0) == IDM_TEST_ARCHIVE) {
    OnTestArchive();
  } else if ((nID & 0xFFF0) == IDM_EXTRACT_SELECTED) {
    OnExtractSelected();
  } else if ((nID & 0xFFF0) == IDM_PROPERTIES) {
    OnProperties();
  } else if ((nID & 0xFFF0) == IDM_ENTRY_DETAILS) {
    OnEntryDetails();
  } else {
    // Moving, sizing, closing and the rest of the system menu depend on this call.
    CDialog::OnSysCommand(nID, lParam);
  }
}

void CRarDialog::OnPaint() {
  // Only a minimized window draws its icon by hand; otherwise the base class paints.
  if (!IsIconic()) {
    CDialog::OnPaint();
    return;
  }
  CPaintDC dc(this);
  SendMessage(WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc.GetSafeHdc()), 0);

  const int cxIcon = GetSystemMetrics(SM_CXICON);
  const int cyIcon = GetSystemMetrics(SM_CYICON);
  CRect rect;
  GetClientRect(&rect);
  // Centres the icon, rounding an odd gap up: a width of 37 and an icon of 32 give (37 - 32 + 1) /
  // 2 = 3.
  const int x = (rect.Width() - cxIcon + 1) / 2;
  const int y = (rect.Height() - cyIcon + 1) / 2;
  dc.DrawIcon(x, y, m_hIcon);
}

HCURSOR CRarDialog::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CRarDialog::OnLoad() {
  CFileDialog dlg(TRUE, nullptr, nullptr, 0, nullptr, nullptr);
  // In the folder of the archive loaded last, even in an earlier run.
  const CString lastFolder = Remembered(kLastArchiveFolder);
  // The structure holds only a pointer to the text, so lastFolder has to live until DoModal
  // returns.
  if (!lastFolder.IsEmpty()) dlg.m_ofn.lpstrInitialDir = lastFolder;
  dlg.DoModal();
  const CString path = dlg.GetPathName();
  if (path == "") return;
  LoadArchive(path);
}

// The button, a dropped file and the start-up path all load through here. The list is refilled and
// the folder remembered only after the archive has opened.
void CRarDialog::LoadArchive(const CString& path) {
  CProgressDialog progress(FileNameOf(path), this, CProgressDialog::Work::Load, &m_passwordPrompt);
  // The wrapper is the worker's alone until RunTask returns; the path goes
  // over as text of its own (CString copies share a buffer whose count is
  // kept by one thread).
  const std::string chosen = path.str();
  const bool opened = progress.RunTask([this, &chosen](CTaskChannel& channel) {
    // Made inside the task, so it is gone before RunTask destroys the channel. The captured
    // references hold because RunTask waits for the worker to end.
    const ArchiveOnChannel hooked(m_archive, channel);
    return m_archive.Open(CString(chosen));
  });
  // Whichever archive is loaded now keeps its password; any other is wiped.
  m_passwordPrompt.KeepOnly(m_archive.GetArchivePath());
  if (!opened) {
    ShowFailure(path);
    return;
  }
  Remember(kLastArchiveFolder, CString(platform::FolderOf(path.str())));
  m_order.Reset();  // a new archive starts in the window's own order
  ShowEntries();
  // A load that succeeded can still have something to report; an empty text means it has not. The
  // rows are filled first, so the message appears over the new list.
  const CString note = ListingMessage(m_archive.GetArchivePath(), m_archive.GetListingEnd());
  if (!note.IsEmpty()) ShowMessage(note);
}

namespace {

void InsertRow(CListCtrl& list, int at, const RarEntryView& entry) {
  CString packed;
  CString unpacked;
  // Format takes variable arguments and cannot convert them, so the cast has to match the 64-bit
  // specifier.
  packed.Format("%I64d", static_cast<long long>(entry.packedSize));
  unpacked.Format("%I64d", static_cast<long long>(entry.unpackedSize));
  const int item = list.InsertItem(LVIF_TEXT | LVIF_IMAGE, at, entry.name, 0, 0, 0, 0);
  list.SetItemText(item, 1, packed);
  list.SetItemText(item, 2, unpacked);
}

}  // namespace

// Rebuilds the rows and m_rowEntries together: the element at a row's number is that row's archive
// index, which OnEntryDetails relies on.
void CRarDialog::ShowEntries() {
  m_list.DeleteAllItems();
  m_rowEntries.clear();
  if (m_order.IsOwnOrder()) {
    // With three entries this gives 2, 1, 0. Inserting 0, 1 and 2 below, each at row 0, pushes the
    // earlier ones down to the same order.
    for (int i = m_archive.GetCount() - 1; i >= 0; --i) m_rowEntries.push_back(i);
    // At the top, so the archive's last entry ends up as the first row.
    for (int i = 0; i < m_archive.GetCount(); ++i) InsertRow(m_list, 0, m_archive.GetEntryView(i));
    return;
  }
  // Collected in archive order, so that the indexes from Rows can address this vector: if Rows
  // gives 2, 0, 1, the first row shows entries[2].
  std::vector<RarEntryView> entries;
  entries.reserve(static_cast<size_t>(m_archive.GetCount()));
  for (int i = 0; i < m_archive.GetCount(); ++i) entries.push_back(m_archive.GetEntryView(i));
  m_rowEntries = m_order.Rows(entries);
  int at = 0;
  for (int index : m_rowEntries) InsertRow(m_list, at++, entries[static_cast<size_t>(index)]);
}

LRESULT CRarDialog::OnNotify(WPARAM, LPARAM lParam) {
  const auto* notice = reinterpret_cast<const NMLISTVIEW*>(lParam);
  // Notifications from all the controls arrive here, and each begins with the common header, so
  // hdr can be read first. The column number is valid only once the code says it is a column
  // click.
  if (notice == nullptr || notice->hdr.idFrom != IDC_ENTRY_LIST || notice->hdr.code != LVN_COLUMNCLICK) return 0;
  m_order.Click(notice->iSubItem);
  ShowEntries();
  return 0;
}

void CRarDialog::OnExtractAll() {
  if (ChooseDestination()) RunExtraction(nullptr);
}

// The rows' names (the archive's own), so a folder row takes what lies below it.
void CRarDialog::OnExtractSelected() {
  std::vector<std::string> names;
  // Starting from -1 includes row 0. Each row found is passed back to search after it, until -1
  // says there are no more.
  for (int row = m_list.GetNextItem(-1, LVNI_SELECTED); row >= 0; row = m_list.GetNextItem(row, LVNI_SELECTED))
    names.push_back(m_list.GetItemText(row, 0).str());
  if (names.empty()) {
    CString caption;
    caption.LoadString(IDS_MESSAGE_CAPTION);
    MessageBox("Select the entries to extract first: click them in the list (Shift and Ctrl add to the choice).",
               caption, MB_ICONINFORMATION | MB_OK);
    return;
  }
  // The worker reads this through a pointer, which holds because RunExtraction returns only after
  // the task has ended.
  const EntrySelection selection(names);
  if (ChooseDestination()) RunExtraction(&selection);
}

// Returns true only after the chosen folder has been handed to the archive, so callers start
// extracting on true alone.
bool CRarDialog::ChooseDestination() {
  // Nothing loaded: said before any folder is asked for.
  if (m_archive.GetArchivePath().IsEmpty()) {
    ShowMessage(NothingLoadedMessage());
    return false;
  }
  BROWSEINFO bi = {};
  bi.hwndOwner = m_hWnd;
  bi.lpszTitle = "RAR Output Folder";
  // Starting at the folder extracted into last; a typed path and a new folder are welcome.
  bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_USENEWUI;
  const CString lastDestination = Remembered(kLastDestination);
  // Owns the item list that bi.pidlRoot merely points to, so it must outlive the chooser. With
  // nothing remembered the root stays null, the chooser's default.
  const UniqueItemIdList start(lastDestination.IsEmpty() ? nullptr : ILCreateFromPath(lastDestination));
  bi.pidlRoot = start.get();
  const UniqueItemIdList pidl(SHBrowseForFolder(&bi));
  // Null when the user cancels, which ends quietly with the old destination kept.
  if (!pidl) return false;

  // SHGetPathFromIDList is given no length and expects room for MAX_PATH chars.
  std::vector<char> path(MAX_PATH);
  if (!SHGetPathFromIDList(pidl.get(), path.data())) return false;
  Remember(kLastDestination, path.data());
  m_archive.SetDestFolder(path.data());
  return true;
}

// A null selection means the whole archive. The destination must have been set by
// ChooseDestination before.
void CRarDialog::RunExtraction(const EntrySelection* selection) {
  // Text of its own: the worker copies the wrapper's strings meanwhile.
  const CString archivePath(m_archive.GetArchivePath().str());
  CProgressDialog progress(FileNameOf(archivePath), this, CProgressDialog::Work::Extract, &m_passwordPrompt,
                           &m_extractPrompt);
  // Measured around the whole task, so time spent answering its questions counts too. The steady
  // clock is not moved by a change of the system time.
  const auto started = std::chrono::steady_clock::now();
  const bool extracted = progress.RunTask([this, selection](CTaskChannel& channel) {
    const ArchiveOnChannel hooked(m_archive, channel);
    return selection ? m_archive.ExtractSelected(*selection) : m_archive.Extract();
  });
  if (!extracted) {
    ShowFailure(archivePath);
    return;
  }
  // A short one stays silent: its end is plain to see.
  if (std::chrono::steady_clock::now() - started >= m_longExtraction) ShowExtracted();
}

void CRarDialog::ShowExtracted() {
  const int files = m_archive.GetWrittenFiles();
  // Only a count of exactly 1 takes the singular: "1 file (", but "0 files (" and "3 files (".
  const std::string text = "Extracted " + std::to_string(files) + (files == 1 ? " file (" : " files (") +
                           FormatSize(m_archive.GetWrittenBytes()).str() + ") into " + m_archive.GetDestFolder().str();
  const std::string folder = m_archive.GetDestFolder().str();
  CQuestionDialog dialog(IDD_EXTRACTED, CString(text), this);
  // Closing the message in another way leaves the folder unopened.
  if (dialog.DoModal() == IDC_OPEN_FOLDER) platform::ShowFolder(folder);
}

// The first selected row's entry, found by its place in the order shown.
void CRarDialog::OnEntryDetails() {
  const int row = m_list.GetNextItem(-1, LVNI_SELECTED);
  // The row is -1 when nothing is selected; the second test keeps the lookup below inside
  // m_rowEntries.
  if (row < 0 || static_cast<size_t>(row) >= m_rowEntries.size()) {
    CString caption;
    caption.LoadString(IDS_MESSAGE_CAPTION);
    MessageBox("Select an entry in the list first.", caption, MB_ICONINFORMATION | MB_OK);
    return;
  }
  // The row is a place on screen, not an archive index: with three entries in the window's own
  // order, row 0 stands for entry 2.
  const int index = m_rowEntries[static_cast<size_t>(row)];
  CQuestionDialog dialog(IDD_DETAILS, EntryDetailsText(m_archive.GetEntry(index), m_archive.GetDetails(index)), this);
  dialog.DoModal();
}

void CRarDialog::OnProperties() {
  const CString archivePath(m_archive.GetArchivePath().str());
  ArchiveProperties properties;
  CProgressDialog progress(FileNameOf(archivePath), this, CProgressDialog::Work::Load, &m_passwordPrompt);
  // The worker fills properties through the reference, and it is read only after RunTask has
  // returned true.
  const bool read = progress.RunTask([this, &properties](CTaskChannel& channel) {
    const ArchiveOnChannel hooked(m_archive, channel);
    return m_archive.ReadProperties(properties);
  });
  if (!read) {
    ShowFailure(archivePath);
    return;
  }
  CQuestionDialog dialog(IDD_PROPERTIES, PropertiesText(FileNameOf(archivePath), properties), this);
  dialog.DoModal();
}

void CRarDialog::OnTestArchive() {
  const CString archivePath(m_archive.GetArchivePath().str());
  CProgressDialog progress(FileNameOf(archivePath), this, CProgressDialog::Work::Test, &m_passwordPrompt);
  const bool intact = progress.RunTask([this](CTaskChannel& channel) {
    const ArchiveOnChannel hooked(m_archive, channel);
    return m_archive.Test();
  });
  if (!intact) {
    ShowFailure(archivePath);
    return;
  }
  CString caption;
  caption.LoadString(IDS_MESSAGE_CAPTION);
  // The count comes from the archive after the worker has finished with it. A passed test is
  // always reported, however short, since nothing else would show the outcome.
  MessageBox(TestedMessage(archivePath, m_archive.GetProcessedCount()), caption, MB_ICONINFORMATION | MB_OK);
}

// Reads the failure from m_archive, so it has to be called before another task runs on it. What
// IsUsersOwnRefusal recognizes gets no message box.
void CRarDialog::ShowFailure(const CString& archivePath) {
  if (IsUsersOwnRefusal(m_archive.GetFailure())) return;
  ShowMessage(FailureMessage(archivePath, m_archive.GetFailure(), m_archive.GetError()));
}

// Shows the warning icon; results and hints call MessageBox themselves with the information icon.
void CRarDialog::ShowMessage(const CString& text) {
  CString caption;
  caption.LoadString(IDS_MESSAGE_CAPTION);
  MessageBox(text, caption, MB_ICONWARNING | MB_OK);
}
