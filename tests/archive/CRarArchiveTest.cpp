// The archive wrapper against a scripted stand-in module. This one source
// is built once per stand-in variant, each executable in its own folder
// beside its own "unrar.dll" (or none).
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "CRarArchive.h"
#include "Module.h"
#include "StubScript.h"

namespace {

// The tests compare these texts whole, so a change of wording in the wrapper has to be made here
// as well.
constexpr const char* kLoadError = "Load Error: unrar.dll could not be loaded";
constexpr const char* kOpenError = "Open Error: Failed to open RAR file";
constexpr const char* kExtractError = "Extract Error: Failed to extract RAR file";

#ifndef STUB_NO_LIBRARY
// The wrapper and this helper load the same file, so they share the stub's state.
class Stub {
public:
  Stub() {
    const std::string path = std::string(platform::ExecutableFolder()) + "/unrar.dll";
    // The full path matters: dlopen gives back the module already in memory only when both sides
    // name the same file. A bare name could find another one on the search path.
    m_handle = dlopen(path.c_str(), RTLD_NOW);
    if (!m_handle) throw std::runtime_error(dlerror());
    m_configure = reinterpret_cast<StubConfigureFn>(dlsym(m_handle, "StubConfigure"));
    m_calls = reinterpret_cast<StubCallsFn>(dlsym(m_handle, "StubGetCalls"));
  }
  // Gives up this helper's own hold on the module. As long as a Stub lives, the module stays
  // loaded and its recorded calls can be read, even after the wrapper has let go of it.
  ~Stub() { dlclose(m_handle); }
  void Script(const StubScript& script) { m_configure(&script); }
  StubCalls Calls() const {
    StubCalls calls;
    m_calls(&calls);
    return calls;
  }

private:
  void* m_handle = nullptr;
  StubConfigureFn m_configure = nullptr;
  StubCallsFn m_calls = nullptr;
};

// The sizes all differ, so a mixed-up field or row shows in a comparison. The unpacked sizes add
// up to 5 + 11 + 17 = 33, the total in the progress test.
const StubEntry kThree[] = {
    {"a.txt", 3, 5},
    {"dir/b.txt", 7, 11},
    {"c.txt", 13, 17},
};

// N is taken from the array, so the count cannot drift from the entries. The script holds a
// pointer to the array and no copy, so the array must outlive the script's use; a temporary would
// not do.
template <int N>
StubScript ScriptOf(const StubEntry (&entries)[N]) {
  StubScript script;
  script.entries = entries;
  script.entryCount = N;
  return script;
}

StubScript ThreeEntries() { return ScriptOf(kThree); }

// Answers from a list, one per question, and refuses once it runs out.
class ScriptedPasswords final : public PasswordSource {
public:
  explicit ScriptedPasswords(std::vector<std::string> answers) : m_answers(std::move(answers)) {}
  bool GetPassword(const CString& archiveName, unsigned attempt, std::string& password) override {
    // The question is recorded before the answers are looked at, so a refused question counts too:
    // with no answers at all, m_attempts still ends with one element.
    m_names.push_back(archiveName.str());
    m_attempts.push_back(attempt);
    if (m_asked >= m_answers.size()) return false;
    password = m_answers[m_asked++];
    return true;
  }
  std::vector<std::string> m_names;
  std::vector<unsigned> m_attempts;

private:
  std::vector<std::string> m_answers;
  size_t m_asked = 0;
};
#endif

}  // namespace

#ifdef STUB_NO_LIBRARY

TEST(ArchiveWithoutLibrary, EveryOperationFailsAndKeepsTheLoadError) {
  CRarArchive archive;
  // The error is there straight after construction, before any operation is tried, and the failed
  // calls below must not replace it with an open or extract error.
  EXPECT_EQ(archive.GetError(), kLoadError);
  EXPECT_FALSE(archive.Open("anything.rar"));
  EXPECT_FALSE(archive.List("anything.rar"));
  archive.SetDestFolder("/tmp");
  EXPECT_FALSE(archive.Extract());
  EXPECT_EQ(archive.GetError(), kLoadError);
  EXPECT_EQ(archive.GetCount(), 0);
  EXPECT_THROW(archive.GetEntry(0), std::out_of_range);
}

#elif defined(STUB_WITHOUT_READ_HEADER_EX)

