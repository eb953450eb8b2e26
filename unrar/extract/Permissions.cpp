#include "Permissions.h"

#include "FileSystem.h"

namespace unrar {

Permissions Permissions::OfProcess() { return Permissions(os::ProcessUmask()); }

}  // namespace unrar
