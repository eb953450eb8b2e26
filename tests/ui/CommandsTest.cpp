// "Load RAR" and "Extract All" end to end on the headless backend, with
// archives made by the project's writer (and one made by a real archiver),
// through the real RAR module beside the test.
#include <cstdio>
#include <fstream>
#include <string>

#include "AfxWinMain.h"
#include "CRarArchive.h"
#include "DropFiles.h"
#include "Fixtures.h"
#include "MainDialogTest.h"

namespace {

using Commands = MainDialogTest;

// 5368709120 bytes, more than the 4294967296 that 32 bits can count.
constexpr uint64_t kFiveGiB = 5ull << 30;

// The steps given to Then are queued before RunMainDialog and run one after another inside it.
// Each click is therefore checked in the step that follows it, and the last step presses Escape so
// that RunMainDialog returns.
TEST_F(Commands, RowsShowTheArchiveLastEntryFirstWithBothSizes) {
  const std::string abc = WriteArchive("abc.rar", Files({{"a.txt", "a"}, {"b.txt", "bb"}, {"c.txt", "ccc"}}));
  Backend().AnswerOpenFile(abc);
  HWND main = nullptr;
  Then([&] {
    // Kept for the owner check after the dialog has closed, where only the handle's value is
    // compared.
    main = Main();
    Click(IDC_LOAD);
  });
  Then([] {
    EXPECT_EQ(Rows(), (RowList{{"c.txt", "3", "3"}, {"b.txt", "2", "2"}, {"a.txt", "1", "1"}}));
    PressEscape();
  });
  RunMainDialog();
  ASSERT_EQ(Backend().OpenFileRequests().size(), 1u);
  EXPECT_EQ(Backend().OpenFileRequests()[0].owner, main);  // no parent given: the main window
}

TEST_F(Commands, EntryAbove4GiBShowsItsFullSizeInDecimal) {
#ifdef _WIN32
  // Under Wine the 5 GiB of the archive are written out in full (no sparse
  // files), which takes minutes; the Linux build covers the same code.
  GTEST_SKIP() << "writing a 5 GiB archive under Wine takes minutes";
#endif
  // The extra 7 makes a cut to 32 bits easy to recognise: 5368709127 would turn into 1073741831.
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

// Queued answers are used up in order, one for each click on Load: two rows, then one, then none.
// An empty archive counts as a successful load and clears the list, unlike a failed one, which
// leaves the rows alone.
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
  // Opened directly, without the dialog, to compare the rows with the names the archive class
  // itself gives. Rows run backwards, so with two entries row 0 is entry 1 and row 1 is entry 0.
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
    ASSERT_EQ(rows.size(), 5u);
    // Archive order reversed, with directories and the link listed as rows of their own. The size
    // check above keeps the loop inside these five names.
    const char* names[] = {"testemptydir", "testdir", "testdir/test.txt", "testlink", "test.txt"};
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].name, names[i]);
    EXPECT_EQ(rows[4], (Row{"test.txt", "20", "20"}));
    PressEscape();
  });
  RunMainDialog();
}

// Four loads in a row: one that succeeds, a cancelled chooser, a file that is no archive and a
// path that does not exist. The rows of the first must still be there after each of the other
// three, and the four recorded requests show that every click reached the chooser.
TEST_F(Commands, CancelledOrFailedLoadKeepsTheRows) {
  const std::string notRar = (m_scratch / "plain.rar").string();
  std::ofstream(notRar) << "not an archive";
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

// The rows and the archive behind them must stay together. If a failed Load dropped or replaced
// the open archive while leaving its rows, Extract All would work on something other than what the
// list shows.
TEST_F(Commands, AfterAFailedLoadExtractAllExtractsTheArchiveWhoseRowsAreShown) {
  const std::string notRar = (m_scratch / "plain.rar").string();
  std::ofstream(notRar) << "not an archive";
  const std::filesystem::path out = NewFolder("out");
  Backend().AnswerOpenFile(WriteArchive("kept.rar", Files({{"kept.txt", "k"}})));
  Backend().AnswerOpenFile(notRar);
  Backend().AnswerFolder(out.string());
  Then([] { Click(IDC_LOAD); });
  Then([] { Click(IDC_LOAD); });
  Then([] {
    EXPECT_EQ(Rows(), (RowList{{"kept.txt", "1", "1"}}));
    Click(IDC_EXTRACT);
  });
  Then([] { PressEscape(); });
  RunMainDialog();
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"kept.txt=k"}));
  ASSERT_EQ(Backend().MessageBoxes().size(), 1u);  // the failed Load's, naming the file that failed
  // Searching backwards from position 0 can match only at the very start, so this is a prefix
  // check and the rest of the message is left open.
  EXPECT_EQ(Backend().MessageBoxes()[0].text.rfind("Could not open \"plain.rar\": not a RAR archive.", 0), 0u);
}

