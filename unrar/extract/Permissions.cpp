/*
 * Takes the umask once, so later changes to it go unnoticed.
 */
#include "Permissions.h"

#include "os/FileSystem.h"

namespace unrar {

Permissions Permissions::OfProcess() { return Permissions(os::ProcessUmask()); }

}  // namespace unrar
