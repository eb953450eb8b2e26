#include "extract/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

#include "RarLibrary.h"
#include "os/FileSystem.h"
#include "extract/AllZero.h"
#include "extract/TempName.h"

namespace unrar {

namespace {

// What creating the file in `folder` would have given it, for a file made
// elsewhere and linked in: the folder's group where the folder hands its
// group down (set-group-ID), else the process's own; and the folder's
// default ACL as the file's, with the permissions it was sealed with over
// it, as they are after a create and the chmod that follows. 0 or errno.
int TakeOnFolder(int folder, int file) {
  struct stat dir {
  }, own{};
  if (::fstat(folder, &dir) != 0 || ::fstat(file, &own) != 0) return errno;
  const gid_t group = (dir.st_mode & S_ISGID) != 0 ? dir.st_gid : ::getegid();
  if (own.st_gid != group && ::fchown(file, static_cast<uid_t>(-1), group) != 0) return errno;
  std::vector<uint8_t> acl(1024);
  ssize_t got = ::fgetxattr(folder, "system.posix_acl_default", acl.data(), acl.size());
  if (got < 0 && errno == ERANGE) {
    got = ::fgetxattr(folder, "system.posix_acl_default", nullptr, 0);
    if (got > 0) {
      acl.resize(static_cast<std::size_t>(got));
      got = ::fgetxattr(folder, "system.posix_acl_default", acl.data(), acl.size());
    }
  }
  if (got < 0) {
    if (errno != ENODATA && errno != ENOTSUP && errno != EOPNOTSUPP) return errno;
    // No default ACL there: none inherited from where the file was made either.
    if (::fremovexattr(file, "system.posix_acl_access") != 0 && errno != ENODATA && errno != ENOTSUP &&
        errno != EOPNOTSUPP)
      return errno;
    return 0;
  }
  acl.resize(static_cast<std::size_t>(got));
  // A version word, then entries of a 16-bit tag, 16-bit permissions and a
  // 32-bit id, little-endian.
  constexpr std::size_t kHeader = 4, kEntry = 8;
  if (acl.size() < kHeader || (acl.size() - kHeader) % kEntry != 0) return EINVAL;
  constexpr unsigned kUserObj = 0x01, kGroupObj = 0x04, kMask = 0x10, kOther = 0x20;
  auto tagAt = [&](std::size_t at) { return unsigned{acl[at]} | unsigned{acl[at + 1]} << 8; };
  bool masked = false;
  for (std::size_t at = kHeader; at < acl.size(); at += kEntry) masked = masked || tagAt(at) == kMask;
  const unsigned mode = own.st_mode & 0777;
  for (std::size_t at = kHeader; at < acl.size(); at += kEntry) {
    const unsigned tag = tagAt(at);
    int bits = -1;
    if (tag == kUserObj) bits = static_cast<int>(mode >> 6 & 7);
    if (tag == kMask || (tag == kGroupObj && !masked)) bits = static_cast<int>(mode >> 3 & 7);
    if (tag == kOther) bits = static_cast<int>(mode & 7);
    if (bits < 0) continue;
    acl[at + 2] = static_cast<uint8_t>(bits);
    acl[at + 3] = 0;
  }
  return ::fsetxattr(file, "system.posix_acl_access", acl.data(), acl.size(), 0) == 0 ? 0 : errno;
}

constexpr std::size_t kMinHole = 4096;

// Gives the unnamed file behind fd the name `name` in folder, 0 or errno.
// Linking by descriptor needs no /proc, but kernels before 6.10 allow it
// only to privileged processes (ENOENT otherwise); through /proc anyone can.
int LinkFd(int fd, int folder, const char* name) {
  static std::atomic<bool> byDescriptorRefused{false};
  const bool tryDescriptor = !byDescriptorRefused.load(std::memory_order_relaxed);
  if (tryDescriptor) {
    if (::linkat(fd, "", folder, name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT) return errno;
  }
  char proc[32];
  std::snprintf(proc, sizeof proc, "/proc/self/fd/%d", fd);
  if (::linkat(AT_FDCWD, proc, folder, name, AT_SYMLINK_FOLLOW) != 0) return errno;
  if (tryDescriptor) byDescriptorRefused.store(true, std::memory_order_relaxed);
  return 0;
}

// What a failure to put a finished file at its name becomes.
int PlacementError(int err) {
  return (err == EISDIR || err == ENOTEMPTY || err == EEXIST || err == ENOTDIR || err == ENAMETOOLONG)
             ? RAR_CREATE_ERROR
             : RAR_CLOSE_ERROR;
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
    nameWasTaken_ = std::move(other.nameWasTaken_);
    file_ = std::move(other.file_);
    finalName_ = std::move(other.finalName_);
    tempName_ = std::exchange(other.tempName_, std::string{});
    unnamed_ = std::exchange(other.unnamed_, false);
    createdMode_ = other.createdMode_;
    createdModeIsExact_ = other.createdModeIsExact_;
    size_ = other.size_;
    endsInHole_ = other.endsInHole_;
  }
  return *this;
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  file_.Reset();  // an unnamed file is gone with its last descriptor
  if (!tempName_.empty() && folder_) ::unlinkat(folder_->Get(), tempName_.c_str(), 0);
  tempName_.clear();
  unnamed_ = false;
}

bool AtomicFile::Rehome(std::shared_ptr<const UniqueFd> folder, std::string finalName,
                        std::shared_ptr<bool> nameWasTaken) {
  if (!unnamed_ || !file_.Valid() || !folder || !folder->Valid()) return false;
  if (TakeOnFolder(folder->Get(), file_.Get()) != 0) return false;
  folder_ = std::move(folder);
  finalName_ = std::move(finalName);
  nameWasTaken_ = std::move(nameWasTaken);
  return true;
}

int AtomicFile::CreateNamed(int folder, mode_t mode) {
  int fd = -1;
  std::string name;
  const int err = TempName::Create(
      [&](const char* candidate) {
        fd = ::openat(folder, candidate, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        return fd < 0 ? errno : 0;
      },
      name);
  if (err != 0) return err;
  file_.Reset(fd);
  tempName_ = std::move(name);
  return 0;
}

int AtomicFile::Create(std::shared_ptr<const UniqueFd> folder, std::string finalName, const Options& options,
                       AtomicFile& out) {
  out.Discard();
  if (!folder || !folder->Valid()) {
    errno = EBADF;
    return RAR_CREATE_ERROR;
  }
  const int dir = folder->Get();
  int err = 0;
  if (options.unnamed) {
    out.file_.Reset(::openat(dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, options.mode));
    out.unnamed_ = out.file_.Valid();
    err = out.unnamed_ ? 0 : errno;
  }
  // Any failure of the unnamed kind is worth one named try: that one tells
  // the real reason when there is one.
  if (!out.unnamed_) err = options.onlyUnnamed ? (err != 0 ? err : EOPNOTSUPP) : out.CreateNamed(dir, options.mode);
  if (err != 0) {
    out.Discard();
    errno = err;
    return RAR_CREATE_ERROR;
  }
  out.folder_ = std::move(folder);
  out.nameWasTaken_ = options.nameWasTaken;
  out.finalName_ = std::move(finalName);
  out.createdMode_ = options.mode;
  out.createdModeIsExact_ = options.modeIsExact;
  out.size_ = 0;
  out.endsInHole_ = false;
  return RAR_SUCCESS;
}

int AtomicFile::Write(const void* data, std::size_t size) {
  if (!file_.Valid()) return RAR_WRITE_ERROR;
  if (size == 0) return RAR_SUCCESS;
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

int AtomicFile::WriteZeros(uint64_t count) {
  if (!file_.Valid()) return RAR_WRITE_ERROR;
  if (count == 0) return RAR_SUCCESS;
  if (::lseek(file_.Get(), static_cast<off_t>(count), SEEK_CUR) < 0) return RAR_WRITE_ERROR;
  endsInHole_ = true;
  size_ += count;
  return RAR_SUCCESS;
}

// Unnamed files are named through /proc when they are done.
bool AtomicFile::UnnamedFilesWork() { return ::access("/proc/self/fd", X_OK) == 0; }

int AtomicFile::Commit(mode_t permissions, std::optional<int64_t> mtime, uint32_t attributes) {
  if (const int rc = Seal(permissions, mtime, attributes)) return rc;
  return Place();
}

int AtomicFile::Seal(mode_t permissions, std::optional<int64_t> mtime, uint32_t /*attributes*/) {
  if (!file_.Valid()) return RAR_CLOSE_ERROR;
  const int fd = file_.Get();
  if (endsInHole_ && ::ftruncate(fd, static_cast<off_t>(size_)) != 0) return RAR_WRITE_ERROR;
  endsInHole_ = false;
  const bool modeIsRight = createdModeIsExact_ && permissions == createdMode_;
  if (!modeIsRight && ::fchmod(fd, permissions) != 0) return RAR_CLOSE_ERROR;
  os::SetModificationTime(fd, mtime);
  return RAR_SUCCESS;
}

int AtomicFile::Place() {
  if (!file_.Valid()) return RAR_CLOSE_ERROR;
  return unnamed_ ? PlaceUnnamed() : RenameIntoPlace();
}

int AtomicFile::PlaceUnnamed() {
  const int folder = folder_->Get();
  int err = LinkFd(file_.Get(), folder, finalName_.c_str());
  if (err == 0) {
    unnamed_ = false;
    if (nameWasTaken_) *nameWasTaken_ = false;
    if (::close(file_.Release()) != 0) {  // data the file system could not keep: take the name back
      ::unlinkat(folder, finalName_.c_str(), 0);
      return RAR_WRITE_ERROR;
    }
    return RAR_SUCCESS;
  }
  if (err != EEXIST) {
    Discard();
    return PlacementError(err);
  }
  // A link cannot replace a name; a rename replaces it whole.
  std::string name;
  err = TempName::Create([&](const char* candidate) { return LinkFd(file_.Get(), folder, candidate); }, name);
  if (err != 0) {
    Discard();
    return PlacementError(err);
  }
  tempName_ = std::move(name);
  unnamed_ = false;
  return RenameIntoPlace();
}

int AtomicFile::RenameIntoPlace() {
  if (::close(file_.Release()) != 0) {
    Discard();
    return RAR_WRITE_ERROR;
  }
  const int err = SwapIntoPlace(folder_->Get());
  if (err != 0) {
    Discard();
    return PlacementError(err);
  }
  tempName_.clear();
  return RAR_SUCCESS;
}

int AtomicFile::SwapIntoPlace(int folder) {
  const char* temp = tempName_.c_str();
  const char* name = finalName_.c_str();
  if (::renameat2(folder, temp, folder, name, RENAME_EXCHANGE) != 0) {
    if (errno != ENOENT && errno != EINVAL && errno != ENOSYS) return errno;
    // The name is free (or swaps are not to be had here): a plain rename.
    if (nameWasTaken_) *nameWasTaken_ = errno != ENOENT;
    return ::renameat(folder, temp, folder, name) == 0 ? 0 : errno;
  }
  if (nameWasTaken_) *nameWasTaken_ = true;
  // The old entry now has the temporary name.
  if (::unlinkat(folder, temp, 0) == 0) return 0;
  const int err = errno;  // a folder (EISDIR) is never replaced: swap it back
  if (::renameat2(folder, temp, folder, name, RENAME_EXCHANGE) != 0) return err;
  return err == EPERM ? EISDIR : err;  // some systems say EPERM for unlinking a folder
}

}  // namespace unrar
