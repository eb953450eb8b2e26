// The POSIX side of the seam (FileSystem.h): descriptors relative to open
// folders (openat and friends), so nothing below the destination is ever
// reached by a joined path.
#include "os/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "RarLibrary.h"
#include "os/UniqueFd.h"

namespace unrar::os {

namespace {

// O_NOFOLLOW covers only the last part of the name, which is enough because OpenFolderAt takes one
// name at a time. OpenDestination leaves it out, so the destination itself may be a link.
constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Call it straight after the failing call, before anything else can change errno. EIO stands in
// for an errno of 0, since 0 would be read as success.
int Fail() { return errno != 0 ? errno : EIO; }

FileFacts FactsFrom(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_size), static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
}

// Descriptors open in this process now; a guess when /proc is not there.
std::size_t OpenDescriptors() {
  DIR* dir = ::opendir("/proc/self/fd");
  if (!dir) return 64;
  // The count also takes in ".", ".." and the descriptor opendir itself holds, so it runs three
  // high: 5 open descriptors give 8. DescriptorsLeft therefore errs on the low side.
  std::size_t count = 0;
  while (::readdir(dir)) ++count;
  ::closedir(dir);
  return count;
}

}  // namespace

int OpenForReading(const std::string& path, bool regularOnly, UniqueFd& out, FileFacts* facts) {
  // Opening a FIFO would wait for a writer, and a terminal could become the
  // controlling one: open without either, then keep only a regular file.
  const int extra = regularOnly ? O_NONBLOCK | O_NOCTTY : 0;
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | extra));
  if (!fd.Valid()) return Fail();
  if (regularOnly || facts) {
    FileFacts got;
    // Asking for facts brings the regular-file check with it, even when regularOnly is false.
    if (const int err = FactsOf(fd.Get(), got)) {
      // FactsOf returns EINVAL for a non-regular file without setting errno, so it is set here to
      // match the returned code.
      errno = err;
      return err;
    }
    if (facts) *facts = got;
  }
  // Non-blocking mode was wanted only for the open itself. From here out is replaced, so a failed
  // call leaves the caller's descriptor as it was.
  if (regularOnly) ::fcntl(fd.Get(), F_SETFL, ::fcntl(fd.Get(), F_GETFL) & ~O_NONBLOCK);
  out = std::move(fd);
  return 0;
}

int FactsOf(int fd, FileFacts& facts) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return Fail();
  if (!S_ISREG(st.st_mode)) return EINVAL;
  facts = FactsFrom(st);
  return 0;
}

// Leaves the descriptor's file position alone. The count may be short, 0 means the end of the
// file, and a read interrupted by a signal is tried again.
long ReadAt(int fd, uint64_t offset, void* destination, std::size_t count) {
  for (;;) {
    const ssize_t got = ::pread(fd, destination, count, static_cast<off_t>(offset));
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -1;
  }
}

// Lists the stretches that hold data, in order. With size 12288 and data only in 4096 to 8192, the
// first pass stores {4096, 8192} and the next SEEK_DATA, from 8192, fails with ENXIO and ends the
// loop. The lseek calls move the file position, so a later Read does not start where it would have
// before.
std::vector<Extent> DataExtents(int fd, uint64_t size) {
  std::vector<Extent> out;
  uint64_t at = 0;
  while (at < size) {
    const off_t data = ::lseek(fd, static_cast<off_t>(at), SEEK_DATA);
    if (data < 0) {
      if (errno == ENXIO) break;    // only a hole from here to the end
      return {Extent{0, size}};     // no holes to be asked about here
    }
    const off_t hole = ::lseek(fd, data, SEEK_HOLE);
    if (hole < 0) return {Extent{0, size}};
    // The end of the file counts as a hole, so data running to the end still gets one. The minimum
    // cuts off anything the file gained after size was taken.
    const uint64_t end = std::min<uint64_t>(static_cast<uint64_t>(hole), size);
    if (static_cast<uint64_t>(data) >= end) break;
    out.push_back({static_cast<uint64_t>(data), end});
    at = end;
  }
  return out;
}

