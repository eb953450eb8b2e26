#include "LinkTarget.h"

#include "RarLibrary.h"
#include "EntryPath.h"
#include "WindowsNames.h"

namespace unrar {

int LinkTarget::Check(std::string_view target, std::size_t linkFolderDepth, std::string& out, NameRules rules) {
  out.clear();
  if (target.empty() || HasControlCharacter(target) || IsAbsoluteOrDrive(target, rules)) return RAR_UNSAFE_ENTRY;
  if (WindowsFileSystem() && HasWindowsDevicePrefix(target)) return RAR_UNSAFE_ENTRY;
  const std::string slashed = WithForwardSlashes(target);
  std::string_view rest(slashed);
  std::size_t climbs = 0;
  bool named = false;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      if (named || ++climbs > linkFolderDepth) return RAR_UNSAFE_ENTRY;
    } else {
      if (WindowsFileSystem() && !IsPlainWindowsComponent(part)) return RAR_UNSAFE_ENTRY;
      named = true;
    }
  }
  out = slashed;
  return RAR_SUCCESS;
}

}  // namespace unrar
