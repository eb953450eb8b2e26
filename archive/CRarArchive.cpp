#include "CRarArchive.h"

#include <string.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "CodePage.h"
#include "EntryDestination.h"
#include "FolderProblem.h"
#include "Module.h"
#include "PathKind.h"
#include "PathSeparators.h"
#include "VolumeNames.h"
#include "Wipe.h"

namespace {

const char* NonNull(const char* text) { return text != nullptr ? text : ""; }

constexpr unsigned kCommentBufferSize = 16384;
constexpr unsigned kPropertiesCommentSize = 65536;
constexpr const char* kLoadError = "Load Error: unrar.dll could not be loaded";
constexpr const char* kOpenError = "Open Error: Failed to open RAR file";
constexpr const char* kExtractError = "Extract Error: Failed to extract RAR file";
constexpr const char* kEntryPointError = "Load Error: unrar.dll lacks an entry point";
constexpr const char* kCancelError = "Extract Error: Cancelled";
constexpr const char* kListCancelError = "Open Error: Cancelled";
constexpr const char* kRefusedError = "Extract Error: %d unsafe %s not extracted";
constexpr const char* kDamagedError = "Extract Error: %d damaged %s not extracted";
constexpr const char* kPartialError = "Extract Error: %d %s not extracted, lying partly in missing volumes";
constexpr const char* kDamagedTestError = "Test Error: %d damaged %s";
constexpr const char* kTestError = "Test Error: Failed to test RAR file";
constexpr const char* kTestCancelError = "Test Error: Cancelled";

using Stage = ArchiveFailure::Stage;

// For these codes the destination itself may be the cause, so Finish asks FolderProblem about it.
bool IsFolderFailure(int result) {
  return result == RAR_CREATE_ERROR || result == RAR_WRITE_ERROR || result == RAR_CLOSE_ERROR;
}

RefusalReason ReasonOf(unsigned detail) {
  switch (detail) {
    case RAR_DETAIL_NAME_OUTSIDE: return RefusalReason::NameOutside;
    case RAR_DETAIL_NAME_RESERVED: return RefusalReason::NameReserved;
    case RAR_DETAIL_NAME_UNPRINTABLE: return RefusalReason::NameUnprintable;
    case RAR_DETAIL_LINK_OUTSIDE: return RefusalReason::LinkOutside;
    case RAR_DETAIL_LINK_PRIVILEGE: return RefusalReason::LinkPrivilege;
    case RAR_DETAIL_IN_THE_WAY: return RefusalReason::InTheWay;
    case RAR_DETAIL_COPY_SOURCE: return RefusalReason::CopySource;
    default: return RefusalReason::Unknown;
  }
}

const char* EntryOrEntries(int count) { return count == 1 ? "entry was" : "entries were"; }

bool IsFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

constexpr unsigned kContinued = RAR_ENTRY_CONTINUED_BEFORE | RAR_ENTRY_CONTINUED_AFTER;

bool IsPasswordFailure(int result) { return result == RAR_MISSING_PASSWORD || result == RAR_BAD_PASSWORD; }

int64_t Compose(unsigned high, unsigned low) { return static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low); }

}  // namespace

CRarArchive::CRarArchive() { LoadDll(); }

CRarArchive::~CRarArchive() {
  if (m_hLibrary) FreeLibrary(m_hLibrary);
}

bool CRarArchive::LoadDll() {
  m_hLibrary = LoadLibrary("unrar.dll");
  if (!m_hLibrary) {
    m_strError = kLoadError;
    m_failure.stage = Stage::Load;
    return false;
  }
  LookUpEntryPoints();
  return true;
}

// Returns false so that callers can return it directly. A null text keeps the earlier one, which
// is how the load error outlives the m_failure reset in List and Extract.
bool CRarArchive::Fail(Stage stage, int result, const char* text) {
  m_failure.stage = stage;
  m_failure.result = result;
  if (text) m_strError = text;
  return false;
}

// The load error (or a missing entry point) as the failure of this call.
bool CRarArchive::ModuleMissing(const char* text) { return Fail(Stage::Load, 0, text); }

