/*
 * Splits the target into components and counts the leading climbs against the depth of the link's
 * folder. The output is cleared first and filled only on success, so a refusal leaves it empty.
 */
#include "LinkTarget.h"

#include "RarLibrary.h"
#include "EntryPath.h"
#include "WindowsNames.h"

namespace unrar {

int LinkTarget::Check(std::string_view target, std::size_t linkFolderDepth, std::string& out, NameRules rules,
                      unsigned* detail) {
  out.clear();
  if (target.empty() || HasControlCharacter(target) || IsAbsoluteOrDrive(target, rules))
    return Unsafe(RAR_DETAIL_LINK_OUTSIDE, detail);
  if (WindowsFileSystem() && HasWindowsDevicePrefix(target)) return Unsafe(RAR_DETAIL_LINK_OUTSIDE, detail);
  // Unifies the separators first, so "..\a" is split and judged like "../a".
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
      // With a depth of 1, "../a" brings climbs to 1 and passes, while "../../a" brings it to 2
      // and is refused.
      if (named || ++climbs > linkFolderDepth) return Unsafe(RAR_DETAIL_LINK_OUTSIDE, detail);
    } else {
      if (WindowsFileSystem() && !IsPlainWindowsComponent(part)) return Unsafe(RAR_DETAIL_NAME_RESERVED, detail);
      named = true;
    }
  }
  out = slashed;
  return RAR_SUCCESS;
}

}  // namespace unrar
