// The module's one seam to the operating system: every call into it that
// extraction, volume reading and the decoders' window make goes through
// here. Two sides, chosen at build time: os/posix/ (Linux and the like)
// and os/win32/ (Windows, wide-character APIs on "\\?\" paths). No file
// outside those two folders includes a system header of either.
//
// Open files and folders are descriptors (int) on both sides: POSIX ones,
// or on Windows the C runtime's over the handle (its HANDLE stays inside
// win32/). Names are UTF-8 components of one folder, never paths to split.
// Results are 0 or an errno value (ENOENT, EEXIST, ELOOP for a link or
// reparse point met where a plain name was asked for, EMFILE/ENFILE when
// out of descriptors), so the logic above reads the same on both sides.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace unrar {

class UniqueFd;

namespace os {

// ---- Reading archives ----

struct FileFacts {
  uint64_t size = 0;
  uint64_t device = 0;  // with inode: the file, whatever name it was reached by
  uint64_t inode = 0;
};

// Opens path (UTF-8) for reading. With regularOnly, anything but a regular
// file (a FIFO, device or folder) is refused with EINVAL at once, without
// waiting on it. facts may be null.
int OpenForReading(const std::string& path, bool regularOnly, UniqueFd& out, FileFacts* facts);
// Facts of an open file; EINVAL when it is not a regular file.
int FactsOf(int fd, FileFacts& facts);
// Bytes read (0 at the end), or -1 on an error. Interrupted calls are retried.
long ReadAt(int fd, uint64_t offset, void* destination, std::size_t count);
// The parts of an open file of this size that hold data, in order, as
// [begin, end) pairs: what lies between them is a hole (reads as zeros,
// takes no room). A file system that cannot tell gives the whole file.
struct Extent {
  uint64_t begin = 0;
  uint64_t end = 0;
};
std::vector<Extent> DataExtents(int fd, uint64_t size);
long Read(int fd, void* destination, std::size_t count);
// A hint that the file will be read front to back.
void AdviseSequential(int fd);
void Close(int fd);

// ---- Memory for the decoders' window ----

// Zero-filled pages, or null.
void* MapPages(std::size_t size);
void UnmapPages(void* memory, std::size_t size);
// A hint that mapped pages will be used at random all over (a PPMd model):
// large pages, where the system has them, spare most address translations.
void AdviseLargePages(void* memory, std::size_t size);
// The machine's memory, 0 when unknown; the process's address-space limit,
// UINT64_MAX when none.
uint64_t PhysicalMemory();
uint64_t AddressSpaceLimit();
// Address space the process may still map (under its limit, and the 2 GiB
// a 32-bit process has), UINT64_MAX when nothing bounds it.
uint64_t AddressSpaceLeft();
// Bytes the process may still write on the file system that holds folder,
// UINT64_MAX when unknown.
uint64_t FreeSpace(int folder);

// ---- The destination folder ----

// The destination itself, opened as named (links included) and created with
// its missing parents. path null or empty: the current folder.
int OpenDestination(const char* path, mode_t folderMode, UniqueFd& out);
// A folder below parent, never through a link or reparse point (ELOOP).
int OpenFolderAt(int parent, const std::string& name, UniqueFd& out);
int MakeFolderAt(int parent, const std::string& name, mode_t mode);
// A regular file below parent for reading; ELOOP for a link, EINVAL for anything else.
int OpenFileAt(int parent, const std::string& name, UniqueFd& out);

enum class Kind { Missing, File, Folder, Link, Other };
Kind KindAt(int parent, const std::string& name);
// False when name below parent reaches something whose own (long) name is
// another, case ignored: a short alias of it. True when nothing is there,
// and always where names have no aliases.
bool NameIsItsOwnAt(int parent, const std::string& name);

// Replaces to's entry (a file or link, never a folder) with from's.
int RenameAt(int folder, const std::string& from, const std::string& to);
void RemoveAt(int folder, const std::string& name);
// A symbolic link holding target ('/'-separated, checked to stay inside).
int SymlinkAt(const std::string& target, int folder, const std::string& name);
// A second name for fromFolder/fromName, in folder.
int HardlinkAt(int fromFolder, const std::string& fromName, int folder, const std::string& name);

// Permission bits on an open file or folder (a no-op where the system has none).
void SetMode(int fd, mode_t mode);
// The same for a folder just made, keeping the set-group-ID bit it took
// from a parent that has one: what is made inside it later then keeps
// getting that folder's group, as the owner of the tree meant.
void SetNewFolderMode(int fd, mode_t mode);
// Modification time (seconds since 1970, UTC); the access time becomes now.
// A time the file system cannot hold is not worth failing for: errors are ignored.
void SetModificationTime(int fd, std::optional<int64_t> mtime);
void SetModificationTimeAt(int folder, const std::string& name, std::optional<int64_t> mtime);
// True when new files in the folder get the bits asked for less the umask
// (no default ACL in the way).
bool FolderKeepsNewModes(int fd);

// ---- The process ----

mode_t ProcessUmask();            // read without changing it
std::size_t DescriptorsLeft();    // how many more files the process may open
uint64_t RandomSeed();            // differs between processes and runs

}  // namespace os
}  // namespace unrar
