#include "MainDialogTest.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <random>
#include <sstream>

#include "WinUser.h"

void MainDialogTest::SetUp() {
  auto backend = std::make_unique<platform::HeadlessBackend>();
  // Taken before the move, which leaves the unique_ptr empty. The platform owns the backend from
  // then on, so this pointer is good only until UninstallBackend.
  m_backend = backend.get();
  platform::InstallBackend(std::move(backend));
  // A folder of its own: create_directory fails on a name another run took.
  std::random_device random;
  // Stops at the first folder it really created; an empty path means none yet.
  for (int attempt = 0; attempt < 100 && m_scratch.empty(); ++attempt) {
    const auto candidate = std::filesystem::temp_directory_path() / ("tamblo-ui-" + std::to_string(random()));
    if (std::filesystem::create_directory(candidate)) m_scratch = candidate;
  }
  ASSERT_FALSE(m_scratch.empty());
}

void MainDialogTest::TearDown() {
  // These checks ask the backend, so they have to come before it is uninstalled.
  EXPECT_TRUE(platform::TopLevelWindows().empty());
  EXPECT_EQ(m_backend->NativeWindowsAlive(), 0);
  // A step left over means that the dialogs ended sooner than the script expected.
  EXPECT_EQ(m_backend->PendingSteps(), 0u);
  EXPECT_FALSE(m_backend->ScriptRanOut());
  EXPECT_EQ(theApp.m_pMainWnd, nullptr);
  platform::UninstallBackend();
  std::error_code ignored;
  // The overload with an error code does not throw, so a file that cannot be removed does not fail
  // the test.
  std::filesystem::remove_all(m_scratch, ignored);
}

INT_PTR MainDialogTest::RunMainDialog(const std::function<void(CRarDialog&)>& setUp) {
  CRarDialog dlg;
  // Calling an empty std::function would throw, and the default argument is one.
  if (setUp) setUp(dlg);
  // The global now points at a local object; TearDown expects it to be null again.
  theApp.m_pMainWnd = &dlg;
  return dlg.DoModal();
}

HWND MainDialogTest::Main() { return platform::FindTopLevel("Tamblo Demo"); }
HWND MainDialogTest::List() { return GetDlgItem(Main(), IDC_ENTRY_LIST); }
void MainDialogTest::Click(int controlId) { platform::PostButtonClick(GetDlgItem(Main(), controlId)); }
void MainDialogTest::PressEscape() { platform::PostDialogKey(Main(), VK_ESCAPE); }

RowList MainDialogTest::Rows() {
  RowList rows;
  HWND list = List();
  if (!list) return rows;
  const platform::ListViewStore& store = *list->list;
  for (int i = 0; i < store.RowCount(); ++i)
    rows.push_back({std::string(store.Cell(i, 0)), std::string(store.Cell(i, 1)), std::string(store.Cell(i, 2))});
  return rows;
}

std::filesystem::path MainDialogTest::NewFolder(const std::string& name) {
  const std::filesystem::path folder = m_scratch / name;
  // An existing folder is accepted with its contents, so a loop needs a new name for each round.
  std::filesystem::create_directories(folder);
  return folder;
}

std::vector<rarwriter::Entry> MainDialogTest::Files(const std::vector<std::pair<std::string, std::string>>& files) {
  std::vector<rarwriter::Entry> entries;
  for (const auto& [name, contents] : files) entries.push_back(rarwriter::Entry::File(name, contents));
  return entries;
}

std::string MainDialogTest::WriteArchive(const std::string& name, const std::vector<rarwriter::Entry>& entries,
                                         const rarwriter::ArchiveOptions& options) {
  const std::string path = (m_scratch / name).string();
  std::string error;
  // An ASSERT would not compile here, as it returns without a value. For a volume set the returned
  // path is only the base name, not a file on disk.
  EXPECT_TRUE(rarwriter::WriteArchive(path, options, entries, &error)) << error;
  return path;
}

std::vector<std::string> MainDialogTest::MessagesOf(const std::string& archive,
                                                    const std::optional<std::string>& folder,
                                                    const std::vector<platform::HeadlessBackend::Step>& duringExtract) {
  // Boxes pile up over a test, so this mark lets several calls each return just their own.
  const size_t before = m_backend->MessageBoxes().size();
  m_backend->AnswerOpenFile(archive);
  Then([] { Click(IDC_LOAD); });
  if (folder) {
    m_backend->AnswerFolder(*folder);
    Then([] { Click(IDC_EXTRACT); });
    // These must lie between the click on Extract All and the Escape, as steps run in the order
    // queued.
    for (const platform::HeadlessBackend::Step& step : duringExtract) Then(step);
  }
  Then([] { PressEscape(); });
  RunMainDialog();
  std::vector<std::string> texts;
  for (size_t i = before; i < m_backend->MessageBoxes().size(); ++i) {
    const platform::MessageBoxRequest& box = m_backend->MessageBoxes()[i];
    EXPECT_EQ(box.caption, "Tamblo");
    EXPECT_EQ(box.type, MB_ICONWARNING | MB_OK);
    EXPECT_NE(box.owner, nullptr);
    texts.push_back(box.text);
  }
  return texts;
}

std::vector<std::string> MainDialogTest::Tree(const std::filesystem::path& folder) {
  std::vector<std::string> tree;
  for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
    // The generic form has forward slashes on every platform, so expected trees can be written
    // once.
    const std::string relative = std::filesystem::relative(item.path(), folder).generic_string();
    if (item.is_directory()) {
      tree.push_back(relative + "/");
      continue;
    }
    std::ifstream in(item.path(), std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    tree.push_back(relative + "=" + contents.str());
  }
  // Directory iteration has no set order; sorting makes the result comparable.
  std::sort(tree.begin(), tree.end());
  return tree;
}