// The slot is written even when the lookup fails, so it holds null then and not a pointer from an
// earlier call.
template <typename Fn>
bool CRarArchive::LookUpInto(const char* name, Fn& slot) const {
  FARPROC proc = GetProcAddress(m_hLibrary, name);
  slot = reinterpret_cast<Fn>(proc);
  return slot != nullptr;
}

// The archive loaded before stays the one to extract until another lists.
// A later volume of a set opens the set from its first volume.
bool CRarArchive::Open(const CString& path) {
  const CString chosen = path;  // `path` may be m_strArchivePath itself
  CString listed;
  if (!ListSet(chosen, listed)) return false;
  m_strArchivePath = listed;
  return true;
}

// Once, with the module: it stays loaded as long as the slots are used.
void CRarArchive::LookUpEntryPoints() {
  LookUpInto("RAROpenArchiveEx", m_pfnOpenArchiveEx);
  LookUpInto("RARCloseArchive", m_pfnCloseArchive);
  LookUpInto("RARProcessFile", m_pfnProcessFile);
  LookUpInto("RARReadHeaderEx", m_pfnReadHeaderEx);
  LookUpInto("RARReadHeader", m_pfnReadHeader);
  LookUpInto("RARSetCallbackEx", m_pfnSetCallbackEx);
  RARVolumeNameFn naming = nullptr;
  LookUpInto("RARVolumeName", naming);
  m_volumeNames = VolumeNames(naming);
}

bool CRarArchive::HasCommonEntryPoints() const {
  return m_pfnOpenArchiveEx != nullptr && m_pfnCloseArchive != nullptr && m_pfnProcessFile != nullptr;
}

// The module's questions and reports for the archive being opened.
int CRarArchive::Callback(unsigned message, void* param, void* userData) {
  auto* self = static_cast<CRarArchive*>(userData);
  if (param == nullptr) return 0;
  switch (message) {
    case RAR_MSG_NEED_PASSWORD: return self->AnswerPassword(*static_cast<RARPasswordRequest*>(param));
    case RAR_MSG_PROGRESS: return self->ReportProgress(*static_cast<const RARProgress*>(param));
    case RAR_MSG_AHEAD: return self->ReportAhead(*static_cast<const RARAheadProgress*>(param));
    case RAR_MSG_FAILURE: {
      const auto* failure = static_cast<const RARFailure*>(param);
      self->m_failureReason = NonNull(failure->Reason);
      self->m_failureDetail = failure->Detail;
      return 0;
    }
    default: return 0;
  }
}

int CRarArchive::AnswerPassword(RARPasswordRequest& request) {
  if (m_pPasswordSource == nullptr || request.Buffer == nullptr || request.BufSize == 0) return 0;
  std::string password;
  const CString& name = m_pAskingFor != nullptr ? *m_pAskingFor : m_strArchivePath;
  bool given = m_pPasswordSource->GetPassword(name, request.Attempt, password);
  if (!given) m_failure.passwordRefused = true;
  given = given && password.size() < request.BufSize && password.find('\0') == std::string::npos;
  if (given) std::memcpy(request.Buffer, password.c_str(), password.size() + 1);
  platform::Wipe(password.data(), password.size());
  return given ? 1 : 0;
}

int CRarArchive::ReportProgress(const RARProgress& progress) {
  if (m_pProgress == nullptr) return 1;
  m_progressEntrySize = progress.EntrySize;
  m_progressEntryDone = std::min(progress.EntryDone, progress.EntrySize);
  m_progressEntryName = progress.EntryName != nullptr ? progress.EntryName : "";
  m_progressShown = std::max(m_progressShown, std::min(m_progressDone + m_progressEntryDone, ProgressTotal()));
  const bool goOn = ShowProgress() && !m_cancelAsked;
  m_cancelAsked = false;
  return goOn ? 1 : 0;
}

// Bytes of later entries the module's threads have made and keep for the
// caller: work done, so the bar and the time left count it now rather than
// when the walk reaches those entries (the bar would crawl, then jump).
// The module takes no answer here; a cancel waits for the next report.
int CRarArchive::ReportAhead(const RARAheadProgress& ahead) {
  if (m_pProgress == nullptr) return 0;
  const uint64_t done = std::min<uint64_t>(m_progressDone + m_progressEntryDone + ahead.BytesDone, ProgressTotal());
  if (done <= m_progressShown) return 0;
  m_progressShown = done;
  if (!ShowProgress()) m_cancelAsked = true;
  return 0;
}

