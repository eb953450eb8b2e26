// What the user reads when Load or Extract All fails, through the real
// module: one table of situations, each with the first paragraph of the
// message it shows (the wrapper's error text follows only where it tells
// more), and one of the reasons an entry is refused, on each platform.
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <string>

#include "MainDialogTest.h"
#include "WinUser.h"

namespace {

using FailureMessages = MainDialogTest;
using rarwriter::ArchiveOptions;
using rarwriter::Entry;

// Without a blank line find gives npos, and substr then returns the whole text.
std::string Headline(const std::string& text) { return text.substr(0, text.find("\n\n")); }
// Returns the last paragraph, or nothing when there is only one. For "A\n\nB\n\nC" Headline gives
// "A" and this gives "C"; neither sees "B", so a row does not check a middle paragraph.
std::string Detail(const std::string& text) {
  const size_t split = text.find("\n\n");
  return split == std::string::npos ? std::string() : text.substr(text.rfind("\n\n") + 2);
}

// One row of the table. An empty detail demands a message of a single paragraph; a null question
// or loadNote means that no such window may come up.
struct Situation {
  const char* what;
  // Makes the archive (and the folder, for Extract All) and returns them.
  std::function<std::pair<std::string, std::optional<std::string>>()> make;
  const char* headline;
  const char* detail;
  const char* question = nullptr;  // the caption of the question answered with Cancel/Stop on the way
  const char* loadNote = nullptr;  // what Load said first, when it says something
};

TEST_F(FailureMessages, EachSituationSaysWhichArchiveAndWhatWentWrong) {
  // The make functions run one at a time in the loop below, but all write into the same scratch
  // folder, so each row needs file names of its own.
  const std::vector<Situation> situations = {
      {"a text file named .rar",
       [this] {
         const std::string path = (m_scratch / "notes.rar").string();
         // The temporary stream is closed at the end of this statement, so the text is on disk
         // before the path is returned.
         std::ofstream(path) << "just some text, no archive here\n";
         // No folder means that MessagesOf only loads the archive and never clicks Extract All.
         return std::make_pair(path, std::optional<std::string>());
       },
       "Could not open \"notes.rar\": not a RAR archive.", ""},
      {"an archive of RAR 1.3 or 1.4",
       [this] {
         const std::string path = (m_scratch / "dos.rar").string();
         // The length is given because the bytes end in zeros: built from the bare literal, the
         // string would stop at the first zero and hold 5 bytes instead of 7.
         std::ofstream(path, std::ios::binary) << std::string("RE~^\x07\x00\x00", 7);
         return std::make_pair(path, std::optional<std::string>());
       },
       "Could not open \"dos.rar\": made by a RAR version older than 1.5, not supported.", ""},
      {"a file that is not there",
       [this] {
         // Nothing is written at this path; the file's absence is the situation.
         return std::make_pair((m_scratch / "gone.rar").string(), std::optional<std::string>());
       },
       "Could not open \"gone.rar\": the file cannot be read.", ""},
      {"an entry whose data does not match its checksum",
       [this] {
         Entry bad = Entry::File("b.txt", "bravo");
         bad.forced.badDataCrc = true;
         const std::string path = WriteArchive("crc.rar", {Entry::File("a.txt", "alpha"), bad});
         return std::make_pair(path, std::optional<std::string>(NewFolder("out-crc").string()));
       },
       "Could not extract \"crc.rar\": entry b.txt is damaged.", "", "Damaged Entry"},
      {"a volume set whose second volume is gone",
       [this] {
         ArchiveOptions options;
         // At 600 bytes a volume, the 2000 stored bytes need at least four volumes, so the entry
         // must run through the second one.
         options.volumeSize = 600;
         const std::string path = WriteArchive("set.rar", {Entry::File("big.txt", std::string(2000, 'x'))}, options);
         // The entry begins in the first volume, so Load still lists it and notes the gap. Extract
         // All then meets the same gap, which is why this row expects two messages.
         std::filesystem::remove(m_scratch / "set.part2.rar");
         // The set is loaded by its first volume, as the writer puts a part number into the name
         // it was given.
         return std::make_pair((m_scratch / "set.part1.rar").string(),
                               std::optional<std::string>(NewFolder("out-set").string()));
       },
       "Extracted \"set.part1.rar\" except 1 entry lying partly in missing volumes.",
       "Missing volume: set.part2.rar.", nullptr,
       "A volume of \"set.part1.rar\" is missing: set.part2.rar. The entries from there on are not listed."},
      {"a destination that is a file, not a folder",
       [this] {
         const std::string path = WriteArchive("fine.rar", {Entry::File("a.txt", "alpha")});
         // A plain file stands where the folder should be, so nothing can be created below it. The
         // end of the expected message is the system's own error text on POSIX.
         const std::string file = (m_scratch / "a-file").string();
         std::ofstream(file) << "x";
         return std::make_pair(path, std::optional<std::string>(file));
       },
       "Could not extract \"fine.rar\": the folder cannot be written: Not a directory.", ""},
  };
  for (const Situation& situation : situations) {
    SCOPED_TRACE(situation.what);
    const auto [archive, folder] = situation.make();
    std::vector<platform::HeadlessBackend::Step> answers;
    // The step looks the window up only when it runs, as it does not exist yet here. Rows without
    // a question must queue no step, or it would run against the wrong window or be left over,
    // which TearDown reports.
    if (const char* caption = situation.question)
      answers.push_back([caption] { platform::PostButtonClick(GetDlgItem(platform::FindTopLevel(caption), IDCANCEL)); });
    const std::vector<std::string> texts = MessagesOf(archive, folder, answers);
    // This comes before front() and back(), which need at least one text. Load's note, when there
    // is one, precedes the message of Extract All.
    ASSERT_EQ(texts.size(), situation.loadNote ? 2u : 1u);
    if (situation.loadNote) {
      EXPECT_EQ(texts.front(), situation.loadNote);
    }
    // The last message is compared in two parts, while Load's note above is compared whole.
    EXPECT_EQ(Headline(texts.back()), situation.headline);
    EXPECT_EQ(Detail(texts.back()), situation.detail);
  }
}

TEST_F(FailureMessages, SuccessShowsNothing) {
  // The archive has no entry for the folder d, so its presence in the tree shows that extraction
  // creates missing parents.
  const std::string path = WriteArchive("ok.rar", Files({{"a.txt", "alpha"}, {"d/b.txt", "beta"}}));
  const std::filesystem::path out = NewFolder("out");
  EXPECT_TRUE(MessagesOf(path, out.string()).empty());
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=alpha", "d/", "d/b.txt=beta"}));
}

TEST_F(FailureMessages, ExtractAllWithNothingLoadedSaysSoBeforeAskingForAFolder) {
  // The answer is queued although no question is expected: a wrongly asked one would then be
  // answered and recorded, and fail the check on FolderRequests instead of going unanswered.
  Backend().AnswerFolder(NewFolder("out").string());
  Then([] { Click(IDC_EXTRACT); });
  Then([] { PressEscape(); });
  RunMainDialog();
  EXPECT_TRUE(Backend().FolderRequests().empty());
  ASSERT_EQ(Backend().MessageBoxes().size(), 1u);
  EXPECT_EQ(Backend().MessageBoxes()[0].text, "No archive is loaded: load one first.");
}

// A listing that stops on a cut-off or damaged header keeps the rows read
// before and says where it stopped.
TEST_F(FailureMessages, ACutOffOrDamagedArchiveListsTheEntriesBeforeAndSaysWhere) {
  // The last entry is long so that cutting 500 bytes off the end still falls within its 1000 bytes
  // of data, leaving its header whole.
  const std::vector<Entry> three = {Entry::File("a.txt", "alpha"), Entry::File("b.txt", "bravo"),
                                    Entry::File("c.txt", std::string(1000, 'c'))};
  // Reading and writing are both binary, so that no newline translation alters bytes the test did
  // not mean to touch.
  const auto bytesOf = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  const auto rewrite = [](const std::string& path, const std::string& bytes) {
    // Truncation matters for the shortened copies: the old tail must not stay behind them.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  };
  // Each case takes the same good archive and spoils it its own way. The second one finds "alpha"
  // and keeps two bytes of it, so the file ends after "al", within the first entry's data.
  const struct {
    const char* what;
    const char* name;
    std::function<std::string(std::string)> spoil;
    // Expected rows from top to bottom. The list shows later entries first, so b.txt stands above
    // a.txt.
    RowList rows;
    const char* note;
  } cases[] = {
      {"cut inside the last entry's data", "cut.rar",
       [](std::string bytes) { return bytes.substr(0, bytes.size() - 500); },
       {{"b.txt", "5", "5"}, {"a.txt", "5", "5"}},
       "\"cut.rar\" ends early, after entry 2 (b.txt): the entries up to there are listed."},
      {"cut inside the first entry's data", "first.rar",
       [](std::string bytes) { return bytes.substr(0, bytes.find("alpha") + 2); }, {},
       "\"first.rar\" ends early, before its first entry: nothing could be listed."},
      {"the last entry's header damaged", "bad.rar",
       [](std::string bytes) {
         // Turns the "c" of the name in the header into "C" (0x63 ^ 0x20 = 0x43). The length stays
         // the same and the name is still readable, so only the header's checksum shows the
         // change.
         bytes[bytes.find("c.txt")] ^= 0x20;
         return bytes;
       },
       {{"b.txt", "5", "5"}, {"a.txt", "5", "5"}},
       "\"bad.rar\" is damaged after entry 2 (b.txt): the entries up to there are listed."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = WriteArchive(c.name, three);
    rewrite(path, c.spoil(bytesOf(path)));
    Backend().AnswerOpenFile(path);
    RowList rows;
    Then([] { Click(IDC_LOAD); });
    Then([&] {
      // The rows have to be read in a step, while the window is open: once RunMainDialog returns,
      // Rows() finds no list and gives nothing.
      rows = Rows();
      PressEscape();
    });
    const size_t before = Backend().MessageBoxes().size();
    RunMainDialog();
    EXPECT_EQ(rows, c.rows);
    ASSERT_EQ(Backend().MessageBoxes().size(), before + 1);
    EXPECT_EQ(Backend().MessageBoxes().back().text, c.note);
  }
}

// Each kind of refusal with its own reason, as the platform's module
// refuses it; an empty line means the entry extracts there.
TEST_F(FailureMessages, EachRefusedEntrySaysWhyOnEachPlatform) {
#ifdef _WIN32
  constexpr bool kWindows = true;
#else
  constexpr bool kWindows = false;
#endif
  // Both platforms' expectations stand side by side in each row, and the loop picks the one for
  // the platform it was built for.
  const struct {
    const char* what;
    std::vector<Entry> entries;
    const char* onLinux;
    const char* onWindows;
  } rows[] = {
      {"a name that climbs out", {Entry::File("../climb.txt", "up")},
       "../climb.txt: its name leads outside the folder", "../climb.txt: its name leads outside the folder"},
      {"a name with a control character", {Entry::File("bell\a.txt", "ding")},
       "bell\a.txt: its name is empty or holds control characters",
       "bell\a.txt: its name is empty or holds control characters"},
      {"a symbolic link out of the folder", {Entry::Symlink("up", "../../elsewhere")},
       "up: a link that points outside the folder", "up: a link that points outside the folder"},
      {"a hard link out of the folder", {Entry::HardLink("hard", "../t.txt")},
       "hard: a link that points outside the folder", "hard: a link that points outside the folder"},
      {"a copy of a file not extracted", {Entry::FileCopy("copy", "never.txt", "x")},
       "copy: a copy of a file that was not extracted", "copy: a copy of a file that was not extracted"},
      // Windows makes the link only for an elevated process, and then the
      // file goes into a plain folder of that name.
      {"a file behind a link the archive made", {Entry::Directory("sub"), Entry::Symlink("d", "sub"),
                                                 Entry::File("d/x.txt", "x")},
       "d/x.txt: a link on disk stands in its way",
       "d: a symbolic link, which Windows makes only for an administrator or in developer mode"},
      {"a device name", {Entry::File("aux.txt", "x")}, "",
       "aux.txt: a name Windows reserves or does not allow (such as CON, AUX or COM1)"},
      {"a name ending in a dot", {Entry::File("d/ends.", "x")}, "",
       "d/ends.: a name Windows reserves or does not allow (such as CON, AUX or COM1)"},
  };
  int n = 0;
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    const std::string name = "row" + std::to_string(++n) + ".rar";
    // A harmless entry goes first in each archive, so that a refusal can be told apart from an
    // extraction that failed altogether.
    std::vector<Entry> entries = {Entry::File("t.txt", "t")};
    entries.insert(entries.end(), row.entries.begin(), row.entries.end());
    const std::filesystem::path out = NewFolder("out" + std::to_string(n));
    const std::vector<std::string> texts = MessagesOf(WriteArchive(name, entries), out.string());
    const std::string line = kWindows ? row.onWindows : row.onLinux;
    // Here the entry is allowed on this platform: there must be no message, and the checks below
    // would not fit.
    if (line.empty()) {
      EXPECT_TRUE(texts.empty());
      continue;
    }
    ASSERT_EQ(texts.size(), 1u);
    // Each refusing row yields one refusal, even with several entries. On Linux the folder "sub"
    // and the link "d" are made, and only d/x.txt is refused.
    EXPECT_EQ(texts[0], "Extracted \"" + name + "\" except 1 entry refused as unsafe.\n\n" + line);
    EXPECT_TRUE(std::filesystem::exists(out / "t.txt"));
  }
}

TEST_F(FailureMessages, UnsafeEntriesAreSkippedTheRestExtractedAndTheFirstFewNamed) {
  std::vector<Entry> entries = {Entry::File("a.txt", "alpha"), Entry::Symlink("escape", "../../outside"),
                                Entry::File("../climb.txt", "up"), Entry::File("b.txt", "bravo")};
  // With "escape" and "../climb.txt" these four make six refusals. The message names the first
  // five in archive order and counts the rest: 6 - 5 = 1.
  for (int i = 0; i < 4; ++i) entries.push_back(Entry::Symlink("far" + std::to_string(i), "/etc/passwd"));
  // A good entry after the last bad one shows that extraction runs to the end.
  entries.push_back(Entry::File("d/c.txt", "charlie"));
  const std::string path = WriteArchive("unsafe.rar", entries);
  const std::filesystem::path out = NewFolder("out");
  const std::vector<std::string> texts = MessagesOf(path, out.string());
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=alpha", "b.txt=bravo", "d/", "d/c.txt=charlie"}));
  // From "out", which lies directly in the scratch folder, "../climb.txt" would land here, where
  // Tree(out) does not look.
  EXPECT_FALSE(std::filesystem::exists(m_scratch / "climb.txt"));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0],
            "Extracted \"unsafe.rar\" except 6 entries refused as unsafe.\n\n"
            "escape: a link that points outside the folder\n"
            "../climb.txt: its name leads outside the folder\n"
            "far0: a link that points outside the folder\n"
            "far1: a link that points outside the folder\n"
            "far2: a link that points outside the folder\n"
            "and 1 more");
}

}  // namespace
