// The two choosers: what they ask the backend, what a cancel or an answer
// gives the caller, and the item list's path conversion and its limits.
#include <string>

#include "Afx.h"
#include "HeadlessTest.h"

namespace {

using Choosers = HeadlessTest;

// Scripted answers are taken in the order they were queued: the first DoModal gets the path, the
// second the cancel. The backend records its requests in that order too, so request 0 belongs to
// the chosen dialog and request 1 to the cancelled one.
TEST_F(Choosers, FileDialogGivesThePathOrNothing) {
  Backend().AnswerOpenFile("/tmp/some archive.rar");
  Backend().CancelOpenFile();
  CFileDialog chosen(TRUE, nullptr, nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(chosen.DoModal(), IDOK);
  EXPECT_EQ(std::string(chosen.GetPathName()), "/tmp/some archive.rar");
  EXPECT_EQ(std::string(chosen.GetFileName()), "some archive.rar");
  CFileDialog cancelled(TRUE, nullptr, nullptr, 0, nullptr, nullptr);
  // Set after construction and before DoModal, the start folder must still reach the backend's
  // request.
  cancelled.m_ofn.lpstrInitialDir = "/srv/archives";
  EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
  EXPECT_TRUE(cancelled.GetPathName().IsEmpty());
  ASSERT_EQ(Backend().OpenFileRequests().size(), 2u);
  const platform::OpenFileRequest& request = Backend().OpenFileRequests()[0];
  EXPECT_EQ(request.title, "Open");
  // Not the working directory (the program's own folder when a file manager starts it): the backend's usual place.
  EXPECT_EQ(request.initialFolder, "");
  EXPECT_EQ(Backend().OpenFileRequests()[1].initialFolder, "/srv/archives");
  EXPECT_EQ(request.owner, nullptr);
  EXPECT_EQ(request.flags, 0u);
}

// FALSE selects the save form. The empty request list shows that IDCANCEL comes from the dialog
// itself and not from a backend that was asked and cancelled.
TEST_F(Choosers, SaveFormIsNotOfferedAndCancelsWithoutAsking) {
  CFileDialog save(FALSE);
  EXPECT_EQ(save.DoModal(), IDCANCEL);
  EXPECT_TRUE(Backend().OpenFileRequests().empty());
}

TEST_F(Choosers, FolderBrowserReturnsAnItemListOrNull) {
  Backend().AnswerFolder("/tmp/out folder");
  Backend().CancelFolder();
  // Receives the last part of the chosen path, while the full path has to be read out of the
  // returned item list.
  char name[MAX_PATH];
  BROWSEINFO info = {};
  info.lpszTitle = "RAR Output Folder";
  info.pszDisplayName = name;
  UniqueItemIdList item(SHBrowseForFolder(&info));
  ASSERT_NE(item, nullptr);
  EXPECT_STREQ(name, "out folder");
  char path[MAX_PATH];
  EXPECT_TRUE(SHGetPathFromIDList(item.get(), path));
  EXPECT_STREQ(path, "/tmp/out folder");
  EXPECT_EQ(SHBrowseForFolder(&info), nullptr);
  ASSERT_EQ(Backend().FolderRequests().size(), 2u);
  EXPECT_EQ(Backend().FolderRequests()[0].title, "RAR Output Folder");
  // Unlike the file dialog above, a folder request carries a start folder even though BROWSEINFO
  // named none.
  EXPECT_FALSE(Backend().FolderRequests()[0].initialFolder.empty());
}

// With nothing queued, both choosers behave as cancelled, and each adds one to the backend's
// counter: one file dialog and one folder browser make 2.
TEST_F(Choosers, UnscriptedChoosersCountAsCancelled) {
  CFileDialog dialog(TRUE, nullptr, nullptr, 0, nullptr, nullptr);
  BROWSEINFO info = {};
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(SHBrowseForFolder(&info), nullptr);
  EXPECT_EQ(Backend().UnansweredChoosers(), 2);
}

// MAX_PATH is 260 and has to hold the closing zero. A slash and 258 letters are 259 characters,
// which fit exactly; one letter more needs 261 bytes and must fail.
TEST(ItemIdList, PathConversionFailsWithoutAFileSystemPathOrRoom) {
  struct Case {
    std::string stored;
    bool converts;
  } cases[] = {
      {"/tmp/x", true},
      {"", false},                                  // an item outside the file system
      {"/" + std::string(MAX_PATH - 2, 'a'), true},  // 259 characters and the zero fit
      {"/" + std::string(MAX_PATH - 1, 'a'), false},
  };
  for (const Case& c : cases) {
    UniqueItemIdList item(ILCreateFromPath(c.stored.c_str()));
    // The old text makes a failing conversion visible: it has to leave an empty string, not
    // whatever the buffer held before.
    char path[MAX_PATH] = "old";
    EXPECT_EQ(SHGetPathFromIDList(item.get(), path), c.converts ? TRUE : FALSE) << c.stored.size();
    EXPECT_EQ(std::string(path), c.converts ? c.stored : "") << c.stored.size();
  }
  char path[MAX_PATH];
  EXPECT_FALSE(SHGetPathFromIDList(nullptr, path));
}

}  // namespace
