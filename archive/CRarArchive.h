// The program's only user of the RAR module: loads "unrar.dll" for its
// whole life, lists an archive's entries into memory and extracts the
// archive last opened into a folder. Failures are boolean results plus
// a last-error text, with the module's own account of the failure beside
// it (GetFailure); nothing here reports to the user.
//
// Open makes `path` the archive to extract only when it lists: after a
// failed Open the archive, entries and path of the one before stay. A later
// volume of a set (the module says it is not the first) is opened from the
// set's first volume when that lies beside it; GetArchivePath then names
// the first volume. Without it the volume is listed alone, and
// GetListingEnd names the set's earlier volumes. List lists from the volume
// it is given. A listing that stops on damage or a missing volume stands
// with the entries read so far; GetListingEnd says where and why.
//
// Extract skips entries the module refuses as unsafe, and entries part of
// which lies in a missing volume, and goes on with the rest; any other
// failing entry stops it. Skipped entries alone make it fail too, once the
// rest are written.
//
// The module's entry points are looked up once, when it is loaded.
//
// Progress: with an ExtractProgress set, Extract reports each entry as the
// module produces it and stops when told to (RAR_CANCELLED, its own error
// text); the entry being written is discarded, the ones before it stay.
//
// Questions: with ExtractQuestions set, Extract asks before an entry would
// land on a file already there (the answer decides whether the module is
// asked to extract or to skip the entry), and after an entry whose data fails
// its checks, whether to go on with the rest; the entries it went on past are
// listed in the failure (GetFailure().damaged) and make Extract fail once the
// rest are written.
//
// Encrypted archives: with a PasswordSource set (and a module that has the
// callback entry point), the module's questions go to it. A wrong or refused
// password fails Open when the headers are encrypted, else Extract.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ArchiveFailure.h"
#include "ArchiveProperties.h"
#include "EntryDetails.h"
#include "CString.h"
#include "CStringArray.h"
#include "ExtractProgress.h"
#include "EntrySelection.h"
#include "ExtractQuestions.h"
#include "ListProgress.h"
#include "OverwriteRule.h"
#include "PasswordSource.h"
#include "EntryList.h"
#include "RarEntry.h"
#include "RarLibrary.h"
#include "VolumeNames.h"
#include "WinTypes.h"

class CRarArchive {
public:
  CRarArchive();
  ~CRarArchive();
  CRarArchive(const CRarArchive&) = delete;
  CRarArchive& operator=(const CRarArchive&) = delete;

  bool LoadDll();
  bool Open(const CString& path);
  bool List(const CString& path);
  int GetCount() const;
  // Bounds-checked: throws std::out_of_range outside [0, GetCount()).
  RarEntry GetEntry(int index) const;
  // The same without a copy of the name (for a million rows); as bounds-checked.
  RarEntryView GetEntryView(int index) const;
  void GetNames(CStringArray& names) const;
  // The same entry's header fields; bounds-checked as GetEntry.
  EntryDetails GetDetails(int index) const;
  void SetDestFolder(const CString& folder);
  const CString& GetDestFolder() const { return m_strDestFolder; }
  bool Extract();
  // As Extract, for the selected entries alone; the others are skipped
  // (in a solid archive the module still decodes those before, as it must).
  bool ExtractSelected(const EntrySelection& selection);
  // Decodes and checks every entry of the archive Extract would write,
  // writing nothing. Damaged entries do not stop it: they make it fail
  // (Stage::Test, RAR_BAD_DATA, no entry named) and are listed in
  // GetFailure().damaged; any other failure stops it as it stops Extract.
  bool Test();
  // Reads the archive Extract would work on again for the properties window:
  // its flags and comment, and its entries counted and summed. False (with
  // the failure, as for Open) when it cannot be opened.
  bool ReadProperties(ArchiveProperties& properties);
  // The entries the last Extract or Test worked on, refused and damaged ones included.
  int GetProcessedCount() const { return m_tested; }
  // The files (not folders) the last Extract wrote, and their bytes.
  int GetWrittenFiles() const { return m_writtenFiles; }
  uint64_t GetWrittenBytes() const { return m_writtenBytes; }
  // Not owned; null (the default) answers no question.
  void SetPasswordSource(PasswordSource* source) { m_pPasswordSource = source; }
  // Not owned; null (the default) reports nothing and never cancels.
  void SetExtractProgress(ExtractProgress* progress) { m_pProgress = progress; }
  // Not owned; null (the default) asks nothing: the module replaces existing
  // files, and a damaged entry stops the extraction.
  void SetExtractQuestions(ExtractQuestions* questions) { m_pQuestions = questions; }
  // Not owned; null (the default) reports nothing and never stops a listing.
  void SetListProgress(ListProgress* progress) { m_pListProgress = progress; }
  // The module's threads ahead of extraction (RAROpenArchiveDataEx::AheadThreads):
  // 0 (the default) leaves them to the module.
  void SetAheadThreads(unsigned threads) { m_aheadThreads = threads; }

