// The Windows half of AtomicFile: the file is written under a hidden
// temporary name in its target folder, given its times and attributes
// through its own handle, closed, and renamed over the final name
// (MoveFileExW with MOVEFILE_REPLACE_EXISTING), which replaces a file or a
// link as a name and never writes through it, and refuses a folder.
//
// Zero runs are left unwritten as on the POSIX side, but only whole 64 KiB
// blocks of the file's own offsets (what NTFS can leave unallocated in a
// sparse file), and the file is marked sparse (FSCTL_SET_SPARSE) at the
// first such block, so a file without one stays an ordinary file.
#include "extract/AtomicFile.h"

#include <io.h>
#include <windows.h>

#include <winioctl.h>

#include <algorithm>
#include <cerrno>
#include <utility>
#include <vector>

#include "os/win32/Handles.h"
#include "RarLibrary.h"
#include "os/FileSystem.h"
#include "extract/AllZero.h"
#include "extract/TempName.h"

namespace unrar {

using namespace win32;

namespace {

constexpr uint32_t kKeptAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM;

constexpr std::size_t kSparseBlock = std::size_t{64} << 10;

bool Skip(HANDLE file, uint64_t bytes) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(bytes);
  return SetFilePointerEx(file, distance, nullptr, FILE_CURRENT) != 0;
}

bool WriteAll(HANDLE file, const void* data, std::size_t size) {
  const auto* p = static_cast<const char*>(data);
  while (size > 0) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(size, 1u << 30));
    DWORD wrote = 0;
    if (!WriteFile(file, p, chunk, &wrote, nullptr) || wrote == 0) return false;
    p += wrote;
    size -= wrote;
  }
  return true;
}

}  // namespace

bool AtomicFile::UnnamedFilesWork() { return false; }

AtomicFile::AtomicFile(AtomicFile&& other) noexcept { *this = std::move(other); }

AtomicFile& AtomicFile::operator=(AtomicFile&& other) noexcept {
  if (this != &other) {
    Discard();
    folder_ = std::move(other.folder_);
    nameWasTaken_ = std::move(other.nameWasTaken_);
    file_ = std::move(other.file_);
    finalName_ = std::move(other.finalName_);
    tempName_ = std::exchange(other.tempName_, std::string{});
    unnamed_ = false;
    createdMode_ = other.createdMode_;
    createdModeIsExact_ = other.createdModeIsExact_;
    size_ = other.size_;
    endsInHole_ = std::exchange(other.endsInHole_, false);
    sparse_ = std::exchange(other.sparse_, 0);
  }
  return *this;
}

AtomicFile::~AtomicFile() { Discard(); }

void AtomicFile::Discard() {
  file_.Reset();
  if (!tempName_.empty() && folder_) os::RemoveAt(folder_->Get(), tempName_);
  tempName_.clear();
}

