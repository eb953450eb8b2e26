/*
 * Drives one archive from open to last entry. Open walks to the archive's headers, copies the
 * comment and, in extract mode, starts the extractor; with encrypted headers and a deferred
 * password it stops early, and the first ReadHeader finishes the job through Unlock. After that
 * the caller alternates ReadHeader and ProcessFile, which share current_ and haveCurrent_: a
 * header read sets them up, and processing uses them up. Failures come back as RAR_* results, and
 * some are also explained to the caller's callback through Tell.
 */
#include "ArchiveSession.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "OldComment.h"
#include "extract/ProgressReport.h"

namespace unrar {

unsigned ArchiveFlags(const ArchiveInfo& info) {
  unsigned flags = 0;
  if (info.volume) flags |= RAR_ARCHIVE_VOLUME;
  if (info.comment.present) flags |= RAR_ARCHIVE_COMMENT;
  if (info.locked) flags |= RAR_ARCHIVE_LOCKED;
  if (info.solid) flags |= RAR_ARCHIVE_SOLID;
  if (info.recovery) flags |= RAR_ARCHIVE_RECOVERY;
  if (info.encryptedHeaders) flags |= RAR_ARCHIVE_ENC_HEADERS;
  if (info.format == 5) flags |= RAR_ARCHIVE_RAR5;
  // These two describe a volume's place and naming, so they are set only together with
  // RAR_ARCHIVE_VOLUME.
  if (info.volume && info.firstVolume) flags |= RAR_ARCHIVE_FIRST_VOLUME;
  if (info.volume && info.newNaming) flags |= RAR_ARCHIVE_NEW_NAMING;
  return flags;
}

std::unique_ptr<ArchiveSession> ArchiveSession::Open(RAROpenArchiveDataEx& data) {
  // Cleared before any check, so that a refused open leaves no stale comment or flags in the
  // caller's record.
  data.CmtSize = 0;
  data.CmtState = 0;
  data.Flags = 0;
  // The defer bit is taken out first, so the mode that remains can be compared with plain list and
  // extract.
  const unsigned mode = data.OpenMode & ~unsigned{RAR_OM_DEFER_PASSWORD};
  const bool defer = (data.OpenMode & RAR_OM_DEFER_PASSWORD) != 0;
  if (data.ArcName == nullptr || (mode != RAR_OM_LIST && mode != RAR_OM_EXTRACT)) {
    data.OpenResult = RAR_BAD_PARAMETER;
    return nullptr;
  }
  std::unique_ptr<ArchiveSession> session(new ArchiveSession);
  session->mode_ = mode;
  session->ahead_ = AheadSettings::FromOpenRecord(data.AheadThreads, data.AheadMemoryMiB, data.AheadMemoryMaxMiB);
  int result = session->walker_.Open(data.ArcName);
  // Filled in before the result is looked at, so the caller gets the flags found so far even when
  // the open fails.
  data.Flags = ArchiveFlags(session->walker_.Info());
  // The open counts as a success although no entry can be read yet. A callback is set on a handle,
  // which exists only after this return, so the password can't be asked for here. This path also
  // returns before the comment is copied or an extractor is made.
  if (result == RAR_MISSING_PASSWORD && defer && session->walker_.Info().encryptedHeaders) {
    session->locked_ = true;
    data.OpenResult = RAR_SUCCESS;
    return session;
  }
  if (result != RAR_SUCCESS) {
    data.OpenResult = static_cast<unsigned>(result);
    return nullptr;
  }
  if (data.CmtBuf != nullptr && data.CmtBufSize > 0) session->CopyComment(data);

  if (session->mode_ == RAR_OM_EXTRACT) {
    result = session->StartExtractor();
    if (result != RAR_SUCCESS) {
      data.OpenResult = static_cast<unsigned>(result);
      return nullptr;
    }
  }
  data.OpenResult = RAR_SUCCESS;
  return session;
}

int ArchiveSession::StartExtractor() {
  // The extractor gets pointers to this session's unlocker and header queue, so it works on the
  // same password state and the same walk as the session does.
  extractor_ = Extractor::Create(walker_.Volumes(), walker_.Info().solid, &unlocker_, &headers_, ahead_);
  return RAR_SUCCESS;
}

void ArchiveSession::CopyComment(RAROpenArchiveDataEx& data) {
  const CommentLocation& comment = walker_.Info().comment;
  if (!comment.present) return;
  // A non-zero version marks a comment that needs the old decoder; with zero, only stored text can
  // be copied, and other kinds are reported as unsupported.
  if (comment.unpVersion != 0) {
    CopyPackedComment(data);
    return;
  }
  if (!comment.stored) {
    data.CmtState = RAR_NOT_SUPPORTED;
    return;
  }
  // One byte of the buffer is kept back for the terminating zero. Open calls this only with a size
  // above 0, so the subtraction can't wrap.
  long copied = walker_.ReadComment(data.CmtBuf, data.CmtBufSize - 1);
  if (copied < 0) {
    data.CmtState = RAR_READ_ERROR;
    return;
  }
  data.CmtBuf[copied] = '\0';
  data.CmtSize = static_cast<unsigned>(copied) + 1;
  data.CmtState = 1;
}

void ArchiveSession::CopyPackedComment(RAROpenArchiveDataEx& data) {
  const CommentLocation& comment = walker_.Info().comment;
  std::vector<uint8_t> packed(static_cast<std::size_t>(comment.size));  // a header's room: under 64 KiB
  std::string text;
  // A short read counts as a read error, so the decoder is never given a partly filled buffer.
  int result = walker_.ReadComment(reinterpret_cast<char*>(packed.data()), packed.size()) ==
                       static_cast<long>(packed.size())
                   ? UnpackOldComment(comment, packed, text)
                   : RAR_READ_ERROR;
  if (result != RAR_SUCCESS) {
    data.CmtState = static_cast<unsigned>(result);
    return;
  }
  // A longer text is cut to fit: 500 bytes into a buffer of 100 copies 99, and CmtSize is then 100
  // with the terminating zero. CmtState is 1 in that case too.
  const std::size_t copied = std::min<std::size_t>(text.size(), data.CmtBufSize - 1);
  std::memcpy(data.CmtBuf, text.data(), copied);
  data.CmtBuf[copied] = '\0';
  data.CmtSize = static_cast<unsigned>(copied) + 1;
  data.CmtState = 1;
}

// Encrypted headers: the walk can only start once a password opens them.
int ArchiveSession::Unlock() {
  // Asks again after each wrong password. The loop ends when one opens the headers, when no
  // password is to be had, or on another failure; in the last two cases locked_ stays set, so the
  // next ReadHeader tries again.
  for (;;) {
    const SecretBytes* password = nullptr;
    int result = password_.Current(nullptr, password);
    if (result != RAR_SUCCESS) return result;
    keys_.SetPassword(password);
    result = walker_.Unlock(keys_);
    if (result == RAR_BAD_PASSWORD) {
      // The key ring was handed a pointer that came from password_, so it lets go of it before
      // that answer is rejected.
      keys_.SetPassword(nullptr);
      password_.Reject();
      continue;
    }
    if (result != RAR_SUCCESS) return result;
    password_.Accept();
    locked_ = false;
    // Open skipped the extractor for a locked archive, so extract mode starts it here, before the
    // first entry is read.
    return mode_ == RAR_OM_EXTRACT ? StartExtractor() : RAR_SUCCESS;
  }
}

int ArchiveSession::ReadHeader(const EntryHeader*& entry) {
  // An entry left unprocessed is skipped, which in a solid archive decodes it.
  if (haveCurrent_ && extractor_) extractor_->Process(current_, RAR_SKIP, nullptr);
  // Cleared before anything can fail, so that after an error or the archive's end ProcessFile has
  // no old entry to work on.
  haveCurrent_ = false;
  if (locked_) {
    int result = Unlock();
    if (result != RAR_SUCCESS) return result;
  }
  int result = headers_.Next(current_);
  if (result == RAR_BAD_ARCHIVE)
    Tell(result, nullptr, nullptr, walker_.EndedEarly() ? RAR_DETAIL_ENDS_EARLY : RAR_DETAIL_DAMAGED);
  if (result != RAR_SUCCESS) return result;
  if (extractor_) {
    // The extractor hears of each entry before the caller does; if it objects, haveCurrent_ stays
    // false and the entry can't be processed.
    result = extractor_->OnHeader(current_);
    if (result != RAR_SUCCESS) return result;
  }
  haveCurrent_ = true;
  entry = &current_;
  return RAR_SUCCESS;
}

int ArchiveSession::ProcessFile(int operation, const char* destFolder) {
  if (!haveCurrent_) return RAR_BAD_PARAMETER;
  if (operation != RAR_SKIP && operation != RAR_TEST && operation != RAR_EXTRACT) return RAR_BAD_PARAMETER;
  if (!extractor_) {
    if (operation != RAR_SKIP) return RAR_BAD_PARAMETER;
    haveCurrent_ = false;
    return RAR_SUCCESS;  // the next header read seeks past the data
  }
  // The entry is used up whatever comes of it: a second call without a new ReadHeader gets
  // RAR_BAD_PARAMETER, and ReadHeader won't skip it again.
  haveCurrent_ = false;
  if (operation != RAR_SKIP) {
    // Each entry's start is reported, so a cancel lands before it writes anything.
    const ProgressReport progress(password_.Callback(), password_.UserData());
    // A non-zero answer from the callback stops the entry: the extractor abandons it, and the
    // answer itself becomes the result.
    if (const int rc = progress.Report(current_.name, 0, current_.unpackedSize)) {
      extractor_->Abandon();
      return rc;
    }
    extractor_->SetProgress(progress);
  }
  const int result = extractor_->Process(current_, operation, destFolder);
  const char* reason = result == RAR_SUCCESS ? nullptr : extractor_->FailureReason();
  const unsigned detail = result == RAR_UNSAFE_ENTRY ? extractor_->RefusalDetail() : 0;
  // A failure with neither a reason nor a detail is left to the result code alone.
  if (reason != nullptr || detail != 0) Tell(result, current_.name.c_str(), reason, detail);
  return result;
}

void ArchiveSession::Tell(int result, const char* entryName, const char* reason, unsigned detail) const {
  if (password_.Callback() == nullptr) return;
  // The record lives on the stack and points at the caller's strings, so it holds only while the
  // callback runs.
  RARFailure failure{entryName, result, reason, detail};
  password_.Callback()(RAR_MSG_FAILURE, &failure, password_.UserData());
}

}  // namespace unrar
