#include "FailureMessage.h"

#include <string>
#include <vector>

#include "PathSeparators.h"
#include "RarLibrary.h"

namespace {

constexpr size_t kRefusedShown = 5;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string MissingVolume(const ArchiveFailure& failure) {
  if (failure.firstVolumeMissing) {
    if (failure.missingVolume.IsEmpty()) return "it is a later volume of a set, and the set's first volume cannot be told";
    return "it is a later volume of a set, and the set's first volume is missing: " + failure.missingVolume.str();
  }
  if (failure.missingVolume.IsEmpty()) return "a volume is missing";
  return "a volume is missing: " + failure.missingVolume.str();
}

std::string FolderProblem(const ArchiveFailure& failure) {
  if (!failure.folderProblem.IsEmpty()) return "the folder cannot be written: " + failure.folderProblem.str();
  return "the folder cannot be written: " + failure.entry.str() + " could not be created there";
}

// What went wrong, for failures that are about the archive as a whole.
std::string ArchiveReason(int result, const ArchiveFailure& failure) {
  switch (result) {
    case RAR_UNKNOWN_FORMAT: return "not a RAR archive";
    case RAR_OLD_FORMAT: return "made by a RAR version older than 1.5, not supported";
    case RAR_BAD_ARCHIVE:
    case RAR_BAD_DATA: return "the archive is damaged";
    case RAR_MISSING_VOLUME: return MissingVolume(failure);
    case RAR_MISSING_PASSWORD: return "it is encrypted and no password was given";
    case RAR_BAD_PASSWORD: return "wrong password";
    case RAR_OPEN_ERROR:
    case RAR_READ_ERROR: return "the file cannot be read";
    case RAR_NO_MEMORY: return "not enough memory";
    case RAR_NOT_SUPPORTED: return "this kind of archive is not supported";
    default: return "the RAR module reported error " + std::to_string(result);
  }
}

std::string EntryReason(const ArchiveFailure& failure) {
  const std::string entry = failure.entry.str();
  switch (failure.result) {
    case RAR_BAD_DATA: return "entry " + entry + " is damaged";
    case RAR_CREATE_ERROR:
    case RAR_WRITE_ERROR:
    case RAR_CLOSE_ERROR: return FolderProblem(failure);
    case RAR_NOT_SUPPORTED: return "entry " + entry + " is of a kind that cannot be extracted";
    case RAR_MISSING_PASSWORD: return "entry " + entry + " is encrypted and no password was given";
    default: return ArchiveReason(failure.result, failure);
  }
}

const char* Why(RefusalReason reason) {
  switch (reason) {
    case RefusalReason::Link: return "a link that points outside the folder";
    case RefusalReason::Name: return "its name leads outside the folder";
    case RefusalReason::Device: return "a device or special file";
    case RefusalReason::InTheWay: return "a link on disk stands in its way";
  }
  return "";
}

std::string RefusedList(const std::string& archive, const ArchiveFailure& failure) {
  const size_t count = failure.refused.size();
  std::string text = "Extracted " + Quoted(archive) + " except " + std::to_string(count) +
                     (count == 1 ? " entry" : " entries") + " refused as unsafe.\n";
  for (size_t i = 0; i < count && i < kRefusedShown; ++i)
    text += "\n" + failure.refused[i].name.str() + ": " + Why(failure.refused[i].reason);

  if (count > kRefusedShown) text += "\nand " + std::to_string(count - kRefusedShown) + " more";
  return text;
}

// The first few names, one a line, and how many more there are.
std::string NameLines(const std::vector<CString>& names) {
  std::string text;
  for (size_t i = 0; i < names.size() && i < kRefusedShown; ++i) text += "\n" + names[i].str();
  if (names.size() > kRefusedShown) text += "\nand " + std::to_string(names.size() - kRefusedShown) + " more";
  return text;
}

std::string DamagedList(const std::string& archive, const ArchiveFailure& failure) {
  const size_t count = failure.damaged.size();
  return "Extracted " + Quoted(archive) + " except " + std::to_string(count) +
         (count == 1 ? " damaged entry, which was" : " damaged entries, which were") + " not written:\n" +
         NameLines(failure.damaged);
}

std::string DamagedTested(const std::string& archive, const ArchiveFailure& failure) {
  const size_t count = failure.damaged.size();
  return "Tested " + Quoted(archive) + ": " + std::to_string(count) +
         (count == 1 ? " entry is damaged:\n" : " entries are damaged:\n") + NameLines(failure.damaged);
}

std::string Headline(const std::string& archive, const ArchiveFailure& failure) {
  using Stage = ArchiveFailure::Stage;
  switch (failure.stage) {
    case Stage::Load: return "Could not open " + Quoted(archive) + ": the RAR module unrar.dll is missing or incomplete.";
    case Stage::Open:
      if (failure.result == RAR_CANCELLED) return "Loading " + Quoted(archive) + " was cancelled.";
      return "Could not open " + Quoted(archive) + ": " + ArchiveReason(failure.result, failure) + ".";
    case Stage::Extract:
      if (failure.result == RAR_UNSAFE_ENTRY) return RefusedList(archive, failure);
      // Gone on past every damaged entry to the archive's end: no entry stopped it.
      if (failure.result == RAR_BAD_DATA && !failure.damaged.empty() && failure.entry.IsEmpty()) return DamagedList(archive, failure);
      if (failure.result == RAR_CANCELLED)
        return "Extracting " + Quoted(archive) + " was cancelled; " + failure.entry.str() + " was not written.";
      return "Could not extract " + Quoted(archive) + ": " + EntryReason(failure) + ".";
    case Stage::Test:
      if (failure.result == RAR_BAD_DATA && !failure.damaged.empty() && failure.entry.IsEmpty())
        return DamagedTested(archive, failure);
      if (failure.result == RAR_CANCELLED) return "Testing " + Quoted(archive) + " was cancelled.";
      return "Could not test " + Quoted(archive) + ": " + EntryReason(failure) + ".";
    case Stage::None: break;
  }
  return "Could not finish with " + Quoted(archive) + ".";
}

}  // namespace

CString TestedMessage(const CString& archivePath, int entries) {
  const std::string archive = Quoted(platform::FileNameOf(archivePath.str()));
  if (entries == 1) return CString("The only entry of " + archive + " is intact.");
  return CString("All " + std::to_string(entries) + " entries of " + archive + " are intact.");
}

CString FailureMessage(const CString& archivePath, const ArchiveFailure& failure, const CString& errorText) {
  std::string text = archivePath.IsEmpty() ? std::string("No archive is loaded: load one first.")
                                           : Headline(platform::FileNameOf(archivePath.str()), failure);
  if (!errorText.IsEmpty()) text += "\n\n" + errorText.str();
  return CString(text);
}
