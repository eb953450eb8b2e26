// "Load RAR" and "Extract All" end to end on the headless backend, with
// archives made by the project's writer (and one made by a real archiver),
// through the real RAR module beside the test.
#include <fstream>
#include <string>

#include "CRarArchive.h"
#include "Fixtures.h"
#include "MainDialogTest.h"

namespace {

using Commands = MainDialogTest;

// Above what 32 bits can hold, so a size cut to its low half would show.
constexpr uint64_t kFiveGiB = 5ull << 30;

TEST_F(Commands, RowsShowTheArchiveLastEntryFirstWithBothSizes) {
  const std::string abc = WriteArchive("abc.rar", Files({{"a.txt", "a"}, {"b.txt", "bb"}, {"c.txt", "ccc"}}));
  // Answers are queued before the dialog runs and are used up in order, one for each time the file
  // dialog opens.
  Backend().AnswerOpenFile(abc);
  HWND main = nullptr;
  Then([&] {
    // Kept for the check at the end, when the window is already gone and could no longer be looked
    // up.
    main = Main();
    // Click only posts the button press. The load happens after this step returns, which is why
    // the rows are checked in the next one.
    Click(IDC_LOAD);
  });
  Then([] {
    EXPECT_EQ(Rows(), (RowList{{"c.txt", "3", "3"}, {"b.txt", "2", "2"}, {"a.txt", "1", "1"}}));
    PressEscape();
  });
  // The queued steps run inside this call, so the locals they capture by reference are still
  // alive.
  RunMainDialog();
  ASSERT_EQ(Backend().OpenFileRequests().size(), 1u);
  EXPECT_EQ(Backend().OpenFileRequests()[0].owner, main);  // no parent given: the main window
}

TEST_F(Commands, EntryAbove4GiBShowsItsFullSizeInDecimal) {
  // The 7 makes the low half distinctive: 5368709127 cut to 32 bits would read 1073741831.
  const std::string big = WriteArchive("big.rar", {rarwriter::Entry::Zeros("big.bin", kFiveGiB + 7)});
  Backend().AnswerOpenFile(big);
  Then([] { Click(IDC_LOAD); });
  Then([] {
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].unpacked, "5368709127");
    EXPECT_EQ(Rows()[0].packed, "5368709127");  // stored: packed as large as unpacked
    PressEscape();
  });
  RunMainDialog();
}

// Each step checks the load before it and starts the next. After the second load exactly one row
// may remain; appending would give three.
TEST_F(Commands, SecondArchiveReplacesTheRowsAndAnEmptyOneEmptiesThem) {
  Backend().AnswerOpenFile(WriteArchive("first.rar", Files({{"one", "1"}, {"two", "22"}})));
  Backend().AnswerOpenFile(WriteArchive("second.rar", Files({{"three", "333"}})));
  Backend().AnswerOpenFile(WriteArchive("empty.rar", {}));
  Then([] { Click(IDC_LOAD); });
  Then([] {
    EXPECT_EQ(Rows().size(), 2u);
    Click(IDC_LOAD);
  });
  Then([] {
    EXPECT_EQ(Rows(), (RowList{{"three", "3", "3"}}));
    Click(IDC_LOAD);
  });
  Then([] {
    EXPECT_TRUE(Rows().empty());
    PressEscape();
  });
  RunMainDialog();
}

TEST_F(Commands, NamesKeepTheFolderPartsTheModuleDelivers) {
  const std::string path = WriteArchive(
      "tree.rar", {rarwriter::Entry::Directory("docs"), rarwriter::Entry::File("docs/sub/read me.txt", "x")});
  // Opens the same archive directly through the wrapper, as the measure for the names. Rows run
  // last entry first, so row 0 pairs with entry 1 and row 1 with entry 0.
  CRarArchive reference;
  ASSERT_TRUE(reference.Open(path));
  ASSERT_EQ(reference.GetCount(), 2);
  Backend().AnswerOpenFile(path);
  Then([] { Click(IDC_LOAD); });
  Then([&] {
    ASSERT_EQ(Rows().size(), 2u);
    EXPECT_EQ(Rows()[0].name, "docs/sub/read me.txt");
    EXPECT_EQ(Rows()[0].name, std::string(reference.GetEntry(1).name));
    EXPECT_EQ(Rows()[1].name, std::string(reference.GetEntry(0).name));
    PressEscape();
  });
  RunMainDialog();
}