// The listing's total counts only when it is of the archive being extracted.
uint64_t CRarArchive::ProgressTotal() const { return m_strListedPath == m_strArchivePath ? m_listedBytes : 0; }

bool CRarArchive::ShowProgress() {
  return m_pProgress->OnProgress(m_progressEntryName.c_str(), m_progressEntryDone, m_progressEntrySize, m_progressShown,
                                 ProgressTotal());
}

// The callback is registered whenever the module has it: refusals and
// damage are told through it even when nothing else is asked.
// With `comment`, the archive's comment is read into it too.
bool CRarArchive::OpenArchive(const CString& path, unsigned mode, RAR_HANDLE& handle, unsigned* flags,
                              std::string* comment) {
  const bool callback = m_pfnSetCallbackEx != nullptr;
  const bool ask = callback && m_pPasswordSource != nullptr;
  std::unique_ptr<char[]> commentBuffer(comment ? new char[kPropertiesCommentSize] : nullptr);
  RAROpenArchiveDataEx open;
  std::memset(&open, 0, sizeof open);
  open.ArcName = path;
  open.OpenMode = mode | (ask ? RAR_OM_DEFER_PASSWORD : 0u);
  open.CmtBuf = commentBuffer.get();
  open.CmtBufSize = comment ? kPropertiesCommentSize : 0;
  m_failureDetail = 0;
  open.AheadThreads = m_aheadThreads;
  handle = m_pfnOpenArchiveEx(&open);
  m_openFlags = open.OpenResult == 0 ? open.Flags : 0;
  if (open.OpenResult != 0) {
    Fail(Stage::Open, static_cast<int>(open.OpenResult), kOpenError);
    if (open.OpenResult == RAR_MISSING_VOLUME)
      m_failure.missingVolume = m_volumeNames.FirstMissing(path.str(), 0).c_str();
    return false;
  }
  if (callback) m_pfnSetCallbackEx(handle, &CRarArchive::Callback, this);
  if (flags) *flags = open.Flags;
  if (comment && open.CmtState == 1 && open.CmtSize > 0) comment->assign(commentBuffer.get(), open.CmtSize - 1);
  return true;
}

bool CRarArchive::List(const CString& path) {
  CString listed;
  return ListSet(path, listed, false);
}

// The first volume of the set whose later volume `path` is, by the module's
// account of it and its name (empty when the name does not tell); nothing
// when `path` is no later volume.
std::optional<std::string> CRarArchive::FirstVolumeOf(const CString& path, unsigned flags) const {
  if (!(flags & RAR_ARCHIVE_VOLUME) || (flags & RAR_ARCHIVE_FIRST_VOLUME)) return std::nullopt;
  std::string first = m_volumeNames.First(path.str(), flags);
  // An archiver before 3.0 marks no first volume: its name tells.
  if (first == path.str()) return std::nullopt;
  return first;
}

// The earlier volumes of the set a lone later volume belongs to, as names.
std::vector<CString> CRarArchive::MissingBeforeOf(const CString& path, const std::string& first) const {
  std::vector<CString> names;
  if (first.empty()) return names;
  for (const std::string& name : m_volumeNames.MissingBefore(path.str(), first, m_openFlags))
    names.emplace_back(name.c_str());
  return names;
}

