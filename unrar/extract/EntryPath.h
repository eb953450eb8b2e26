// Turns an entry name from the archive into the folder components below the
// destination, or refuses it.
//
// Rules, whatever the archive says:
// - '\' separates folders like '/' (the names come from a platform where it
//   does, and a literal backslash must not hide a "..\" climb);
// - leading separators are dropped, so an absolute name lands below the
//   destination; so are drive prefixes, which only Windows-like hosts have:
//   "C:" on names from such hosts, and the unmistakable forms "C:\" and
//   "C:/" on names from any host (elsewhere a colon is an ordinary byte, and
//   "a:b.txt" from a Unix host stays "a:b.txt");
// - "." and empty components are dropped;
// - a ".." component, a name left empty, a NUL or any other control
//   character (C0 or DEL) refuses the entry as unsafe;
// - where the files land on a Windows file system (the Windows build), so
//   does any component that is not a plain Windows name and a device prefix
//   (WindowsNames.h): never altered into some other name.
// Over-long components are left for the file system to refuse, except on
// a Windows file system: there one over 255 UTF-16 units fails the entry
// here as the file system would (RAR_CREATE_ERROR), before anything of it
// is made, where the system would only refuse the final rename.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace unrar {

struct EntryHeader;

// Whose naming a name follows: only names from DOS, OS/2 and Windows hosts
// can carry a bare drive prefix.
enum class NameRules { Windows, Unix };
NameRules NameRulesOf(const EntryHeader& header);

class EntryPath {
public:
  // RAR_SUCCESS, RAR_UNSAFE_ENTRY (its RAR_DETAIL_* in *detail when given),
  // or RAR_CREATE_ERROR (above).
  static int Parse(std::string_view name, NameRules rules, EntryPath& out, unsigned* detail = nullptr);
  static int Parse(std::string_view name, EntryPath& out) { return Parse(name, NameRules::Windows, out); }
  // As Parse, but a name that is absolute or carries a drive prefix is refused
  // instead of rebased (for hard-link targets).
  static int ParseRelative(std::string_view name, NameRules rules, EntryPath& out, unsigned* detail = nullptr);
  static int ParseRelative(std::string_view name, EntryPath& out) {
    return ParseRelative(name, NameRules::Windows, out);
  }

  const std::vector<std::string>& Folders() const { return folders_; }
  const std::string& Leaf() const { return leaf_; }
  std::string Joined() const;  // '/'-separated, for messages and comparisons

private:
  static int Split(std::string_view name, NameRules rules, bool allowRebase, EntryPath& out, unsigned* detail);

  std::vector<std::string> folders_;
  std::string leaf_;
};

// True in the build whose destination is a Windows file system.
bool WindowsFileSystem();
// True for NUL, C0 controls and DEL.
bool HasControlCharacter(std::string_view text);
// '\' turned into '/'.
std::string WithForwardSlashes(std::string_view text);
// True when text starts with a separator or a drive prefix ("C:" under
// Windows rules, "C:\" or "C:/" under any).
bool IsAbsoluteOrDrive(std::string_view text, NameRules rules = NameRules::Windows);

// RAR_UNSAFE_ENTRY, its RAR_DETAIL_* kept in *detail when given.
int Unsafe(unsigned kind, unsigned* detail);

}  // namespace unrar