TEST(ArchiveWithoutReadHeaderEx, ListFailsWithoutCallingTheModuleAndLeavesNothingLoaded) {
  Stub stub;
  stub.Script(ThreeEntries());
  CRarArchive archive;
  EXPECT_FALSE(archive.Open("x.rar"));
  // No opens means that the missing entry point is noticed before the archive is touched, not at
  // the first header.
  EXPECT_EQ(stub.Calls().opens, 0);
  EXPECT_EQ(archive.GetError(), "Load Error: unrar.dll lacks an entry point");
  EXPECT_EQ(archive.GetFailure().stage, ArchiveFailure::Stage::Load);
  // The archive that failed to list is not the one to extract.
  EXPECT_EQ(archive.GetArchivePath(), "");
  archive.SetDestFolder("/out");
  // The result is left unchecked on purpose of scope: what counts is that the path which failed to
  // list never reaches the module and that no entry is processed.
  archive.Extract();
  EXPECT_STRNE(stub.Calls().lastArcName, "x.rar");
  EXPECT_EQ(stub.Calls().processFile, 0);
}

#elif defined(STUB_WITHOUT_READ_HEADER)

TEST(ArchiveWithoutReadHeader, ExtractFailsWithoutCallingTheModuleButListWorks) {
  Stub stub;
  stub.Script(ThreeEntries());
  CRarArchive archive;
  EXPECT_TRUE(archive.Open("x.rar"));
  EXPECT_EQ(archive.GetCount(), 3);
  // Scripting again also sets the recorded calls back: listing has opened the archive once by now,
  // yet the count of opens expected below is 0.
  stub.Script(ThreeEntries());
  archive.SetDestFolder("/out");
  EXPECT_FALSE(archive.Extract());
  EXPECT_EQ(stub.Calls().opens, 0);
}

#else

// Pins down what the module is handed when listing as well as what comes back: the mode, the path,
// the comment buffers, and a skip for the last entry with an empty folder and no name. The extract
// test checks the same points for the other mode.
TEST(ArchiveList, ListsEntriesInOrderThroughTheListMode) {
  Stub stub;
  stub.Script(ThreeEntries());
  CRarArchive archive;
  ASSERT_TRUE(archive.Open("/some/where/x.rar"));
  const StubCalls calls = stub.Calls();
  EXPECT_EQ(calls.lastOpenMode, 0u);
  EXPECT_STREQ(calls.lastArcName, "/some/where/x.rar");
  // Listing gives a comment buffer with the headers but none with the open. Extraction gives
  // neither.
  EXPECT_TRUE(calls.openCommentBufferNull);
  EXPECT_TRUE(calls.headerCommentBufferSet);
  EXPECT_EQ(calls.lastOperation, RAR_SKIP);
  EXPECT_STREQ(calls.lastDestFolder, "");
  EXPECT_TRUE(calls.lastDestNameNull);
  EXPECT_EQ(calls.closes, 1);

  ASSERT_EQ(archive.GetCount(), 3);
  const char* names[] = {"a.txt", "dir/b.txt", "c.txt"};
  for (int i = 0; i < 3; ++i) {
    const RarEntry entry = archive.GetEntry(i);
    EXPECT_EQ(entry.name, names[i]);
    EXPECT_EQ(entry.packedSize, static_cast<int64_t>(kThree[i].packedSize));
    EXPECT_EQ(entry.unpackedSize, static_cast<int64_t>(kThree[i].unpackedSize));
    const RarEntryView view = archive.GetEntryView(i);
    EXPECT_STREQ(view.name, names[i]);
    EXPECT_EQ(view.packedSize, entry.packedSize);
    EXPECT_EQ(view.unpackedSize, entry.unpackedSize);
  }
  // With three entries the last index is 2, so 3 is the first one out of range, for the view as
  // for the entry.
  EXPECT_THROW(archive.GetEntryView(3), std::out_of_range);
  CStringArray list;
  // An element put in beforehand shows that GetNames replaces the contents: if it appended, the
  // size would be 4.
  list.Add("stale");
  archive.GetNames(list);
  ASSERT_EQ(list.GetSize(), 3);
  EXPECT_EQ(list[1], "dir/b.txt");
}

TEST(ArchiveList, SizesAboveFourGibUseBothHalves) {
  // The packed size has 1 in its high 32 bits and 0x40000001 in its low ones, the unpacked size 2
  // and 5. Losing the high half would turn the latter into 5, and swapping the halves would show
  // as well.
  const StubEntry big[] = {{"big.bin", 0x1'4000'0001ull, 0x2'0000'0005ull}};
  Stub stub;
  stub.Script(ScriptOf(big));
  CRarArchive archive;
  ASSERT_TRUE(archive.Open("big.rar"));
  EXPECT_EQ(archive.GetEntry(0).packedSize, 0x1'4000'0001ll);
  EXPECT_EQ(archive.GetEntry(0).unpackedSize, 0x2'0000'0005ll);
}

