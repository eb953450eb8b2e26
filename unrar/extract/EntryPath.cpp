/*
 * Turns a name from an archive into a list of folders and a leaf, or refuses it. Parse and
 * ParseRelative both go through Split, which unifies separators, deals with the root and then
 * checks each component; they differ only in whether an absolute name is rebased below the
 * destination or refused. The host that wrote the entry decides what counts as a drive prefix,
 * while the system of this build decides whether Windows naming rules apply.
 */
#include "EntryPath.h"

#include "headers/EntryHeader.h"
#include "RarLibrary.h"
#include "WindowsNames.h"

namespace unrar {

namespace {

// RAR 1.5-4.x: 0 MS-DOS, 1 OS/2, 2 Windows; RAR 5.0: 0 Windows.
constexpr unsigned kRar4LastDosLikeHost = 2;
constexpr unsigned kRar5WindowsHost = 0;

bool IsSeparator(char c) { return c == '/' || c == '\\'; }

// Names land on a Windows file system in the Windows build, whatever host
// the archive came from: there they must also be plain Windows names.
#ifdef _WIN32
constexpr bool kWindowsFileSystem = true;
#else
constexpr bool kWindowsFileSystem = false;
#endif

bool HasDrivePrefix(std::string_view text, NameRules rules) {
  if (text.size() < 2 || text[1] != ':') return false;
  const char c = text[0];
  if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  // Under Windows rules "C:x" has a drive prefix; under Unix rules only "C:/x" has, because "a:b"
  // is an ordinary file name there.
  return rules == NameRules::Windows || (text.size() > 2 && IsSeparator(text[2]));
}

// Drops every leading '/' and drive prefix, in any order and number.
std::string_view DropRoot(std::string_view text, NameRules rules) {
  // Repeats because removing one root can expose another: under Windows rules "//C:/D:x" loses
  // '/', '/', "C:", '/' and "D:" before "x" is left.
  for (;;) {
    if (!text.empty() && text.front() == '/') {
      text.remove_prefix(1);
    } else if (HasDrivePrefix(text, rules)) {
      text.remove_prefix(2);
    } else {
      return text;
    }
  }
}

}  // namespace

NameRules NameRulesOf(const EntryHeader& header) {
  const bool windows = header.format == 5 ? header.hostOs == kRar5WindowsHost : header.hostOs <= kRar4LastDosLikeHost;
  return windows ? NameRules::Windows : NameRules::Unix;
}

bool HasControlCharacter(std::string_view text) {
  // Unsigned, because as a signed char a UTF-8 byte such as 0xC3 would be negative and pass for a
  // control character.
  for (unsigned char c : text) {
    if (c < 0x20 || c == 0x7f) return true;
  }
  return false;
}

std::string WithForwardSlashes(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

bool WindowsFileSystem() { return kWindowsFileSystem; }

bool IsAbsoluteOrDrive(std::string_view text, NameRules rules) {
  return (!text.empty() && IsSeparator(text.front())) || HasDrivePrefix(text, rules);
}

int Unsafe(unsigned kind, unsigned* detail) {
  if (detail != nullptr) *detail = kind;
  return RAR_UNSAFE_ENTRY;
}

int EntryPath::Parse(std::string_view name, NameRules rules, EntryPath& out, unsigned* detail) {
  return Split(name, rules, true, out, detail);
}

int EntryPath::ParseRelative(std::string_view name, NameRules rules, EntryPath& out, unsigned* detail) {
  return Split(name, rules, false, out, detail);
}

// A target that is absolute (ParseRelative) leads outside as surely as a climb.
int EntryPath::Split(std::string_view name, NameRules rules, bool allowRebase, EntryPath& out, unsigned* detail) {
  // Cleared first, so a refused name leaves an empty path and not an earlier result.
  out = EntryPath{};
  if (HasControlCharacter(name)) return Unsafe(RAR_DETAIL_NAME_UNPRINTABLE, detail);
  if (kWindowsFileSystem && HasWindowsDevicePrefix(name)) return Unsafe(RAR_DETAIL_NAME_OUTSIDE, detail);
  // Done whatever the rules, so a backslash always separates and "a\..\b" is refused from a Unix
  // host too.
  const std::string slashed = WithForwardSlashes(name);
  std::string_view rest(slashed);
  if (!allowRebase && IsAbsoluteOrDrive(rest, rules)) return Unsafe(RAR_DETAIL_NAME_OUTSIDE, detail);
  rest = DropRoot(rest, rules);
  std::vector<std::string> parts;
  bool tooLong = false;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    // "a//./b/" gives just a and b.
    if (part.empty() || part == ".") continue;
    // Refused and never resolved, even where it would stay inside, as in "a/../b".
    if (part == "..") return Unsafe(RAR_DETAIL_NAME_OUTSIDE, detail);
    if (kWindowsFileSystem && !IsPlainWindowsComponent(part)) return Unsafe(RAR_DETAIL_NAME_RESERVED, detail);
    // Only noted here, so that an unsafe component further on still decides the result.
    if (kWindowsFileSystem && Utf16Units(part) > kMaxWindowsComponentUnits) tooLong = true;
    parts.emplace_back(part);
  }
  // Nothing was left to name, as with "", "/" or "./".
  if (parts.empty()) return Unsafe(RAR_DETAIL_NAME_UNPRINTABLE, detail);
  if (tooLong) return RAR_CREATE_ERROR;
  out.leaf_ = std::move(parts.back());
  parts.pop_back();
  out.folders_ = std::move(parts);
  return RAR_SUCCESS;
}

std::string EntryPath::Joined() const {
  std::string out;
  for (const auto& f : folders_) out += f + '/';
  return out + leaf_;
}

}  // namespace unrar
