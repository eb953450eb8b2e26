#include "EntryPath.h"

#include "archive/RarLibrary.h"

namespace unrar {

namespace {

bool HasDrivePrefix(std::string_view text) {
  if (text.size() < 2 || text[1] != ':') return false;
  const char c = text[0];
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Drops every leading '/' and "X:", in any order and number.
std::string_view DropRoot(std::string_view text) {
  for (;;) {
    if (!text.empty() && text.front() == '/') {
      text.remove_prefix(1);
    } else if (HasDrivePrefix(text)) {
      text.remove_prefix(2);
    } else {
      return text;
    }
  }
}

}  // namespace

bool HasControlCharacter(std::string_view text) {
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

bool IsAbsoluteOrDrive(std::string_view text) {
  return (!text.empty() && (text.front() == '/' || text.front() == '\\')) || HasDrivePrefix(text);
}

int EntryPath::Parse(std::string_view name, EntryPath& out) { return Split(name, true, out); }

int EntryPath::ParseRelative(std::string_view name, EntryPath& out) { return Split(name, false, out); }

int EntryPath::Split(std::string_view name, bool allowRebase, EntryPath& out) {
  out = EntryPath{};
  if (HasControlCharacter(name)) return RAR_UNSAFE_ENTRY;
  const std::string slashed = WithForwardSlashes(name);
  std::string_view rest(slashed);
  if (!allowRebase && IsAbsoluteOrDrive(rest)) return RAR_UNSAFE_ENTRY;
  rest = DropRoot(rest);
  std::vector<std::string> parts;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    const std::string_view part = rest.substr(0, slash);
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    if (part.empty() || part == ".") continue;
    if (part == "..") return RAR_UNSAFE_ENTRY;
    parts.emplace_back(part);
  }
  if (parts.empty()) return RAR_UNSAFE_ENTRY;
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