  const CString& GetError() const { return m_strError; }
  // The path of the last Open, which Extract works on.
  const CString& GetArchivePath() const { return m_strArchivePath; }
  // The last Open or Extract's account; Stage::None after a success.
  const ArchiveFailure& GetFailure() const { return m_failure; }
  // How the listing of the archive loaded ended: short of its end when the
  // walk stopped on damage or a missing volume, or the archive is a later
  // volume opened alone (the entries read are kept all the same).
  const ListingEnd& GetListingEnd() const { return m_listingEnd; }
  // Asks the module, through its callback, which check refused the data an
  // Extract fails on (for developers' tools); off by default.
  void KeepFailureReasons(bool keep) { m_wantFailureReasons = keep; }
  // That check, as the module's own text; empty when it named none.
  const std::string& GetFailureReason() const { return m_failureReason; }

private:
  void LookUpEntryPoints();
  bool HasCommonEntryPoints() const;
  bool ModuleMissing(const char* entryPoint);
  bool Fail(ArchiveFailure::Stage stage, int result, const char* text);
  // RAR_EXTRACT or RAR_SKIP for this entry, or -1 when the user cancelled.
  int OperationFor(const RARHeaderData& header, const char* folder, OverwriteRule& rule);
  bool Finish(int failed, bool testing);
  bool Walk(bool testing, const EntrySelection* selection = nullptr);
  void NoteListingEnd(const CString& path, int read, const EntryList& entries);
  std::vector<CString> MissingBeforeOf(const CString& path, const std::string& first) const;
  bool OpenArchive(const CString& path, unsigned mode, RAR_HANDLE& handle, unsigned* flags = nullptr,
                   std::string* comment = nullptr);
  // List, from the first volume when `path` is a later one and that flag
  // is given; `listed` is the archive whose entries were read.
  bool ListSet(const CString& path, CString& listed, bool fromFirstVolume = true);
  std::optional<std::string> FirstVolumeOf(const CString& path, unsigned flags) const;
  static int RAR_CALL Callback(unsigned message, void* param, void* userData);
  int AnswerPassword(RARPasswordRequest& request);
  int ReportProgress(const RARProgress& progress);
  int ReportAhead(const RARAheadProgress& ahead);
  uint64_t ProgressTotal() const;
  bool ShowProgress();  // false: the user cancelled
  template <typename Fn>
  bool LookUpInto(const char* name, Fn& slot) const;

  CString m_strError;
  std::string m_failureReason;
  bool m_wantFailureReasons = false;
  CString m_strDestFolder;
  CString m_strArchivePath;
  HMODULE m_hLibrary = nullptr;
  EntryList m_entries;
  std::vector<EntryDetails> m_details;  // beside m_entries, one each
  ArchiveFailure m_failure;
  ListingEnd m_listingEnd;
  unsigned m_failureDetail = 0;  // the module's RAR_DETAIL_* for the call under way
  RAROpenArchiveExFn m_pfnOpenArchiveEx = nullptr;
  RARCloseArchiveFn m_pfnCloseArchive = nullptr;
  RARReadHeaderFn m_pfnReadHeader = nullptr;
  RARProcessFileFn m_pfnProcessFile = nullptr;
  RARReadHeaderExFn m_pfnReadHeaderEx = nullptr;
  RARSetCallbackExFn m_pfnSetCallbackEx = nullptr;  // optional
  VolumeNames m_volumeNames;                        // the module's naming, when it has one
  unsigned m_openFlags = 0;                         // RAR_ARCHIVE_* of the last open that succeeded
  PasswordSource* m_pPasswordSource = nullptr;
  const CString* m_pAskingFor = nullptr;  // archive named to the source during a call
  ExtractProgress* m_pProgress = nullptr;
  ListProgress* m_pListProgress = nullptr;
  ExtractQuestions* m_pQuestions = nullptr;
  unsigned m_aheadThreads = 0;
  CString m_strListedPath;           // the archive m_entries came from
  uint64_t m_listedBytes = 0;        // their unpacked sizes, summed
  int m_tested = 0;                  // entries the last Extract or Test processed
  int m_writtenFiles = 0;            // files the last Extract wrote
  uint64_t m_writtenBytes = 0;       // ... and their bytes, as the module reported them
  uint64_t m_progressDone = 0;       // bytes of the entries finished in this Extract
  uint64_t m_progressEntrySize = 0;  // the current entry's size, as last reported
  // The current report, kept for the module's word on work done ahead, which
  // comes after it: the bar then counts what the workers have done too.
  std::string m_progressEntryName;
  uint64_t m_progressEntryDone = 0;
  uint64_t m_progressShown = 0;  // done as last shown: work done never shrinks
  bool m_cancelAsked = false;    // answered to a report that could not cancel
};
