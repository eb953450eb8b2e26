/*
 * Turns the outcome of a load, extraction, test or listing into the sentences the user reads.
 * FailureMessage hands the archive's bare file name to Headline, which picks a sentence by stage:
 * a walk that reached the end gets a list of what it left out, other failures a reason from
 * EntryReason, which falls back to ArchiveReason for results not tied to one entry. ListingMessage
 * goes its own way and returns an empty text when there is nothing to tell. The functions keep no
 * state between calls.
 */
#include "FailureMessage.h"

#include <string>
#include <vector>

#include "PathSeparators.h"
#include "RarLibrary.h"

namespace {

constexpr size_t kNamesShown = 5;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string Counted(size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

std::string Joined(const std::vector<CString>& names) {
  std::string text;
  // The separator goes in front of each name but the first; seven names give five and then " and 2
  // more".
  for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) text += (i ? ", " : "") + names[i].str();
  if (names.size() > kNamesShown) text += " and " + std::to_string(names.size() - kNamesShown) + " more";
  return text;
}

std::string MissingVolume(const ArchiveFailure& failure) {
  // Missing earlier volumes are the main reason when there are any, and a volume missing after the
  // archive is only added to it. With no names at all the text stays general.
  if (!failure.missingBefore.empty()) {
    std::string text = "it is a later volume of a set whose earlier volumes are missing: " +
                       Joined(failure.missingBefore);
    if (!failure.missingVolume.IsEmpty()) text += "; also missing after it: " + failure.missingVolume.str();
    return text;
  }
  if (failure.missingVolume.IsEmpty()) return "a volume is missing";
  return "a volume is missing: " + failure.missingVolume.str();
}

std::string FolderProblem(const ArchiveFailure& failure) {
  // A recorded folder problem is preferred; without one, the entry that could not be created has
  // to show what went wrong.
  if (!failure.folderProblem.IsEmpty()) return "the folder cannot be written: " + failure.folderProblem.str();
  return "the folder cannot be written: " + failure.entry.str() + " could not be created there";
}

// What went wrong, for failures that are about the archive as a whole.
std::string ArchiveReason(int result, const ArchiveFailure& failure) {
  // Each text is a fragment without a full stop, since the callers set it after a colon or inside
  // brackets.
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
    case RAR_INTERNAL_ERROR: return "the RAR module failed inside (a fault of its own, not of the archive)";
    // A result without a text of its own, such as RAR_CREATE_ERROR while opening, still shows its
    // number.
    default: return "the RAR module reported error " + std::to_string(result);
  }
}

std::string EntryReason(const ArchiveFailure& failure) {
  const std::string entry = failure.entry.str();
  // Results that concern one entry are told with its name: RAR_BAD_DATA blames the entry here,
  // where ArchiveReason blames the whole archive. The create, write and close errors are all told
  // as a problem of the destination folder.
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
    case RefusalReason::NameOutside: return "its name leads outside the folder";
    case RefusalReason::NameReserved: return "a name Windows reserves or does not allow (such as CON, AUX or COM1)";
    case RefusalReason::NameUnprintable: return "its name is empty or holds control characters";
    case RefusalReason::LinkOutside: return "a link that points outside the folder";
    case RefusalReason::LinkPrivilege:
      return "a symbolic link, which Windows makes only for an administrator or in developer mode";
    case RefusalReason::InTheWay: return "a link on disk stands in its way";
    case RefusalReason::CopySource: return "a copy of a file that was not extracted";
    // There is no default label, so a compiler can warn about a reason added without a text.
    // Unknown leaves the switch and gets the general sentence below.
    case RefusalReason::Unknown: break;
  }
  return "it would reach outside the folder";
}

// The first few names, one a line, and how many more there are.
std::string NameLines(const std::vector<CString>& names) {
  // Each name brings its own line break in front, so after a caller's text that ends in a line
  // break the list starts below an empty line.
  std::string text;
  for (size_t i = 0; i < names.size() && i < kNamesShown; ++i) text += "\n" + names[i].str();
  if (names.size() > kNamesShown) text += "\nand " + std::to_string(names.size() - kNamesShown) + " more";
  return text;
}