bool CRarArchive::ListSet(const CString& path, CString& listed, bool fromFirstVolume) {
  m_failure = ArchiveFailure();
  if (!m_hLibrary) return ModuleMissing(nullptr);
  if (!HasCommonEntryPoints() || m_pfnReadHeaderEx == nullptr) return ModuleMissing(kEntryPointError);
  RAR_HANDLE handle = nullptr;
  unsigned flags = 0;
  m_pAskingFor = &path;
  if (!OpenArchive(path, RAR_OM_LIST, handle, &flags)) {
    m_pAskingFor = nullptr;
    return false;
  }
  // A later volume whose first lies beside it opens the set from there; one
  // alone is listed as it is, for what lies whole inside it.
  std::vector<CString> missingBefore;
  if (const std::optional<std::string> first = fromFirstVolume ? FirstVolumeOf(path, flags) : std::nullopt) {
    if (!first->empty() && IsFile(*first)) {
      m_pAskingFor = nullptr;
      m_pfnCloseArchive(handle);
      return ListSet(CString(first->c_str()), listed, false);
    }
    missingBefore = MissingBeforeOf(path, *first);
    if (missingBefore.empty() && !first->empty())
      missingBefore.push_back(CString(platform::FileNameOf(*first).c_str()));
  }

  // Per-call scratch: the header record and its comment buffer are never kept.
  auto header = std::make_unique<RARHeaderDataEx>();
  auto comment = std::make_unique<char[]>(kCommentBufferSize);
  header->CmtBuf = comment.get();
  header->CmtBufSize = kCommentBufferSize;

  // Read aside and kept only when the listing stands: a failed one leaves
  // the entries of the archive listed before.
  EntryList entries;
  std::vector<EntryDetails> details;
  uint64_t bytes = 0;
  int read = 0;
  bool stopped = false;
  while ((read = m_pfnReadHeaderEx(handle, header.get())) == 0) {
    header->FileName[sizeof header->FileName - 1] = '\0';
    const int64_t unpackedSize = Compose(header->UnpSizeHigh, header->UnpSize);
    entries.Add(header->FileName, Compose(header->PackSizeHigh, header->PackSize), unpackedSize);
    details.push_back({header->Flags, header->FileCRC, header->Method, header->FileAttr,
                       static_cast<int64_t>(Compose(header->FileTimeHigh, header->FileTime))});
    bytes += static_cast<uint64_t>(unpackedSize);
    if (m_pListProgress && !m_pListProgress->OnListed(static_cast<int>(entries.Size()))) {
      stopped = true;
      break;
    }
    if ((read = m_pfnProcessFile(handle, RAR_SKIP, nullptr, nullptr)) != 0) break;
  }
  m_pAskingFor = nullptr;
  m_pfnCloseArchive(handle);
  if (stopped) return Fail(Stage::Open, RAR_CANCELLED, kListCancelError);
  // Encrypted headers that stay shut leave nothing to list: the open failed.
  if (entries.Empty() && IsPasswordFailure(read)) return Fail(Stage::Open, read, kOpenError);
  NoteListingEnd(path, read, entries);
  m_listingEnd.missingBefore = std::move(missingBefore);
  m_entries.Swap(entries);
  m_details.swap(details);
  m_strListedPath = path;
  m_listedBytes = bytes;
  listed = path;
  return true;
}

void CRarArchive::NoteListingEnd(const CString& path, int read, const EntryList& entries) {
  m_listingEnd = ListingEnd();
  m_listingEnd.result = read == RAR_END_OF_ARCHIVE ? 0 : read;
  m_listingEnd.endsEarly = read == RAR_BAD_ARCHIVE && m_failureDetail == RAR_DETAIL_ENDS_EARLY;
  m_listingEnd.entries = static_cast<int>(entries.Size());
  if (!entries.Empty()) m_listingEnd.lastEntry = entries.LastName();
  if (read == RAR_MISSING_VOLUME)
    m_listingEnd.missingVolume = m_volumeNames.FirstMissing(path.str(), m_openFlags).c_str();
}

int CRarArchive::GetCount() const { return static_cast<int>(m_entries.Size()); }

RarEntry CRarArchive::GetEntry(int index) const {
  if (index < 0) throw std::out_of_range("CRarArchive::GetEntry");
  return m_entries.At(static_cast<size_t>(index));
}

RarEntryView CRarArchive::GetEntryView(int index) const {
  if (index < 0) throw std::out_of_range("CRarArchive::GetEntryView");
  return m_entries.ViewAt(static_cast<size_t>(index));
}

EntryDetails CRarArchive::GetDetails(int index) const {
  if (index < 0) throw std::out_of_range("CRarArchive::GetDetails");
  return m_details.at(static_cast<size_t>(index));
}

void CRarArchive::GetNames(CStringArray& names) const {
  names.RemoveAll();
  for (int i = 0; i < GetCount(); ++i) names.Add(GetEntry(i).name);
}

void CRarArchive::SetDestFolder(const CString& folder) { m_strDestFolder = folder; }

