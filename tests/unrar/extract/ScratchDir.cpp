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
