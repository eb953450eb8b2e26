#include "TempName.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>

#include "os/FileSystem.h"

namespace unrar {

namespace {
constexpr char kPrefix[] = ".tamblo-part-";

// One random seed per process, then a counter mixed by splitmix64: names
// differ between processes and runs without a system call per name.
uint64_t Fresh() {
  static const uint64_t seed = os::RandomSeed();
  static std::atomic<uint64_t> counter{0};
  uint64_t z = seed + 0x9e3779b97f4a7c15ull * ++counter;
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
  return z ^ (z >> 31);
}
}  // namespace

int TempName::Create(const std::function<int(const char*)>& make, std::string& name) {
  int err = EEXIST;
  for (int attempt = 0; attempt < 100 && err == EEXIST; ++attempt) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%s%016llx", kPrefix, static_cast<unsigned long long>(Fresh()));
    name = buf;
    err = make(buf);
  }
  return err;
}

bool TempName::Looks(const std::string& name) { return name.rfind(kPrefix, 0) == 0; }

}  // namespace unrar
