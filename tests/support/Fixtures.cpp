#include "Fixtures.h"

#include <sys/stat.h>

#include <cstdlib>

namespace test_support {
namespace {

// Literals, not std::string objects: test parameters may be built while
// other translation units are still being initialised.
constexpr const char* kShared = TAMBLO_SHARED_FIXTURES "/rar";
constexpr const char* kSharedMore = TAMBLO_SHARED_FIXTURES "/rar-more";
constexpr const char* kSharedOld = TAMBLO_SHARED_FIXTURES "/rar-old";

bool Exists(const std::string& path, mode_t type) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == type;
}

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

std::string CacheDir() {
  std::string base = Env("XDG_CACHE_HOME");
  if (base.empty()) base = Env("HOME") + "/.cache";
  return base + "/tamblo/fixtures/rar";
}

}  // namespace

// A variable that is set wins even when it names nothing: the run asked for
// that folder, and its tests should skip rather than quietly use another one.
const std::string& FixtureDir() {
  static const std::string dir = [] {
    if (std::string chosen = Env("TAMBLO_FIXTURES"); !chosen.empty()) return chosen;
    return Exists(kShared, S_IFDIR) ? std::string(kShared) : CacheDir();
  }();
  return dir;
}

const std::string& MoreFixtureDir() {
  static const std::string dir = [] {
    std::string chosen = Env("TAMBLO_MORE_FIXTURES");
    return chosen.empty() ? std::string(kSharedMore) : chosen;
  }();
  return dir;
}

const std::string& OldFixtureDir() {
  static const std::string dir = [] {
    std::string chosen = Env("TAMBLO_OLD_FIXTURES");
    return chosen.empty() ? std::string(kSharedOld) : chosen;
  }();
  return dir;
}

std::string FixturePath(const std::string& name) { return FixtureDir() + "/" + name; }

std::string MoreFixturePath(const std::string& name) { return MoreFixtureDir() + "/" + name; }

std::string OldFixturePath(const std::string& name) { return OldFixtureDir() + "/" + name; }

std::string MissingFixture(const std::string& path) {
  if (Exists(path, S_IFREG)) return "";
  const auto slash = path.rfind('/');
  const std::string folder = path.substr(0, slash);
  std::string why = "fixture " + path.substr(slash + 1) + " not found in " + folder;
  if (folder == MoreFixtureDir() || folder == OldFixtureDir()) {
    why += ": the hand-collected archives come only with ../shared";
  } else if (folder != CacheDir()) {
    // a folder named by $TAMBLO_FIXTURES or ../shared: nothing to add
  } else if (Exists(folder, S_IFDIR)) {
    why += ": Debian's libarchive source package does not have it";
  } else {
    why += std::string(": no ") + kShared + " beside the project, and scripts/fetch-fixtures.sh has not filled it";
  }
  return why;
}

}  // namespace test_support
