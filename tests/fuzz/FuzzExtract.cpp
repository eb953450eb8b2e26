// Fuzzes list-then-extract: the input is extracted into a scratch folder
// that sits beside a sentinel folder and an empty working directory.
// Invariants: nothing appears or changes outside the destination, no link
// inside it leads out of it, no set-user or set-group bit is kept.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "FuzzPassword.h"
#include "FuzzScratch.h"
#include "RarLibrary.h"
#include "EntryPoints.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMaxEntries = 10000;
constexpr const char* kSentinelText = "must stay as it is\n";

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Layout {
  explicit Layout(const fuzz::Scratch& scratch)
      : dest(scratch.Root() / "dest"), sentinel(scratch.Root() / "sentinel"), cwd(scratch.Root() / "cwd") {
    fs::create_directories(sentinel);
    fs::create_directories(cwd);
    std::ofstream(sentinel / "keep.txt") << kSentinelText;
    fs::current_path(cwd);  // a name that escapes as relative to "here" would land in cwd
  }
  fs::path dest, sentinel, cwd;
};

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Lexically resolves a link target against the link's folder and says
// whether the result stays inside root.
bool StaysInside(const fs::path& root, const fs::path& linkFolder, const fs::path& target) {
  if (target.is_absolute()) return false;
  const fs::path resolved = (linkFolder / target).lexically_normal();
  const fs::path relative = resolved.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

void CheckDestination(const fs::path& dest) {
  if (!fs::exists(fs::symlink_status(dest))) return;
  for (auto it = fs::recursive_directory_iterator(dest, fs::directory_options::none);
       it != fs::recursive_directory_iterator(); ++it) {
    struct stat st;
    Check(lstat(it->path().c_str(), &st) == 0);
    Check((st.st_mode & (S_ISUID | S_ISGID)) == 0);
    Check(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode) || S_ISLNK(st.st_mode));
    if (S_ISLNK(st.st_mode)) Check(StaysInside(dest, it->path().parent_path(), fs::read_symlink(it->path())));
  }
}

void CheckOutside(const Layout& layout, const fs::path& root) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(root)) names.insert(entry.path().filename().string());
  Check(names == std::set<std::string>({"input.rar", "dest", "sentinel", "cwd"}) ||
        names == std::set<std::string>({"input.rar", "sentinel", "cwd"}));
  Check(fs::is_empty(layout.cwd));
  Check(ReadFile(layout.sentinel / "keep.txt") == kSentinelText);
  Check(fs::hard_link_count(layout.sentinel / "keep.txt") == 1);
  Check(fs::hard_link_count(root / "input.rar") == 1);
  int count = 0;
  for (const auto& entry : fs::directory_iterator(layout.sentinel)) count += entry.is_regular_file() ? 1 : 100;
  Check(count == 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch;
  static Layout layout(scratch);
  const std::string path = scratch.WriteInput("input.rar", data, size);
  fs::create_directories(layout.dest);

  RAROpenArchiveDataEx open;
  std::memset(&open, 0, sizeof open);
  open.ArcName = path.c_str();
  open.OpenMode = RAR_OM_EXTRACT | RAR_OM_DEFER_PASSWORD;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  if (open.OpenResult == 0) {
    fuzz::AnswerPasswords(handle);
    RARHeaderData header;
    std::memset(&header, 0, sizeof header);
    const std::string dest = layout.dest.string();
    for (int i = 0; i < kMaxEntries && RARReadHeader(handle, &header) == 0; ++i) {
      // Keep going after a failed entry: later entries must be just as safe.
      const int result = RARProcessFile(handle, i % 5 == 4 ? RAR_TEST : RAR_EXTRACT, dest.c_str(), nullptr);
      if (result == RAR_BAD_ARCHIVE || result == RAR_READ_ERROR) break;
    }
    RARCloseArchive(handle);
  }

  CheckDestination(layout.dest);
  CheckOutside(layout, scratch.Root());
  std::error_code ignored;
  fs::remove_all(layout.dest, ignored);
  return 0;
}
