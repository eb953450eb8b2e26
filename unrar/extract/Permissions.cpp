#include "Permissions.h"

#include <cstdio>
#include <cstring>

namespace unrar {

// umask() can only be read by setting it, which races with other threads of
// the host process; the kernel reports it in /proc instead.
Permissions Permissions::OfProcess() {
  mode_t bits = 022;
  if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof line, f)) {
      unsigned value = 0;
      if (std::strncmp(line, "Umask:", 6) == 0 && std::sscanf(line + 6, "%o", &value) == 1) {
        bits = static_cast<mode_t>(value);
        break;
      }
    }
    std::fclose(f);
  }
  return Permissions(bits);
}

}  // namespace unrar