long Read(int fd, void* destination, std::size_t count) {
  for (;;) {
    const ssize_t got = ::read(fd, destination, count);
    if (got >= 0) return static_cast<long>(got);
    if (errno != EINTR) return -1;
  }
}

void AdviseSequential(int fd) { ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL); }

void Close(int fd) { ::close(fd); }

void* MapPages(std::size_t size) {
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, which is not null; callers get nullptr instead.
  return memory == MAP_FAILED ? nullptr : memory;
}

void UnmapPages(void* memory, std::size_t size) { ::munmap(memory, size); }

void AdviseLargePages(void* memory, std::size_t size) {
#ifdef MADV_HUGEPAGE
  ::madvise(memory, size, MADV_HUGEPAGE);
#else
  (void)memory;
  (void)size;
#endif
}

uint64_t PhysicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  return pages > 0 && pageSize > 0 ? uint64_t(pages) * uint64_t(pageSize) : 0;
}

uint64_t AddressSpaceLimit() {
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return UINT64_MAX;
  return limit.rlim_cur;
}

uint64_t AddressSpaceLeft() {
  uint64_t limit = AddressSpaceLimit();
  // A 32-bit process gets a ceiling of 2 GiB even without a set limit, so the early return below
  // is for 64-bit only.
  if constexpr (sizeof(void*) == 4) limit = std::min<uint64_t>(limit, uint64_t{2} << 30);
  if (limit == UINT64_MAX) return limit;
  // The first figure of statm is the mapped size, in pages.
  unsigned long long pages = 0;
  if (FILE* statm = std::fopen("/proc/self/statm", "re")) {
    if (std::fscanf(statm, "%llu", &pages) != 1) pages = 0;
    std::fclose(statm);
  }
  // With a 4 GiB limit and 262144 pages of 4096 bytes mapped, 1 GiB is used and 3 GiB left. If
  // statm could not be read, pages is 0 and the whole limit is reported.
  const uint64_t used = uint64_t{pages} * static_cast<uint64_t>(::sysconf(_SC_PAGESIZE));
  return limit > used ? limit - used : 0;
}

uint64_t FreeSpace(int folder) {
  struct statvfs facts {};
  // An unknown amount is reported as unlimited, so it is not mistaken for a full disk.
  if (::fstatvfs(folder, &facts) != 0) return UINT64_MAX;
  return uint64_t{facts.f_bavail} * uint64_t{facts.f_frsize};
}

int OpenDestination(const char* folder, mode_t folderMode, UniqueFd& out) {
  const std::string path = (folder && *folder) ? folder : ".";
  out.Reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (out.Valid()) return 0;
  if (errno != ENOENT) return Fail();
  // Starting at 1 keeps a leading slash from giving an empty prefix: "/a/b" makes "/a", then
  // "/a/b". EEXIST is passed over, and the open after the loop settles whether the last one is a
  // folder.
  for (std::size_t pos = 1; pos <= path.size(); ++pos) {
    if (pos == path.size() || path[pos] == '/') {
      const std::string prefix = path.substr(0, pos);
      if (::mkdir(prefix.c_str(), folderMode) != 0 && errno != EEXIST) return Fail();
    }
  }
  out.Reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  return out.Valid() ? 0 : Fail();
}

int OpenFolderAt(int parent, const std::string& name, UniqueFd& out) {
  out.Reset(::openat(parent, name.c_str(), kFolderFlags));
  if (out.Valid()) return 0;
  // Kept before KindAt, whose fstatat may change errno. Linux can answer ENOTDIR for a link too
  // when both flags are given, hence the second look.
  const int err = Fail();
  // O_NOFOLLOW on a link says ELOOP, O_DIRECTORY on a file ENOTDIR.
  if (err == ENOTDIR && KindAt(parent, name) == Kind::Link) return ELOOP;
  return err;
}

int MakeFolderAt(int parent, const std::string& name, mode_t mode) {
  return ::mkdirat(parent, name.c_str(), mode) == 0 ? 0 : Fail();
}