std::string DamagedList(const std::string& archive, const ArchiveFailure& failure) {
  // The full count, though NameLines names five at most: with eight damaged entries the sentence
  // says 8 and the list ends in "and 3 more".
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

// The entries a walk that went to the end left out, the first few named.
std::string SkippedList(const char* done, const std::string& archive, const ArchiveFailure& failure) {
  const size_t refused = failure.refused.size();
  const size_t partial = failure.partial.size();
  const size_t damaged = failure.damaged.size();
  // Past this line at least one entry is refused or partial, which the sentence for a single kind
  // relies on.
  if (refused == 0 && partial == 0) return DamagedList(archive, failure);
  std::vector<std::string> kinds;
  if (refused > 0) kinds.push_back(std::to_string(refused) + " refused as unsafe");
  if (partial > 0) kinds.push_back(std::to_string(partial) + " lying partly in missing volumes");
  if (damaged > 0) kinds.push_back(std::to_string(damaged) + " damaged");
  std::string text = std::string(done) + " " + Quoted(archive) + " except ";
  if (kinds.size() == 1) {
    // The number in front of the kind is cut off because Counted puts it before the noun: "2
    // refused as unsafe" becomes "2 entries refused as unsafe". Damaged entries can stay out of
    // the sum, as a sole kind is refused or partial here.
    text += Counted(refused + partial, "entry", "entries") + kinds[0].substr(kinds[0].find(' ')) + ".";
  } else {
    // Several kinds give the total first and then the shares: 2 refused and 1 damaged read "3
    // entries: 2 refused as unsafe, 1 damaged".
    text += Counted(refused + partial + damaged, "entry", "entries") + ": ";
    for (size_t i = 0; i < kinds.size(); ++i) text += (i ? ", " : "") + kinds[i];
    text += ".";
  }
  std::vector<std::string> lines;
  for (const RefusedEntry& entry : failure.refused) lines.push_back(entry.name.str() + ": " + Why(entry.reason));
  for (const CString& name : failure.partial) lines.push_back(name.str() + ": part of it lies in a missing volume");
  for (const CString& name : failure.damaged) lines.push_back(name.str() + ": it is damaged");
  text += "\n";
  // The limit counts the lines of all kinds together, in the order they were pushed: 4 refused and
  // 3 partial entries show the 4, then 1 partial, then "and 2 more".
  for (size_t i = 0; i < lines.size() && i < kNamesShown; ++i) text += "\n" + lines[i];
  if (lines.size() > kNamesShown) text += "\nand " + std::to_string(lines.size() - kNamesShown) + " more";
  // A copy, so that the later missing volume can join the earlier ones in one list.
  std::vector<CString> missing = failure.missingBefore;
  if (!failure.missingVolume.IsEmpty()) missing.push_back(failure.missingVolume);
  if (!missing.empty()) text += "\n\nMissing " + std::string(missing.size() == 1 ? "volume: " : "volumes: ") +
                                Joined(missing) + ".";
  return text;
}

std::string Headline(const std::string& archive, const ArchiveFailure& failure) {
  using Stage = ArchiveFailure::Stage;
  switch (failure.stage) {
    case Stage::Load: return "Could not open " + Quoted(archive) + ": the RAR module unrar.dll is missing or incomplete.";
    case Stage::Open:
      // Caught before ArchiveReason, which has no text for a cancel and would report an error
      // number.
      if (failure.result == RAR_CANCELLED) return "Loading " + Quoted(archive) + " was cancelled.";
      return "Could not open " + Quoted(archive) + ": " + ArchiveReason(failure.result, failure) + ".";
    case Stage::Extract:
      // Looked at before the result: a walk that went to the end is told by what it left out,
      // whatever the code says.
      if (failure.walkFinished) return SkippedList("Extracted", archive, failure);
      if (failure.result == RAR_CANCELLED)
        return "Extracting " + Quoted(archive) + " was cancelled; " + failure.entry.str() + " was not written.";
      return "Could not extract " + Quoted(archive) + ": " + EntryReason(failure) + ".";
    case Stage::Test:
      if (failure.walkFinished && !failure.damaged.empty()) return DamagedTested(archive, failure);
      if (failure.walkFinished) return SkippedList("Tested", archive, failure);
      if (failure.result == RAR_CANCELLED) return "Testing " + Quoted(archive) + " was cancelled.";
      return "Could not test " + Quoted(archive) + ": " + EntryReason(failure) + ".";
    case Stage::None: break;
  }
  return "Could not finish with " + Quoted(archive) + ".";
}

std::string AfterEntries(const ListingEnd& end, const char* what) {
  // The caller's words bring the space in front and any comma: " ends early," with 12 entries
  // gives "ends early, after entry 12" and then the last entry's name in brackets. With no entries
  // there is no name to give.
  if (end.entries == 0) return std::string(what) + " before its first entry: nothing could be listed.";
  return std::string(what) + " after entry " + std::to_string(end.entries) + " (" + end.lastEntry.str() +
         "): the entries up to there are listed.";
}

std::string WhereTheListingStopped(const std::string& archive, const ListingEnd& end) {
  switch (end.result) {
    // The listing did not stop short; the empty text makes ListingMessage add nothing.
    case 0: return {};
    case RAR_BAD_ARCHIVE: return Quoted(archive) + AfterEntries(end, end.endsEarly ? " ends early," : " is damaged");
    case RAR_MISSING_VOLUME: {
      const std::string which = end.missingVolume.IsEmpty() ? std::string() : ": " + end.missingVolume.str();
      return "A volume of " + Quoted(archive) + " is missing" + which + ". The entries from there on are not listed.";
    }
    default: {
      // An empty failure is enough: ArchiveReason reads it only for RAR_MISSING_VOLUME, which has
      // its own case above.
      const ArchiveFailure none;
      const std::string what = " could not be listed further (" + ArchiveReason(end.result, none) + "),";
      return Quoted(archive) + AfterEntries(end, what.c_str());
    }
  }
}

}  // namespace