int AtomicFile::CreateNamed(int folder, mode_t) {
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::string name;
  const int err = TempName::Create(
      [&](const char* candidate) {
        const std::wstring path = ChildPath(folder, candidate);
        if (path.empty()) return EINVAL;
        handle = CreateFileW(path.c_str(), GENERIC_WRITE | FILE_WRITE_ATTRIBUTES, 0, nullptr, CREATE_NEW,
                             FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
        return handle == INVALID_HANDLE_VALUE ? LastErrno() : 0;
      },
      name);
  if (err != 0) return err;
  file_.Reset(AdoptHandle(handle));
  if (!file_.Valid()) {
    os::RemoveAt(folder, name);
    return EMFILE;
  }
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
  // Files made ahead of time must have no name until placed; this side names every file.
  if (options.onlyUnnamed) {
    errno = EINVAL;
    return RAR_CREATE_ERROR;
  }
  if (const int err = out.CreateNamed(folder->Get(), options.mode)) {
    errno = err;
    return RAR_CREATE_ERROR;
  }
  out.folder_ = std::move(folder);
  out.nameWasTaken_ = options.nameWasTaken;
  out.finalName_ = std::move(finalName);
  out.createdMode_ = options.mode;
  out.size_ = 0;
  out.endsInHole_ = false;
  out.sparse_ = 0;
  return RAR_SUCCESS;
}

int AtomicFile::Write(const void* data, std::size_t size) {
  if (!file_.Valid()) return RAR_WRITE_ERROR;
  const HANDLE file = HandleOf(file_.Get());
  const auto* bytes = static_cast<const uint8_t*>(data);
  std::size_t pending = 0;  // bytes from here on not yet written
  std::size_t at = 0;
  while (at < size) {
    const std::size_t misalign = static_cast<std::size_t>((size_ + at) % kSparseBlock);
    const std::size_t step = std::min(size - at, kSparseBlock - misalign);
    if (misalign != 0 || step < kSparseBlock || !AllZero(bytes + at, step) || !MarkSparse()) {
      at += step;
      continue;
    }
    if (!WriteAll(file, bytes + pending, at - pending) || !Skip(file, step)) return RAR_WRITE_ERROR;
    at += step;
    pending = at;
    endsInHole_ = true;
  }
  if (pending < size) {
    if (!WriteAll(file, bytes + pending, size - pending)) return RAR_WRITE_ERROR;
    endsInHole_ = false;
  }
  size_ += size;
  return RAR_SUCCESS;
}

int AtomicFile::WriteZeros(uint64_t count) {
  if (!file_.Valid()) return RAR_WRITE_ERROR;
  if (count == 0) return RAR_SUCCESS;
  if (MarkSparse()) {
    if (!Skip(HandleOf(file_.Get()), count)) return RAR_WRITE_ERROR;
    endsInHole_ = true;
    size_ += count;
    return RAR_SUCCESS;
  }
  static const std::vector<uint8_t> zeros(kSparseBlock);  // a file system without holes gets them written
  for (; count > 0; count -= std::min<uint64_t>(count, zeros.size())) {
    const std::size_t piece = static_cast<std::size_t>(std::min<uint64_t>(count, zeros.size()));
    if (!WriteAll(HandleOf(file_.Get()), zeros.data(), piece)) return RAR_WRITE_ERROR;
    size_ += piece;
  }
  endsInHole_ = false;
  return RAR_SUCCESS;
}

bool AtomicFile::MarkSparse() {
  if (sparse_ == 0) {
    DWORD returned = 0;
    const bool marked =
        DeviceIoControl(HandleOf(file_.Get()), FSCTL_SET_SPARSE, nullptr, 0, nullptr, 0, &returned, nullptr) != 0;
    sparse_ = marked ? 1 : -1;
  }
  return sparse_ > 0;
}

int AtomicFile::Commit(mode_t permissions, std::optional<int64_t> mtime, uint32_t attributes) {
  if (const int rc = Seal(permissions, mtime, attributes)) return rc;
  return Place();
}

int AtomicFile::Place() {
  if (!file_.Valid()) return RAR_CLOSE_ERROR;
  return RenameIntoPlace();
}

// This side makes no unnamed files, so none is ever given another place.
bool AtomicFile::Rehome(std::shared_ptr<const UniqueFd>, std::string, std::shared_ptr<bool>) { return false; }

int AtomicFile::Seal(mode_t permissions, std::optional<int64_t> mtime, uint32_t attributes) {
  if (!file_.Valid()) return RAR_CLOSE_ERROR;
  if (endsInHole_) {
    // The blocks skipped last were never written: the file ends where its data does without this.
    FILE_END_OF_FILE_INFO end{};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(size_);
    if (!SetFileInformationByHandle(HandleOf(file_.Get()), FileEndOfFileInfo, &end, sizeof end)) return RAR_WRITE_ERROR;
    endsInHole_ = false;
  }
  // The temporary's hidden bit goes; what the entry says (or a mode without
  // the owner's write bit) stays. Attributes 0 leave them as they are, so
  // none at all is "normal".
  uint32_t kept = attributes & kKeptAttributes;
  if (!(permissions & 0200)) kept |= FILE_ATTRIBUTE_READONLY;
  FILE_BASIC_INFO info{};
  info.FileAttributes = kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL;
  if (mtime) info.LastWriteTime = FileTimeOf(*mtime);
  if (!SetFileInformationByHandle(HandleOf(file_.Get()), FileBasicInfo, &info, sizeof info)) return RAR_CLOSE_ERROR;
  return RAR_SUCCESS;
}

int AtomicFile::PlaceUnnamed() { return RenameIntoPlace(); }

int AtomicFile::RenameIntoPlace() {
  // Closing is where the system reports data it could not keep.
  if (_close(file_.Release()) != 0) {
    Discard();
    return RAR_WRITE_ERROR;
  }
  const int err = SwapIntoPlace(folder_->Get());
  if (err != 0) {
    Discard();
    return (err == EISDIR || err == ENAMETOOLONG || err == EINVAL) ? RAR_CREATE_ERROR : RAR_CLOSE_ERROR;
  }
  tempName_.clear();
  return RAR_SUCCESS;
}

// No swap to be had here: a rename that replaces (the hint of taken names
// only serves unnamed files, which this side never makes).
int AtomicFile::SwapIntoPlace(int folder) { return os::RenameAt(folder, tempName_, finalName_); }

}  // namespace unrar
