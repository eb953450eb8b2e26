// A module that must never be loaded: the moment it is mapped, its
// constructor leaves a mark file in the working directory.
#include <fcntl.h>
#include <unistd.h>

__attribute__((constructor)) static void LeaveMark() {
  const int fd = ::open("planted-module-ran", O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd >= 0) ::close(fd);
}

extern "C" __attribute__((visibility("default"))) void* RAROpenArchiveEx(void*) { return nullptr; }
