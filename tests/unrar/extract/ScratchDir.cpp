#include "ScratchDir.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace unrar::test {

ScratchDir::ScratchDir() {
  std::string pattern = (fs::temp_directory_path() / "tamblo-extract-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

namespace {

// Removes name below parent without building full paths, so trees deeper than
// PATH_MAX go too; folders left without owner access get it back first.
void RemoveBelow(int parent, const char* name) {
  if (unlinkat(parent, name, 0) == 0) return;
  fchmodat(parent, name, 0700, 0);
  const int fd = openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return;
  if (DIR* dir = fdopendir(fd)) {
    while (dirent* e = readdir(dir)) {
      if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0) RemoveBelow(fd, e->d_name);
    }
    closedir(dir);
  } else {
    close(fd);
  }
  unlinkat(parent, name, AT_REMOVEDIR);
}

}  // namespace

ScratchDir::~ScratchDir() { RemoveBelow(AT_FDCWD, path_.c_str()); }

std::map<std::string, std::string> Snapshot(const std::string& root, bool withModes) {
  std::map<std::string, std::string> out;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    const std::string rel = fs::relative(it->path(), root).string();
    struct stat st {};
    if (lstat(it->path().c_str(), &st) != 0) continue;
    std::ostringstream print;
    if (withModes) {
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

int CountTemporaries(const std::string& root) {
  int count = 0;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    if (it->path().filename().string().rfind(".tamblo-part-", 0) == 0) ++count;
  }
  return count;
}

void WriteFile(const std::string& path, const std::string& contents) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << contents;
  if (!out) throw std::runtime_error("cannot write " + path);
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace unrar::test