TEST_F(Commands, TheChoosersStartWhereTheUserLastLoadedAndExtracted) {
  const std::filesystem::path elsewhere = NewFolder("elsewhere");
  const std::string notRar = (elsewhere / "plain.rar").string();
  std::ofstream(notRar) << "not an archive";
  const std::filesystem::path out = NewFolder("out");
  const std::string kept = WriteArchive("kept.rar", Files({{"kept.txt", "k"}}));
  Backend().AnswerOpenFile(kept);
  Backend().AnswerOpenFile(notRar);  // a failed Load does not move the next chooser
  Backend().CancelOpenFile();
  Backend().AnswerFolder(out.string());
  Backend().CancelFolder();
  // These three clicks meet the good archive, the file that is no archive and the cancelled
  // chooser, in that order. Each request records the folder its chooser started in, so the effect
  // of one answer shows in the request after it.
  for (int i = 0; i < 3; ++i) Then([] { Click(IDC_LOAD); });
  Then([] { Click(IDC_EXTRACT); });
  Then([] { Click(IDC_EXTRACT); });
  Then([] { PressEscape(); });
  RunMainDialog();
  const auto& opened = Backend().OpenFileRequests();
  ASSERT_EQ(opened.size(), 3u);
  EXPECT_EQ(opened[0].initialFolder, "");  // nothing kept yet: the backend's usual place
  // Only the file name is cut off, so the separator at the end stays: a path ending in /kept.rar
  // leaves a folder ending in a slash. The remembered folder is expected in that form.
  const std::string keptFolder = kept.substr(0, kept.size() - std::string("kept.rar").size());
  EXPECT_EQ(opened[1].initialFolder, keptFolder);
  EXPECT_EQ(opened[2].initialFolder, keptFolder);
  const auto& folders = Backend().FolderRequests();
  ASSERT_EQ(folders.size(), 2u);
  // Where the first folder chooser starts is left open, except that it cannot yet be the folder
  // picked in it.
  EXPECT_NE(folders[0].initialFolder, out.string());
  EXPECT_EQ(folders[1].initialFolder, out.string());
  // Kept in the user's settings, for the next run.
  EXPECT_EQ(theApp.GetProfileString("Folders", "LastArchiveFolder"), CString(keptFolder));
  EXPECT_EQ(theApp.GetProfileString("Folders", "LastDestination"), CString(out.string()));
}

// Goes through AfxWinMain rather than RunMainDialog so that the archive comes from the program's
// arguments. The first step finds its rows already there without any click.
TEST_F(Commands, AnArchiveGivenAtStartOrDroppedOnTheWindowLoadsAsLoadRarWould) {
  const std::string given = WriteArchive("given.rar", Files({{"given.txt", "g"}}));
  const std::string dropped = WriteArchive("dropped.rar", Files({{"one.txt", "1"}, {"two.txt", "22"}}));
  const std::string notRar = (m_scratch / "plain.rar").string();
  std::ofstream(notRar) << "not an archive";
  const std::filesystem::path out = NewFolder("out");
  Backend().AnswerFolder(out.string());
  Then([&] {
    EXPECT_EQ(Rows(), (RowList{{"given.txt", "1", "1"}}));
    // given.rar is loaded already and is dropped second here. If the last file counted, the rows
    // would not change and the next step would notice.
    platform::PostDropFiles(Main(), {dropped, given});  // the first file dropped counts
  });
  Then([&] {
    EXPECT_EQ(Rows(), (RowList{{"two.txt", "2", "2"}, {"one.txt", "1", "1"}}));
    platform::PostDropFiles(Main(), {notRar});
  });
  // The failed drop leaves dropped.rar loaded, and that is the archive this click extracts.
  Then([] {
    EXPECT_EQ(Rows().size(), 2u);
    Click(IDC_EXTRACT);
  });
  Then([] { PressEscape(); });
  // argv takes pointers to writable characters, so the arguments live in local strings that
  // outlast the call. The array ends with a null pointer that the count of 2 leaves out.
  std::string program = "tamblo";
  std::string argument = given;
  char* argv[] = {program.data(), argument.data(), nullptr};
  EXPECT_EQ(AfxWinMain(2, argv), 0);
  // Neither the start argument nor a drop may bring up the file chooser.
  EXPECT_TRUE(Backend().OpenFileRequests().empty());
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"one.txt=1", "two.txt=22"}));
  // A failure shows as Load RAR's would.
  ASSERT_EQ(Backend().MessageBoxes().size(), 1u);
  EXPECT_EQ(Backend().MessageBoxes()[0].text.rfind("Could not open \"plain.rar\": not a RAR archive.", 0), 0u);
}