bool CRarArchive::ReadProperties(ArchiveProperties& properties) {
  properties = ArchiveProperties();
  m_failure = ArchiveFailure();
  if (!m_hLibrary) return ModuleMissing(nullptr);
  if (!HasCommonEntryPoints() || m_pfnReadHeaderEx == nullptr) return ModuleMissing(kEntryPointError);
  RAR_HANDLE handle = nullptr;
  if (!OpenArchive(m_strArchivePath, RAR_OM_LIST, handle, &properties.flags, &properties.comment)) return false;
  auto header = std::make_unique<RARHeaderDataEx>();
  while (m_pfnReadHeaderEx(handle, header.get()) == 0) {
    // The parts of an entry split over volumes count once, at its first
    // (whose packed size is already that of all its parts).
    if (!(header->Flags & RAR_ENTRY_CONTINUED_BEFORE)) {
      ++properties.entries;
      if (header->Flags & RAR_ENTRY_DIRECTORY) ++properties.folders;
      if (header->Flags & RAR_ENTRY_ENCRYPTED) ++properties.encryptedEntries;
      properties.unpackedBytes += static_cast<uint64_t>(Compose(header->UnpSizeHigh, header->UnpSize));
      properties.packedBytes += static_cast<uint64_t>(Compose(header->PackSizeHigh, header->PackSize));
    }
    if (m_pfnProcessFile(handle, RAR_SKIP, nullptr, nullptr) != 0) break;
  }
  m_pfnCloseArchive(handle);
  return true;
}

bool CRarArchive::Extract() { return Walk(false); }

bool CRarArchive::ExtractSelected(const EntrySelection& selection) { return Walk(false, &selection); }

bool CRarArchive::Test() { return Walk(true); }

bool CRarArchive::Walk(bool testing, const EntrySelection* selection) {
  m_failure = ArchiveFailure();
  m_failureReason.clear();
  m_tested = 0;
  m_writtenFiles = 0;
  m_writtenBytes = 0;
  if (!m_hLibrary) return ModuleMissing(nullptr);
  if (!HasCommonEntryPoints() || m_pfnReadHeader == nullptr) return ModuleMissing(kEntryPointError);
  RAR_HANDLE handle = nullptr;
  unsigned flags = 0;
  if (!OpenArchive(m_strArchivePath, RAR_OM_EXTRACT, handle, &flags)) {
    if (testing) m_failure.stage = Stage::Test;
    return false;
  }
  // Open made a later volume the one to extract only when its first is missing.
  if (const std::optional<std::string> first = FirstVolumeOf(m_strArchivePath, flags))
    m_failure.missingBefore = MissingBeforeOf(m_strArchivePath, *first);

  auto header = std::make_unique<RARHeaderData>();
  header->CmtBuf = nullptr;

  std::unique_ptr<char[]> oemFolder(new char[static_cast<size_t>(m_strDestFolder.GetLength()) + 1]);
  CharToOem(m_strDestFolder, oemFolder.get());

  // A failing entry stops the walk, as does a damaged header; only the
  // archive's own end counts as success. An unsafe entry is only noted: it
  // leaves nothing on disk and says nothing about the entries after it. A
  // damaged one is passed when testing (that is what a test is for), and
  // when extracting only when the user says so.
  int failed = RAR_SUCCESS;
  m_progressDone = 0;
  m_progressEntryDone = 0;
  m_progressShown = 0;
  m_cancelAsked = false;
  OverwriteRule overwrite;
  for (;;) {
    const int read = m_pfnReadHeader(handle, header.get());
    if (read != 0) {
      if (read != RAR_END_OF_ARCHIVE) failed = read;
      // A set that stops at a missing volume: every entry before it had its turn.
      m_failure.walkFinished = read == RAR_END_OF_ARCHIVE || read == RAR_MISSING_VOLUME;
      break;
    }
    header->FileName[sizeof header->FileName - 1] = '\0';
    m_failure.entry = header->FileName;
    m_progressEntrySize = 0;
    m_progressEntryDone = 0;
    if (selection && !selection->Takes(header->FileName)) {
      const int skipped = m_pfnProcessFile(handle, RAR_SKIP, nullptr, nullptr);
      if (skipped != RAR_SUCCESS) {
        failed = skipped;
        break;
      }
      continue;
    }
    m_failureDetail = 0;
    const int operation = testing ? RAR_TEST : OperationFor(*header, m_strDestFolder, overwrite);
    if (operation < 0) {
      failed = RAR_CANCELLED;
      break;
    }
    const int processed = m_pfnProcessFile(handle, operation, testing ? nullptr : oemFolder.get(), nullptr);
    m_progressDone += operation == RAR_SKIP ? header->UnpSize : m_progressEntrySize;
    ++m_tested;
    if (processed == RAR_SUCCESS && operation == RAR_EXTRACT && !(header->Flags & RAR_ENTRY_DIRECTORY)) {
      ++m_writtenFiles;
      m_writtenBytes += m_progressEntrySize;
    }
    if (processed == RAR_UNSAFE_ENTRY) {
      m_failure.refused.push_back({CString(header->FileName), ReasonOf(m_failureDetail)});
    } else if (processed == RAR_MISSING_VOLUME && (header->Flags & kContinued)) {
      m_failure.partial.push_back(CString(header->FileName));
    } else if (processed == RAR_BAD_DATA &&
               (testing || (m_pQuestions && m_pQuestions->GoOnAfterDamage(m_failure.entry)))) {
      m_failure.damaged.push_back(m_failure.entry);
    } else if (processed != RAR_SUCCESS) {
      failed = processed;
      break;
    }
  }
  m_pfnCloseArchive(handle);
  return Finish(failed, testing);
}