TEST_F(Commands, ArchiveMadeByARealArchiverListsLastFirst) {
  const std::string path = test_support::FixturePath("test_read_format_rar.rar");
  TAMBLO_REQUIRE_FIXTURE(path);
  Backend().AnswerOpenFile(path);
  Then([] { Click(IDC_LOAD); });
  Then([] {
    const RowList rows = Rows();
    // Also guards the loop below: it is bounded by the rows but indexes the five names.
    ASSERT_EQ(rows.size(), 5u);
    const char* names[] = {"testemptydir", "testdir", "testdir/test.txt", "testlink", "test.txt"};
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].name, names[i]);
    EXPECT_EQ(rows[4], (Row{"test.txt", "20", "20"}));
    PressEscape();
  });
  RunMainDialog();
}

TEST_F(Commands, CancelledOrFailedLoadKeepsTheRows) {
  const std::string notRar = (m_scratch / "plain.rar").string();
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // dialog opens the file.
  std::ofstream(notRar) << "not an archive";
  // Four clicks meet four answers in this order: a good archive, a cancelled dialog, a text file,
  // a missing file. The step after each click checks its outcome, and from the first load on the
  // rows must stay the same.
  Backend().AnswerOpenFile(WriteArchive("kept.rar", Files({{"kept.txt", "k"}})));
  Backend().CancelOpenFile();
  Backend().AnswerOpenFile(notRar);
  Backend().AnswerOpenFile((m_scratch / "missing.rar").string());
  const RowList kept{{"kept.txt", "1", "1"}};
  Then([] { Click(IDC_LOAD); });
  for (int attempt = 0; attempt < 3; ++attempt) {
    Then([&] {
      EXPECT_EQ(Rows(), kept) << attempt;
      Click(IDC_LOAD);
    });
  }
  Then([&] {
    EXPECT_EQ(Rows(), kept);
    PressEscape();
  });
  RunMainDialog();
  EXPECT_EQ(Backend().OpenFileRequests().size(), 4u);
}

// A cancelled dialog must leave the remembered archive alone, not only its rows, or the extraction
// would have nothing to work on. The archive holds no entry for dir itself, so the extraction has
// to create that folder for dir/b.txt.
TEST_F(Commands, ExtractAllAfterACancelledLoadExtractsTheLoadedArchive) {
  const std::filesystem::path out = NewFolder("out");
  Backend().AnswerOpenFile(WriteArchive("pair.rar", Files({{"a.txt", "alpha"}, {"dir/b.txt", "beta"}})));
  Backend().CancelOpenFile();
  Backend().AnswerFolder(out.string());
  Then([] { Click(IDC_LOAD); });
  Then([] { Click(IDC_LOAD); });
  Then([] {
    EXPECT_EQ(Rows().size(), 2u);
    Click(IDC_EXTRACT);
  });
  Then([] { PressEscape(); });
  RunMainDialog();
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=alpha", "dir/", "dir/b.txt=beta"}));
  ASSERT_EQ(Backend().FolderRequests().size(), 1u);
  EXPECT_EQ(Backend().FolderRequests()[0].title, "RAR Output Folder");
}

TEST_F(Commands, ExtractAllBeforeAnyLoadWritesNothing) {
  const std::filesystem::path out = NewFolder("out");
  Backend().AnswerFolder(out.string());
  HWND owner = nullptr;
  Then([&] {
    owner = Main();
    Click(IDC_EXTRACT);
  });
  Then([] {
    EXPECT_TRUE(Rows().empty());
    PressEscape();
  });
  RunMainDialog();
  EXPECT_TRUE(Tree(out).empty());
  // The folder is asked for even though nothing is loaded, so the browser opens once here too.
  ASSERT_EQ(Backend().FolderRequests().size(), 1u);
  EXPECT_EQ(Backend().FolderRequests()[0].owner, owner);
}

TEST_F(Commands, FolderBrowserCancelledOrWithoutAPathExtractsNothing) {
  const std::filesystem::path out = NewFolder("out");
  Backend().AnswerOpenFile(WriteArchive("x.rar", Files({{"x.txt", "x"}})));
  Backend().CancelFolder();
  Backend().AnswerFolder("");  // an item outside the file system
  Then([] { Click(IDC_LOAD); });
  Then([] { Click(IDC_EXTRACT); });
  Then([] { Click(IDC_EXTRACT); });
  Then([] { PressEscape(); });
  // The working directory must stay clean too: a folder with no path must not mean "here".
  const std::filesystem::path here = std::filesystem::current_path();
  // Anything written to a relative path now lands in out, where the Tree check finds it.
  std::filesystem::current_path(out);
  RunMainDialog();
  // The working directory belongs to the whole process. It is put back before TearDown deletes the
  // folder it points to and before other tests run.
  std::filesystem::current_path(here);
  EXPECT_TRUE(Tree(out).empty());
  EXPECT_EQ(Backend().FolderRequests().size(), 2u);
}

}  // namespace