TEST_F(Commands, ADropOnAWindowThatTakesNoInputNowIsIgnored) {
  const std::string dropped = WriteArchive("dropped.rar", Files({{"one.txt", "1"}}));
  Then([&] {
    // Disabled before the drop is posted, so the drop arrives at a window that takes no input. The
    // next step enables it again before pressing Escape.
    EnableWindow(Main(), FALSE);
    platform::PostDropFiles(Main(), {dropped});
  });
  Then([] {
    EXPECT_TRUE(Rows().empty());
    EnableWindow(Main(), TRUE);
    PressEscape();
  });
  RunMainDialog();
  // The drop is ignored silently: no rows and no message either.
  EXPECT_TRUE(Backend().MessageBoxes().empty());
}

// The file name of volume `index` (0: the first) in the writer's naming, two digits.
std::string VolumeName(const std::string& base, rarwriter::VolumeNaming naming, int index) {
  char number[16];
  // This naming numbers from 1, so index 0 is part01 and index 2 is part03.
  if (naming == rarwriter::VolumeNaming::Parts) {
    std::snprintf(number, sizeof number, "%02d", index + 1);
    return base + ".part" + number + ".rar";
  }
  // In the old naming the first volume has the plain .rar name and the numbers start at the
  // second: index 1 is r00, index 2 is r01.
  if (index == 0) return base + ".rar";
  std::snprintf(number, sizeof number, "%02d", index - 1);
  return base + ".r" + number;
}

// A set of three volumes or more, each entry split across two of them.
std::vector<rarwriter::Entry> SetEntries() {
  // 9000 bytes in volumes of 2500 need at least four volumes. The cuts fall near 2500, 5000 and
  // 7500, or somewhat earlier once headers take their share, which is inside a.txt, b.txt and
  // c.txt in turn.
  return {rarwriter::Entry::File("a.txt", std::string(3000, 'a')),
          rarwriter::Entry::File("b.txt", std::string(3000, 'b')),
          rarwriter::Entry::File("c.txt", std::string(3000, 'c'))};
}

TEST_F(Commands, AMiddleVolumeOpensTheWholeSetFromItsFirst) {
  const struct {
    const char* what;
    rarwriter::Format format;
    rarwriter::VolumeNaming naming;
  } cases[] = {
      {"RAR5, name.partN.rar", rarwriter::Format::Rar5, rarwriter::VolumeNaming::Parts},
      {"RAR4, name.partN.rar", rarwriter::Format::Rar4, rarwriter::VolumeNaming::Parts},
      {"RAR4, name.rar name.r00", rarwriter::Format::Rar4, rarwriter::VolumeNaming::Old},
  };
  // Sizes of whole entries: for an entry split over two volumes the packed size has to be the sum
  // of its parts, not the share of one volume.
  const RowList whole{{"c.txt", "3000", "3000"}, {"b.txt", "3000", "3000"}, {"a.txt", "3000", "3000"}};
  int n = 0;
  for (const auto& c : cases) {
    rarwriter::ArchiveOptions options;
    options.format = c.format;
    options.naming = c.naming;
    // Must agree with the two digits VolumeName prints, or the names looked up below would not
    // exist.
    options.partDigits = 2;
    options.volumeSize = 2500;
    // All cases write into the same scratch folder, so each gets its own base name and volumes of
    // different sets cannot mix.
    const std::string base = "set" + std::to_string(++n);
    // Only the first volume's name is passed in; the writer names the others.
    WriteArchive(VolumeName(base, c.naming, 0), SetEntries(), options);
    const std::string middle = (m_scratch / VolumeName(base, c.naming, 2)).string();
    // A fourth volume proves that the third, which is the one loaded, is not the last of the set.
    ASSERT_TRUE(std::filesystem::exists(m_scratch / VolumeName(base, c.naming, 3))) << c.what;
    const std::filesystem::path out = NewFolder("out" + std::to_string(n));
    Backend().AnswerOpenFile(middle);
    Backend().AnswerFolder(out.string());
    Then([] { Click(IDC_LOAD); });
    Then([&] {
      EXPECT_EQ(Rows(), whole) << c.what;
      Click(IDC_EXTRACT);
    });
    Then([] { PressEscape(); });
    // The dialog runs once per case and uses up the two answers and three steps queued just above,
    // so nothing carries over to the next case.
    RunMainDialog();
    EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=" + std::string(3000, 'a'), "b.txt=" + std::string(3000, 'b'),
                                                   "c.txt=" + std::string(3000, 'c')}))
        << c.what;
    EXPECT_TRUE(Backend().MessageBoxes().empty()) << c.what;
  }
}

