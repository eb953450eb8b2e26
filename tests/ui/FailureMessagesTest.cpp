// What the user reads when Load or Extract All fails, through the real
// module: one table of situations, each with the first paragraph of the
// message it shows (the wrapper's error text follows as the detail).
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

std::string Headline(const std::string& text) { return text.substr(0, text.find("\n\n")); }
std::string Detail(const std::string& text) {
  const size_t split = text.find("\n\n");
  return split == std::string::npos ? std::string() : text.substr(text.rfind("\n\n") + 2);
}

struct Situation {
  const char* what;
  // Makes the archive (and the folder, for Extract All) and returns them.
  std::function<std::pair<std::string, std::optional<std::string>>()> make;
  const char* headline;
  const char* detail;
  const char* question = nullptr;  // the caption of the question answered with Cancel/Stop on the way
};

TEST_F(FailureMessages, EachSituationSaysWhichArchiveAndWhatWentWrong) {
  const std::vector<Situation> situations = {
      {"a text file named .rar",
       [this] {
         const std::string path = (m_scratch / "notes.rar").string();
         std::ofstream(path) << "just some text, no archive here\n";
         return std::make_pair(path, std::optional<std::string>());
       },
       "Could not open \"notes.rar\": not a RAR archive.", "Open Error: Failed to open RAR file"},
      {"an archive of RAR 1.3 or 1.4",
       [this] {
         const std::string path = (m_scratch / "dos.rar").string();
         std::ofstream(path, std::ios::binary) << std::string("RE~^\x07\x00\x00", 7);
         return std::make_pair(path, std::optional<std::string>());
       },
       "Could not open \"dos.rar\": made by a RAR version older than 1.5, not supported.",
       "Open Error: Failed to open RAR file"},
      {"a file that is not there",
       [this] {
         return std::make_pair((m_scratch / "gone.rar").string(), std::optional<std::string>());
       },
       "Could not open \"gone.rar\": the file cannot be read.", "Open Error: Failed to open RAR file"},
      {"an entry whose data does not match its checksum",
       [this] {
         Entry bad = Entry::File("b.txt", "bravo");
         bad.forced.badDataCrc = true;
         const std::string path = WriteArchive("crc.rar", {Entry::File("a.txt", "alpha"), bad});
         return std::make_pair(path, std::optional<std::string>(NewFolder("out-crc").string()));
       },
       "Could not extract \"crc.rar\": entry b.txt is damaged.", "Extract Error: Failed to extract RAR file",
       "Damaged Entry"},
      {"a volume set whose second volume is gone",
       [this] {
         ArchiveOptions options;
         options.volumeSize = 600;
         const std::string path = WriteArchive("set.rar", {Entry::File("big.txt", std::string(2000, 'x'))}, options);
         std::filesystem::remove(m_scratch / "set.part2.rar");
         return std::make_pair((m_scratch / "set.part1.rar").string(),
                               std::optional<std::string>(NewFolder("out-set").string()));
       },
       "Could not extract \"set.part1.rar\": a volume is missing: set.part2.rar.",
       "Extract Error: Failed to extract RAR file"},
      {"a destination that is a file, not a folder",
       [this] {
         const std::string path = WriteArchive("fine.rar", {Entry::File("a.txt", "alpha")});
         const std::string file = (m_scratch / "a-file").string();
         std::ofstream(file) << "x";
         return std::make_pair(path, std::optional<std::string>(file));
       },
       "Could not extract \"fine.rar\": the folder cannot be written: Not a directory.",
       "Extract Error: Failed to extract RAR file"},
  };
  for (const Situation& situation : situations) {
    SCOPED_TRACE(situation.what);
    const auto [archive, folder] = situation.make();
    std::vector<platform::HeadlessBackend::Step> answers;
    if (const char* caption = situation.question)
      answers.push_back([caption] { platform::PostButtonClick(GetDlgItem(platform::FindTopLevel(caption), IDCANCEL)); });
    const std::vector<std::string> texts = MessagesOf(archive, folder, answers);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Headline(texts[0]), situation.headline);
    EXPECT_EQ(Detail(texts[0]), situation.detail);
  }
}

TEST_F(FailureMessages, SuccessShowsNothing) {
  const std::string path = WriteArchive("ok.rar", Files({{"a.txt", "alpha"}, {"d/b.txt", "beta"}}));
  const std::filesystem::path out = NewFolder("out");
  EXPECT_TRUE(MessagesOf(path, out.string()).empty());
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=alpha", "d/", "d/b.txt=beta"}));
}

TEST_F(FailureMessages, ExtractAllWithNothingLoadedSaysSo) {
  Backend().AnswerFolder(NewFolder("out").string());
  Then([] { Click(IDC_EXTRACT); });
  Then([] { PressEscape(); });
  RunMainDialog();
  ASSERT_EQ(Backend().MessageBoxes().size(), 1u);
  EXPECT_EQ(Headline(Backend().MessageBoxes()[0].text), "No archive is loaded: load one first.");
}

TEST_F(FailureMessages, UnsafeEntriesAreSkippedTheRestExtractedAndTheFirstFewNamed) {
  std::vector<Entry> entries = {Entry::File("a.txt", "alpha"), Entry::Symlink("escape", "../../outside"),
                                Entry::File("../climb.txt", "up"), Entry::File("b.txt", "bravo")};
  for (int i = 0; i < 4; ++i) entries.push_back(Entry::Symlink("far" + std::to_string(i), "/etc/passwd"));
  entries.push_back(Entry::File("d/c.txt", "charlie"));
  const std::string path = WriteArchive("unsafe.rar", entries);
  const std::filesystem::path out = NewFolder("out");
  const std::vector<std::string> texts = MessagesOf(path, out.string());
  EXPECT_EQ(Tree(out), (std::vector<std::string>{"a.txt=alpha", "b.txt=bravo", "d/", "d/c.txt=charlie"}));
  EXPECT_FALSE(std::filesystem::exists(m_scratch / "climb.txt"));
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0],
            "Extracted \"unsafe.rar\" except 6 entries refused as unsafe.\n\n"
            "escape: a link that points outside the folder\n"
            "../climb.txt: its name leads outside the folder\n"
            "far0: a link that points outside the folder\n"
            "far1: a link that points outside the folder\n"
            "far2: a link that points outside the folder\n"
            "and 1 more\n\n"
            "Extract Error: 6 unsafe entries were not extracted");
}

}  // namespace