// Only a file entry that would land on something already there is asked
// about; folders merge, and what the module refuses is left to it.
int CRarArchive::OperationFor(const RARHeaderData& header, const char* folder, OverwriteRule& rule) {
  if (m_pQuestions == nullptr || (header.Flags & RAR_ENTRY_DIRECTORY)) return RAR_EXTRACT;
  const std::string path = EntryDestination(folder, header.FileName);
  if (platform::KindOfPath(path) != platform::PathKind::Other) return RAR_EXTRACT;
  const CString name(header.FileName);
  switch (rule.ForExisting([&] { return m_pQuestions->AskOverwrite(name, CString(path.c_str())); })) {
    case OverwriteRule::Action::Write: return RAR_EXTRACT;
    case OverwriteRule::Action::Skip: return RAR_SKIP;
    case OverwriteRule::Action::Stop: break;
  }
  return -1;
}

bool CRarArchive::Finish(int failed, bool testing) {
  const Stage stage = testing ? Stage::Test : Stage::Extract;
  const int refused = static_cast<int>(m_failure.refused.size());
  const int partial = static_cast<int>(m_failure.partial.size());
  const int damaged = static_cast<int>(m_failure.damaged.size());
  if (failed == RAR_SUCCESS && refused + partial + damaged == 0) {
    m_failure.entry.Empty();
    m_failure.walkFinished = false;
    return true;
  }
  if (failed == RAR_MISSING_VOLUME)
    m_failure.missingVolume = m_volumeNames.FirstMissing(m_strArchivePath.str(), m_openFlags).c_str();
  m_failure.walkFinished = m_failure.walkFinished && refused + partial + damaged > 0;
  if (m_failure.walkFinished) m_failure.entry.Empty();  // the walk reached the archive's end
  if (m_failure.walkFinished && refused > 0) {
    CString text;
    text.Format(kRefusedError, refused, EntryOrEntries(refused));
    return Fail(stage, failed == RAR_SUCCESS ? RAR_UNSAFE_ENTRY : failed, text);
  }
  if (m_failure.walkFinished && partial > 0) {
    CString text;
    text.Format(kPartialError, partial, EntryOrEntries(partial));
    return Fail(stage, RAR_MISSING_VOLUME, text);
  }
  if (m_failure.walkFinished) {
    CString text;
    if (testing) {
      text.Format(kDamagedTestError, damaged, damaged == 1 ? "entry" : "entries");
    } else {
      text.Format(kDamagedError, damaged, EntryOrEntries(damaged));
    }
    return Fail(stage, RAR_BAD_DATA, text);
  }
  if (testing) {
    Fail(stage, failed, failed == RAR_CANCELLED ? kTestCancelError : kTestError);
  } else {
    Fail(stage, failed, failed == RAR_CANCELLED ? kCancelError : kExtractError);
  }
  if (IsFolderFailure(failed)) m_failure.folderProblem = FolderProblem(m_strDestFolder.str()).c_str();
  return false;
}