// part1: most of a.txt; part2: its end, b.txt, c.txt whole and the start
// of d.txt; part3: the rest of d.txt. Alone, part2 lists all it holds and
// extracts what lies whole inside it.
TEST_F(Commands, ALaterVolumeAloneListsItsEntriesAndExtractsTheWholeOnes) {
  rarwriter::ArchiveOptions options;
  // 3000 + 5 + 7 + 3000 bytes is 6012, too much for two volumes of 2500 and little enough for
  // three. The two checks below confirm this before the outer volumes are removed.
  options.volumeSize = 2500;
  WriteArchive("lone.part1.rar",
               {rarwriter::Entry::File("a.txt", std::string(3000, 'a')), rarwriter::Entry::File("b.txt", "bravo"),
                rarwriter::Entry::File("c.txt", "charlie"), rarwriter::Entry::File("d.txt", std::string(3000, 'd'))},
               options);
  ASSERT_TRUE(std::filesystem::exists(m_scratch / "lone.part3.rar"));
  ASSERT_FALSE(std::filesystem::exists(m_scratch / "lone.part4.rar"));
  std::filesystem::remove(m_scratch / "lone.part1.rar");
  std::filesystem::remove(m_scratch / "lone.part3.rar");
  const std::filesystem::path out = NewFolder("out");
  Backend().AnswerOpenFile((m_scratch / "lone.part2.rar").string());
  Backend().AnswerFolder(out.string());
  Then([] { Click(IDC_LOAD); });
  Then([] {
    RowList names;
    // The sizes are blanked so that only names and order are compared; a.txt and d.txt are only
    // partly present here.
    for (const Row& row : Rows()) names.push_back({row.name, "", ""});
    EXPECT_EQ(names, (RowList{{"d.txt", "", ""}, {"c.txt", "", ""}, {"b.txt", "", ""}, {"a.txt", "", ""}}));
    Click(IDC_EXTRACT);
  });
  Then([] { PressEscape(); });
  RunMainDialog();
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"b.txt=bravo", "c.txt=charlie"}));
  ASSERT_EQ(Backend().MessageBoxes().size(), 2u);
  // Both gaps are reported in one message, the earlier volumes first and the next one after a
  // blank line.
  EXPECT_EQ(Backend().MessageBoxes()[0].text,
            "\"lone.part2.rar\" is a later volume of a set whose earlier volumes are missing: lone.part1.rar. "
            "Only the entries that lie whole inside it can be extracted.\n\n"
            "A volume of \"lone.part2.rar\" is missing: lone.part3.rar. The entries from there on are not listed.");
  // The skipped entries follow archive order, so a.txt comes before d.txt although the list shows
  // them the other way round. b.txt and c.txt are on disk all the same.
  EXPECT_EQ(Backend().MessageBoxes()[1].text,
            "Extracted \"lone.part2.rar\" except 2 entries lying partly in missing volumes.\n\n"
            "a.txt: part of it lies in a missing volume\n"
            "d.txt: part of it lies in a missing volume\n\n"
            "Missing volumes: lone.part1.rar, lone.part3.rar.");
}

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
  // Tree shows a folder as its path with a slash and a file as path=content. The archive has no
  // entry for dir, so extracting dir/b.txt has to create it.
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=alpha", "dir/", "dir/b.txt=beta"}));
  ASSERT_EQ(Backend().FolderRequests().size(), 1u);
  EXPECT_EQ(Backend().FolderRequests()[0].title, "RAR Output Folder");
}

TEST_F(Commands, ExtractAllBeforeAnyLoadWritesNothing) {
  const std::filesystem::path out = NewFolder("out");
  // An answer is ready, so the empty list of folder requests below means that the chooser was
  // never opened, not that it had nothing to return.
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
  EXPECT_TRUE(Backend().FolderRequests().empty());
  ASSERT_EQ(Backend().MessageBoxes().size(), 1u);
  // The message must belong to the main window.
  EXPECT_EQ(Backend().MessageBoxes()[0].owner, owner);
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
  // Anything written to a relative path would now land in out, where the Tree check finds it. The
  // working directory belongs to the whole process, so it is put back as soon as the dialog has
  // closed.
  std::filesystem::current_path(out);
  RunMainDialog();
  std::filesystem::current_path(here);
  EXPECT_TRUE(Tree(out).empty());
  // Both clicks did open the chooser, so the empty folder comes from the answers and not from
  // clicks that had no effect.
  EXPECT_EQ(Backend().FolderRequests().size(), 2u);
}

}  // namespace
