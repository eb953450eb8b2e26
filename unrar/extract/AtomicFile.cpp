/*
 * Writes a file under a temporary name and gives it its final name only once complete, so a failed
 * extraction leaves nothing under that name. Create opens the temporary file, Write appends to it,
 * and Commit sets mode and time, closes and renames. Until the rename succeeds, tempName_ marks a
 * file that Discard, also run by the destructor, must remove.
 */
#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "archive/RarLibrary.h"
#include "FileTime.h"
#include "TempName.h"

namespace unrar {

namespace {

constexpr std::size_t kMinHole = 4096;

// Comparing the block with itself shifted by one byte proves each byte equals the one before, so a
// zero first byte makes them all zero.
bool AllZero(const void* data, std::size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  return size > 0 && p[0] == 0 && std::memcmp(p, p + 1, size - 1) == 0;
}

bool WriteAll(int fd, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t n = ::write(fd, p, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

AtomicFile::AtomicFile(AtomicFile&& other) noexcept { *this = std::move(other); }

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    Discard();
    folder_ = std::move(other.folder_);
    file_ = std::move(other.file_);
    finalName_ = std::move(other.finalName_);
    // Emptied explicitly, since a moved-from string may keep its text and other's destructor would
    // then unlink the file now owned here.
    tempName_ = std::exchange(other.tempName_, std::string{});
    size_ = other.size_;
    endsInHole_ = other.endsInHole_;
  }
  return *this;
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  file_.Reset();
  if (!tempName_.empty() && folder_) ::unlinkat(folder_->Get(), tempName_.c_str(), 0);
  tempName_.clear();
}

int AtomicFile::Create(std::shared_ptr<const UniqueFd> folder, std::string finalName, AtomicFile& out) {
  out.Discard();
  if (!folder || !folder->Valid()) return RAR_CREATE_ERROR;
  int fd = -1;
  std::string name;
  const int err = TempName::Create(
      [&](const char* candidate) {
        // O_EXCL refuses a name already taken, so no existing file is opened or overwritten.
        fd = ::openat(folder->Get(), candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        return fd < 0 ? errno : 0;
      },
      name);
  if (err != 0) return RAR_CREATE_ERROR;
  out.folder_ = std::move(folder);
  out.file_.Reset(fd);
  out.finalName_ = std::move(finalName);
  out.tempName_ = std::move(name);
  out.size_ = 0;
  out.endsInHole_ = false;
  return RAR_SUCCESS;
}

int AtomicFile::Write(const void* data, std::size_t size) {
  if (!file_.Valid()) return RAR_WRITE_ERROR;
  if (size == 0) return RAR_SUCCESS;
  // Long zero runs are seeked over, leaving a hole where the file system supports it.
  if (size >= kMinHole && AllZero(data, size)) {
    if (::lseek(file_.Get(), static_cast<off_t>(size), SEEK_CUR) < 0) return RAR_WRITE_ERROR;
    endsInHole_ = true;
  } else {
    if (!WriteAll(file_.Get(), data, size)) return RAR_WRITE_ERROR;
    endsInHole_ = false;
  }
  size_ += size;
  return RAR_SUCCESS;
}

int AtomicFile::Commit(mode_t permissions, std::optional<int64_t> mtime) {
  if (!file_.Valid()) return RAR_CLOSE_ERROR;
  const int fd = file_.Get();
  // Seeking alone does not lengthen a file: 100 bytes of data, then 8192 zeros, leave it 100 bytes
  // long until this sets 8292.
  if (endsInHole_ && ::ftruncate(fd, static_cast<off_t>(size_)) != 0) return RAR_WRITE_ERROR;
  if (::fchmod(fd, permissions) != 0) return RAR_CLOSE_ERROR;
  SetModificationTime(fd, mtime);
  // Release gives up ownership first, so Discard cannot close the descriptor twice.
  if (::close(file_.Release()) != 0) {
    Discard();
    return RAR_WRITE_ERROR;
  }
  const int folder = folder_->Get();
  if (::renameat(folder, tempName_.c_str(), folder, finalName_.c_str()) != 0) {
    // Saved before Discard, whose system calls may change errno.
    const int err = errno;
    Discard();
    return (err == EISDIR || err == ENOTEMPTY || err == EEXIST || err == ENOTDIR || err == ENAMETOOLONG) ? RAR_CREATE_ERROR
                                                                                   : RAR_CLOSE_ERROR;
  }
  tempName_.clear();
  return RAR_SUCCESS;
}

}  // namespace unrar