TEST(ArchiveList, FailuresMidWayKeepTheEntriesReadSoFarAndSucceed) {
  struct Case {
    const char* what;
    int failReadAt;
    int failProcessAt;
    int expectedCount;
  };
  // Positions count from 0. A header failing at 2 leaves entries 0 and 1. A skip failing at 1 also
  // leaves two, because the second entry's header was read, and the entry kept, before its skip
  // was tried. A first header failing leaves none.
  const Case cases[] = {
      {"header read fails at the third", 2, -1, 2},
      {"skip fails at the second", -1, 1, 2},
      {"first header fails", 0, -1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StubScript script = ThreeEntries();
    script.failReadAt = c.failReadAt;
    script.failProcessAt = c.failProcessAt;
    Stub stub;
    stub.Script(script);
    CRarArchive archive;
    // Listing is lenient where extraction is strict: a break on the way still counts as a success
    // with an empty error. The extract tests below script similar breaks and expect a failure.
    EXPECT_TRUE(archive.Open("x.rar"));
    EXPECT_EQ(archive.GetCount(), c.expectedCount);
    EXPECT_EQ(stub.Calls().closes, 1);
    EXPECT_TRUE(archive.GetError().IsEmpty());
  }
}

TEST(ArchiveList, AFailedOpenKeepsThePreviousArchiveEntriesAndPath) {
  Stub stub;
  stub.Script(ThreeEntries());
  CRarArchive archive;
  ASSERT_TRUE(archive.Open("first.rar"));
  StubScript failing = ThreeEntries();
  failing.openResult = RAR_BAD_ARCHIVE;
  stub.Script(failing);
  EXPECT_FALSE(archive.Open("second.rar"));
  EXPECT_EQ(archive.GetError(), kOpenError);
  EXPECT_EQ(archive.GetCount(), 3);
  EXPECT_EQ(stub.Calls().closes, 0);  // a failed open is never closed

  // Extraction goes on working on the archive whose entries are listed.
  EXPECT_EQ(archive.GetArchivePath(), "first.rar");
  stub.Script(ThreeEntries());
  archive.SetDestFolder("/out");
  EXPECT_TRUE(archive.Extract());
  EXPECT_STREQ(stub.Calls().lastArcName, "first.rar");

  // An empty path fails like a bad archive does, and it too leaves the entries and the path of the
  // last good listing alone.
  EXPECT_FALSE(archive.Open(""));
  EXPECT_EQ(archive.GetCount(), 3);
  EXPECT_EQ(archive.GetArchivePath(), "first.rar");
}

TEST(ArchiveList, ListingReplacesEntriesAndTwiceGivesThemOnce) {
  Stub stub;
  stub.Script(ThreeEntries());
  CRarArchive archive;
  ASSERT_TRUE(archive.Open("x.rar"));
  ASSERT_TRUE(archive.Open("x.rar"));
  EXPECT_EQ(archive.GetCount(), 3);

  const StubEntry one[] = {{"only.txt", 1, 1}};
  stub.Script(ScriptOf(one));
  ASSERT_TRUE(archive.Open("y.rar"));
  ASSERT_EQ(archive.GetCount(), 1);
  EXPECT_EQ(archive.GetEntry(0).name, "only.txt");

  // A script with no entries makes an archive that opens well and is empty. That is a success, so
  // unlike a failed open it does replace the earlier entries.
  stub.Script(StubScript());
  ASSERT_TRUE(archive.Open("empty.rar"));
  EXPECT_EQ(archive.GetCount(), 0);
}

TEST(ArchiveList, GetEntryIsBoundsChecked) {
  Stub stub;
  stub.Script(ThreeEntries());
  CRarArchive archive;
  // Before any open there are no entries, so even index 0 throws.
  EXPECT_THROW(archive.GetEntry(0), std::out_of_range);
  ASSERT_TRUE(archive.Open("x.rar"));
  EXPECT_NO_THROW(archive.GetEntry(2));
  EXPECT_THROW(archive.GetEntry(3), std::out_of_range);
  // A negative index must be caught as such and not wrap round to a large one that happens to be
  // read.
  EXPECT_THROW(archive.GetEntry(-1), std::out_of_range);
}

TEST(ArchiveExtract, ExtractsEveryEntryIntoTheFolderThroughTheExtractMode) {
  Stub stub;
  stub.Script(ThreeEntries());
  CRarArchive archive;
  ASSERT_TRUE(archive.Open("x.rar"));
  // Starts the counts afresh, so that the figures below belong to extraction alone. Without it the
  // headers read and the entries skipped by Open would be counted in.
  stub.Script(ThreeEntries());
  // The folder holds letters outside ASCII to show that its bytes reach the module unchanged.
  archive.SetDestFolder("/tmp/Zielordner-äöü");
  EXPECT_TRUE(archive.Extract());
  const StubCalls calls = stub.Calls();
  EXPECT_EQ(calls.lastOpenMode, 1u);
  EXPECT_TRUE(calls.openCommentBufferNull);
  EXPECT_TRUE(calls.headerCommentBufferNull);
  EXPECT_EQ(calls.readHeader, 4);  // three entries, then the end
  EXPECT_EQ(calls.processFile, 3);
  EXPECT_EQ(calls.lastOperation, RAR_EXTRACT);
  EXPECT_STREQ(calls.lastDestFolder, "/tmp/Zielordner-äöü");
  EXPECT_TRUE(calls.lastDestNameNull);
  EXPECT_EQ(calls.closes, 1);

  // A second run goes to the same folder, which the wrapper kept unchanged.
  EXPECT_TRUE(archive.Extract());
  EXPECT_STREQ(stub.Calls().lastDestFolder, "/tmp/Zielordner-äöü");
}

TEST(ArchiveExtract, AFailingEntryStopsTheRunAndIsReported) {
  StubScript script = ThreeEntries();
  script.failProcessAt = 2;
  Stub stub;
  stub.Script(script);
  CRarArchive archive;
  // The same script is in force while listing, where the failing third entry only breaks off the
  // skipping. Open therefore succeeds, and the failure shows in Extract.
  ASSERT_TRUE(archive.Open("x.rar"));
  stub.Script(script);
  archive.SetDestFolder("/out");
  EXPECT_FALSE(archive.Extract());
  EXPECT_EQ(archive.GetError(), kExtractError);
  const StubCalls calls = stub.Calls();
  EXPECT_EQ(calls.processFile, 3);  // the first two, then the failing third
  // One header for each entry tried and none after the failure; a full run reads a fourth to find
  // the end.
  EXPECT_EQ(calls.readHeader, 3);
  EXPECT_EQ(calls.closes, 1);
}

TEST(ArchiveExtract, TheFailureKeepsTheModulesCodeAndTheEntry) {
  StubScript script = ThreeEntries();
  script.failProcessAt = 1;
  script.failProcessCode = RAR_CANCELLED;
  Stub stub;
  stub.Script(script);
  CRarArchive archive;
  ASSERT_TRUE(archive.Open("x.rar"));
  stub.Script(script);
  archive.SetDestFolder("/out");
  EXPECT_FALSE(archive.Extract());
  // A cancelled run has a text of its own, while a plain failure gives kExtractError. The code
  // itself is kept in the failure's result.
  EXPECT_EQ(archive.GetError(), "Extract Error: Cancelled");
  EXPECT_EQ(archive.GetFailure().stage, ArchiveFailure::Stage::Extract);
  EXPECT_EQ(archive.GetFailure().result, RAR_CANCELLED);
  // The scripted position 1 is the second entry, so dir/b.txt is the name to expect.
  EXPECT_EQ(archive.GetFailure().entry, "dir/b.txt");
  EXPECT_EQ(stub.Calls().processFile, 2);

  // A success clears the account (the error text stays, as it always has).
  stub.Script(ThreeEntries());
  EXPECT_TRUE(archive.Extract());
  EXPECT_EQ(archive.GetFailure().stage, ArchiveFailure::Stage::None);
  EXPECT_EQ(archive.GetFailure().result, 0);
}

TEST(ArchiveExtract, UnsafeEntriesAreSkippedAndCountedWhileOtherFailuresStillStop) {
  StubScript script = ThreeEntries();
  script.unsafeMask = 0b011;
  Stub stub;
  stub.Script(script);
  CRarArchive archive;
  ASSERT_TRUE(archive.Open("x.rar"));
  stub.Script(script);
  archive.SetDestFolder("/out");
  // Refused entries do not stop the run, but they do make its result false, even though the
  // remaining entry went through.
  EXPECT_FALSE(archive.Extract());
  EXPECT_EQ(stub.Calls().processFile, 3);  // the last entry was still attempted
  EXPECT_EQ(archive.GetError(), "Extract Error: 2 unsafe entries were not extracted");
  const ArchiveFailure& failure = archive.GetFailure();
  EXPECT_EQ(failure.result, RAR_UNSAFE_ENTRY);
  ASSERT_EQ(failure.refused.size(), 2u);
  EXPECT_EQ(failure.refused[0].name, "a.txt");
  EXPECT_EQ(failure.refused[1].name, "dir/b.txt");

  // A damaged entry after a refused one stops the run and is what the failure tells.
  script.unsafeMask = 0b001;
  script.failProcessAt = 1;
  stub.Script(script);
  EXPECT_FALSE(archive.Extract());
  EXPECT_EQ(stub.Calls().processFile, 2);
  EXPECT_EQ(archive.GetError(), kExtractError);
  // The script sets no code for the failure, so this is the stub's default. It takes the place of
  // RAR_UNSAFE_ENTRY, while the refused a.txt stays in the list.
  EXPECT_EQ(archive.GetFailure().result, RAR_BAD_DATA);
  EXPECT_EQ(archive.GetFailure().entry, "dir/b.txt");
  EXPECT_EQ(archive.GetFailure().refused.size(), 1u);
}

TEST(ArchiveExtract, ADamagedHeaderIsAFailureButTheEndIsNot) {
  StubScript script = ThreeEntries();
  // The first entry is read and processed, then the second header fails, which gives the single
  // processed entry expected below. Listing accepts the same script.
  script.failReadAt = 1;
  script.failReadCode = RAR_BAD_ARCHIVE;
  Stub stub;
  stub.Script(script);
  CRarArchive archive;
  ASSERT_TRUE(archive.Open("x.rar"));
  stub.Script(script);
  archive.SetDestFolder("/out");
  EXPECT_FALSE(archive.Extract());
  EXPECT_EQ(stub.Calls().processFile, 1);
  EXPECT_EQ(archive.GetError(), kExtractError);
}

#ifdef STUB_WITH_CALLBACK

TEST(ArchivePassword, EncryptedHeadersAskUntilRightAndListThroughTheDeferredOpen) {
  StubScript script = ThreeEntries();
  script.passwordAtRead = 0;
  script.password = "right";
  Stub stub;
  stub.Script(script);
  // Two answers are enough: the wrong one leads to a second question, and the right one ends the
  // asking.
  ScriptedPasswords source({"wrong", "right"});
  CRarArchive archive;
  archive.SetPasswordSource(&source);
  ASSERT_TRUE(archive.Open("/a/secret.rar"));
  EXPECT_EQ(archive.GetCount(), 3);
  const StubCalls calls = stub.Calls();
  // Having a source adds the deferring flag to the mode, so the open can succeed before a password
  // is known and the question comes with the first header.
  EXPECT_EQ(calls.lastOpenMode, unsigned{RAR_OM_LIST | RAR_OM_DEFER_PASSWORD});
  EXPECT_EQ(calls.callbacksSet, 1);
  EXPECT_TRUE(calls.lastRequestForHeaders);
  // Attempts count from 0, so a source can tell the first question from a repeated one.
  EXPECT_EQ(source.m_attempts, (std::vector<unsigned>{0, 1}));
  EXPECT_EQ(source.m_names, (std::vector<std::string>{"/a/secret.rar", "/a/secret.rar"}));
}

TEST(ArchivePassword, ARefusedOrWrongPasswordOnHeadersFailsTheOpen) {
  for (const std::vector<std::string>& answers :
       {std::vector<std::string>{}, std::vector<std::string>{"a", "b", "c", "right"}}) {
    StubScript script = ThreeEntries();
    script.passwordAtRead = 0;
    script.password = "right";
    Stub stub;
    stub.Script(script);
    ScriptedPasswords source(answers);
    CRarArchive archive;
    archive.SetPasswordSource(&source);
    EXPECT_FALSE(archive.Open("x.rar"));
    EXPECT_EQ(archive.GetError(), kOpenError);
    EXPECT_EQ(archive.GetCount(), 0);
    // The deferred open itself succeeded and only the header failed, so the archive must be
    // closed, unlike after an open that the module turned down.
    EXPECT_EQ(stub.Calls().closes, 1);
    EXPECT_EQ(source.m_attempts.size(), answers.empty() ? 1u : 3u);
  }
}

TEST(ArchivePassword, AnEncryptedEntryAsksDuringExtractAndAWrongAnswerFailsIt) {
  for (const char* answer : {"right", "wrong"}) {
    StubScript script = ThreeEntries();
    script.passwordAtProcess = 1;
    script.password = "right";
    Stub stub;
    stub.Script(script);
    // The same answer is given three times, so a wrong one fails for being wrong and not because
    // the list ran out.
    ScriptedPasswords source({answer, answer, answer});
    CRarArchive archive;
    archive.SetPasswordSource(&source);
    ASSERT_TRUE(archive.Open("x.rar"));
    EXPECT_TRUE(source.m_attempts.empty());  // listing needs no password here
    stub.Script(script);
    archive.SetDestFolder("/out");
    const bool right = std::string(answer) == "right";
    EXPECT_EQ(archive.Extract(), right);
    EXPECT_EQ(archive.GetError(), right ? "" : kExtractError);
    // The deferring flag depends on there being a source and not on whether a password turns out
    // to be needed, so it is set in both rounds.
    EXPECT_EQ(stub.Calls().lastOpenMode, unsigned{RAR_OM_EXTRACT | RAR_OM_DEFER_PASSWORD});
    EXPECT_FALSE(stub.Calls().lastRequestForHeaders);
  }
}

// Writes each report as the name, the work done and the total, such as "a.txt 5/33", and leaves
// out the two figures in between.
struct RecordedProgress : ExtractProgress {
  bool OnProgress(const char* entryName, uint64_t, uint64_t, uint64_t done, uint64_t total) override {
    reports.push_back(std::string(entryName) + " " + std::to_string(done) + "/" + std::to_string(total));
    return true;
  }
  std::vector<std::string> reports;
};

// Work the module did ahead counts as soon as it is told, and the figure
// never drops when the caller then reaches the entries it covered.
TEST(ArchiveProgress, WorkDoneAheadCountsAtOnceAndNeverTwice) {
  const uint64_t ahead[] = {11, 0, 0};  // after a.txt, all of dir/b.txt is made
  StubScript script = ThreeEntries();
  script.aheadAfter = ahead;
  Stub stub;
  stub.Script(script);
  CRarArchive archive;
  ASSERT_TRUE(archive.Open("x.rar"));
  RecordedProgress progress;
  archive.SetExtractProgress(&progress);
  archive.SetDestFolder("/out");
  ASSERT_TRUE(archive.Extract());
  EXPECT_EQ(progress.reports,
            (std::vector<std::string>{"a.txt 5/33", "a.txt 16/33", "dir/b.txt 16/33", "c.txt 33/33"}));
}

// The callback still goes in, for the module's reports of refusals and
// damage, but nothing defers the password.
TEST(ArchivePassword, WithoutASourceTheModesArePlain) {
  StubScript script = ThreeEntries();
  script.passwordAtRead = 0;
  Stub stub;
  stub.Script(script);
  CRarArchive archive;
  // With no one to ask, a header that needs a password fails the open.
  EXPECT_FALSE(archive.Open("x.rar"));
  EXPECT_EQ(stub.Calls().lastOpenMode, unsigned{RAR_OM_LIST});
  EXPECT_EQ(stub.Calls().callbacksSet, 1);
}

#else

// A module without the callback entry point is still used, as it always was.
TEST(ArchivePassword, AModuleWithoutTheCallbackEntryPointIgnoresTheSource) {
  Stub stub;
  stub.Script(ThreeEntries());
  ScriptedPasswords source({"x"});
  CRarArchive archive;
  archive.SetPasswordSource(&source);
  ASSERT_TRUE(archive.Open("x.rar"));
  EXPECT_EQ(archive.GetCount(), 3);
  EXPECT_EQ(stub.Calls().lastOpenMode, unsigned{RAR_OM_LIST});
  EXPECT_TRUE(source.m_attempts.empty());
}

#endif

TEST(ArchiveExtract, BeforeAnyOpenThePathIsEmptyAndTheOpenFails) {
  Stub stub;
  stub.Script(ThreeEntries());
  CRarArchive archive;
  archive.SetDestFolder("/out");
  // The script would let an archive open and offers three entries, so it is the empty path alone
  // that makes this fail. Nothing was opened, so nothing may be closed.
  EXPECT_FALSE(archive.Extract());
  EXPECT_EQ(archive.GetError(), kOpenError);
  EXPECT_EQ(stub.Calls().processFile, 0);
  EXPECT_EQ(stub.Calls().closes, 0);
}

#endif