int OpenFileAt(int parent, const std::string& name, UniqueFd& out) {
  // O_NONBLOCK keeps a FIFO from stalling the open until FactsOf can refuse it. It stays set,
  // which makes no difference to reading a regular file.
  out.Reset(::openat(parent, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!out.Valid()) return Fail();
  FileFacts facts;
  if (const int err = FactsOf(out.Get(), facts)) {
    out.Reset();
    return err;
  }
  return 0;
}

Kind KindAt(int parent, const std::string& name) {
  struct stat st {};
  // Missing covers every fstatat failure, not just an absent name. A link is judged itself, so a
  // dangling one is still Link.
  if (::fstatat(parent, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return Kind::Missing;
  if (S_ISLNK(st.st_mode)) return Kind::Link;
  if (S_ISREG(st.st_mode)) return Kind::File;
  if (S_ISDIR(st.st_mode)) return Kind::Folder;
  return Kind::Other;
}

int RenameAt(int folder, const std::string& from, const std::string& to) {
  return ::renameat(folder, from.c_str(), folder, to.c_str()) == 0 ? 0 : Fail();
}

bool NameIsItsOwnAt(int, const std::string&) { return true; }

// With flags 0 a folder is not removed, and a link goes without its target being touched. Failure
// is not reported.
void RemoveAt(int folder, const std::string& name) { ::unlinkat(folder, name.c_str(), 0); }

int SymlinkAt(const std::string& target, int folder, const std::string& name) {
  return ::symlinkat(target.c_str(), folder, name.c_str()) == 0 ? 0 : Fail();
}

// Flags 0 means a symbolic link given as fromName is linked itself, not followed.
int HardlinkAt(int fromFolder, const std::string& fromName, int folder, const std::string& name) {
  return ::linkat(fromFolder, fromName.c_str(), folder, name.c_str(), 0) == 0 ? 0 : Fail();
}

void SetMode(int fd, mode_t mode) { ::fchmod(fd, mode); }

void SetNewFolderMode(int fd, mode_t mode) {
  struct stat st {};
  // A folder made inside a setgid folder inherits that bit, and a plain fchmod would drop it: 0755
  // becomes 02755 here.
  if (::fstat(fd, &st) == 0 && (st.st_mode & S_ISGID)) mode |= S_ISGID;
  ::fchmod(fd, mode);
}

void SetModificationTime(int fd, std::optional<int64_t> mtime) {
  if (!mtime) return;
  // The first entry is the access time, set to now; the second is the modification time, in whole
  // seconds.
  const struct timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(*mtime), 0}};
  ::futimens(fd, times);
}

void SetModificationTimeAt(int folder, const std::string& name, std::optional<int64_t> mtime) {
  if (!mtime) return;
  const struct timespec times[2] = {{0, UTIME_NOW}, {static_cast<time_t>(*mtime), 0}};
  ::utimensat(folder, name.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

bool FolderKeepsNewModes(int fd) {
  // Size 0 asks only whether a default ACL exists, as one would alter the modes of new entries.
  // Errors other than "none" or "not supported" give false.
  return ::fgetxattr(fd, "system.posix_acl_default", nullptr, 0) < 0 &&
         (errno == ENODATA || errno == ENOTSUP || errno == EOPNOTSUPP);
}

// umask() can only be read by setting it, which races with other threads of
// the host process; the kernel reports it in /proc instead.
mode_t ProcessUmask() {
  mode_t bits = 022;
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned value = 0;
      // The figure is octal: "0022" is read as 18, the same value as the 022 fallback.
      if (std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &value) == 1) {
        bits = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(f);
  }
  return bits;
}

std::size_t DescriptorsLeft() {
  struct rlimit limit {};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0) return 64;
  const std::size_t soft = limit.rlim_cur == RLIM_INFINITY ? SIZE_MAX : static_cast<std::size_t>(limit.rlim_cur);
  const std::size_t open = OpenDescriptors();
  return soft > open ? soft - open : 0;
}

uint64_t RandomSeed() {
  uint64_t r = 0;
  // GRND_NONBLOCK fails rather than waits when the kernel's random pool is not ready; the seed is
  // then just the shifted process id.
  if (getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) r = 0;
  return r ^ (static_cast<uint64_t>(getpid()) << 32);
}

}  // namespace unrar::os
