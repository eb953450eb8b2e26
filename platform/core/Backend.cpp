/*
 * Owns the single installed backend through a function-local static, created on first use.
 */
#include "Backend.h"

namespace platform {
namespace {
std::unique_ptr<Backend>& Installed() {
  static std::unique_ptr<Backend> backend;
  return backend;
}
}  // namespace

void InstallBackend(std::unique_ptr<Backend> backend) { Installed() = std::move(backend); }
Backend* CurrentBackend() { return Installed().get(); }
// Moving out leaves the holder null, so CurrentBackend() then returns null.
std::unique_ptr<Backend> UninstallBackend() { return std::move(Installed()); }

}  // namespace platform