CString TestedMessage(const CString& archivePath, int entries) {
  const std::string archive = Quoted(platform::FileNameOf(archivePath.str()));
  if (entries == 1) return CString("The only entry of " + archive + " is intact.");
  return CString("All " + std::to_string(entries) + " entries of " + archive + " are intact.");
}

CString FailureMessage(const CString& archivePath, const ArchiveFailure& failure, const CString& errorText) {
  // Without a path there is no archive to name, so the failure is not looked at.
  if (archivePath.IsEmpty()) return NothingLoadedMessage();
  std::string text = Headline(platform::FileNameOf(archivePath.str()), failure);
  // Elsewhere the headline already says all that the wrapper's text does.
  if (failure.stage == ArchiveFailure::Stage::Load && !errorText.IsEmpty()) text += "\n\n" + errorText.str();
  return CString(text);
}

CString ListingMessage(const CString& archivePath, const ListingEnd& end) {
  const std::string archive = platform::FileNameOf(archivePath.str());
  std::string text;
  if (!end.missingBefore.empty()) {
    text = Quoted(archive) + " is a later volume of a set whose earlier volumes are missing: " +
           Joined(end.missingBefore) + ". Only the entries that lie whole inside it can be extracted.";
  }
  const std::string stopped = WhereTheListingStopped(archive, end);
  // Both notes can apply to one archive, and an empty line then parts them.
  if (!stopped.empty()) text += (text.empty() ? "" : "\n\n") + stopped;
  return CString(text);
}

CString NothingLoadedMessage() { return CString("No archive is loaded: load one first."); }

bool IsUsersOwnRefusal(const ArchiveFailure& failure) {
  // Both conditions count: RAR_MISSING_PASSWORD without the flag remains a failure with a message
  // of its own, and the flag does not hide a different result.
  return failure.passwordRefused && failure.result == RAR_MISSING_PASSWORD;
}
