/*
 * Records what a folder tree holds, counts leftover temporaries, reads and writes whole files, and
 * probes whether symbolic links can be made. Snapshot and CountTemporaries exist once per
 * platform: Windows walks by path through std::filesystem, other systems use lstat and directory
 * descriptors. The remaining helpers are shared, with NativePath turning UTF-8 names into paths
 * for the file streams. Snapshots are sorted maps keyed by relative path, so two trees can be
 * compared directly whatever order the walk met them in.
 */
#include "ScratchDir.h"

#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

#ifdef _WIN32

// Windows: what std::filesystem sees (no modes there), walked by path.
namespace unrar::test {

// The mode flag is ignored here, so both values give the same listing.
std::map<std::string, std::string> Snapshot(const std::string& root, bool) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  // The error_code forms report failure without throwing: a root that does not exist gives an
  // empty map.
  for (auto it = fs::recursive_directory_iterator(NativePath(root), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Copied byte by byte because u8string holds char8_t; the key stays UTF-8 with forward
    // slashes.
    const std::u8string name = it->path().lexically_relative(NativePath(root)).generic_u8string();
    const std::string rel(name.begin(), name.end());
    const fs::file_status st = fs::symlink_status(it->path(), ec);
    std::ostringstream print;
    print << (fs::is_symlink(st) ? "link" : fs::is_directory(st) ? "dir" : fs::is_regular_file(st) ? "file" : "other");
    if (fs::is_symlink(st)) {
      print << " -> " << fs::read_symlink(it->path(), ec).generic_string();
    } else if (fs::is_regular_file(st)) {
      std::ifstream in(it->path(), std::ios::binary);
      const std::string data(std::istreambuf_iterator<char>(in), {});
      print << " " << data.size() << " crc " << crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size());
    }
    out[rel] = print.str();
  }
  return out;
}

int CountTemporaries(const std::string& root) {
  int count = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(NativePath(root), ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (it->path().filename().u8string().rfind(u8".tamblo-part-", 0) == 0) ++count;
  }
  return count;
}

}  // namespace unrar::test

#else

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace unrar::test {

std::map<std::string, std::string> Snapshot(const std::string& root, bool withModes) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = it->path().lexically_relative(root).string();
    // lstat describes a link itself, where stat would describe what it points to.
    struct stat st {};
    if (lstat(it->path().c_str(), &st) != 0) continue;
    std::ostringstream print;
    if (withModes) {
      // The octal mode holds type and permissions together: a regular file with 0644 prints as
      // 100644. The stream returns to decimal for the size and CRC.
      print << std::oct << st.st_mode << std::dec;
    } else {
      print << (S_ISDIR(st.st_mode) ? "dir" : S_ISLNK(st.st_mode) ? "link" : S_ISREG(st.st_mode) ? "file" : "other");
    }
    if (S_ISLNK(st.st_mode)) {
      print << " -> " << fs::read_symlink(it->path(), ec).string();
    } else if (S_ISREG(st.st_mode)) {
      const std::string data = ReadFile(it->path().string());
      print << " " << data.size() << " crc " << crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size());
    }
    out[rel] = print.str();
  }
  return out;
}

// Walked by descriptor: joined paths would make a deep tree cost the square
// of its depth.
static int CountTemporariesIn(int folder) {
  // On success the stream owns the descriptor and closedir releases it; on failure it is still
  // ours to close.
  DIR* dir = ::fdopendir(folder);
  if (!dir) {
    ::close(folder);
    return 0;
  }
  int count = 0;
  while (const dirent* e = ::readdir(dir)) {
    const std::string name = e->d_name;
    // Following these two would recurse without end.
    if (name == "." || name == "..") continue;
    if (name.rfind(".tamblo-part-", 0) == 0) ++count;
    // The flags make the open fail for plain files and links, so the recursion enters only real
    // folders and cannot leave the tree.
    const int child = ::openat(::dirfd(dir), e->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child >= 0) count += CountTemporariesIn(child);
  }
  ::closedir(dir);
  return count;
}

int CountTemporaries(const std::string& root) {
  const int fd = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd < 0 ? 0 : CountTemporariesIn(fd);
}

}  // namespace unrar::test

#endif

namespace unrar::test {

bool SymlinksRefusedHere() {
  // The probe runs once per process and its answer is kept; the scratch folder is gone when the
  // lambda returns.
  static const bool refused = [] {
    ScratchDir dir;
    const fs::path link = fs::path(dir.Path()) / "probe-link";
    std::error_code ec;
    // The target need not exist, as a dangling link is enough for the probe.
    fs::create_symlink("target", link, ec);
    // A call that reports success yet leaves no link behind also counts as refusal.
    return ec || !fs::is_symlink(fs::symlink_status(link, ec));
  }();
  return refused;
}

fs::path NativePath(const std::string& utf8) {
#ifdef _WIN32
  return fs::path(std::u8string(utf8.begin(), utf8.end()));  // a std::string would be taken in the ANSI code page
#else
  return fs::path(utf8);
#endif
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(NativePath(path), std::ios::binary | std::ios::trunc);
  out << contents;
  // A failed open also leaves the stream in a failed state, so this check covers both opening and
  // writing.
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  // Binary mode keeps line endings as they are on disk, so sizes and CRCs match the stored bytes.
  std::ifstream in(NativePath(path), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace unrar::test
