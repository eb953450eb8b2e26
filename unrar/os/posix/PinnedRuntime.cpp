// The OpenMP runtime that libb2 pulls in allocates when it is loaded and
// has no way to give that back when it is unloaded again. A program that
// loads and frees this module would strand that memory each time, so the
// runtime is kept loaded for the rest of the process instead.
#include <dlfcn.h>

namespace {

__attribute__((constructor)) void PinOpenMpRuntime() {
  // NOLOAD: only promotes the copy already mapped as our dependency.
  dlopen("libgomp.so.1", RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace
