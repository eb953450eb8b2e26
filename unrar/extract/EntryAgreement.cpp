#include "EntryAgreement.h"

#include <archive_entry.h>

#include <string>
#include <string_view>

#include "EntryPath.h"
#include "Utf8.h"

namespace unrar {

namespace {

std::string Comparable(std::string_view name) {
  std::string out = WithForwardSlashes(name);
  while (!out.empty() && out.back() == '/') out.pop_back();
  return out;
}

bool NamesAgree(const EntryHeader& header, const DecodedEntry& decoded) {
  if (!decoded.hasName) return false;
  // A name libarchive could not convert is raw archive bytes in an unknown
  // code page; the header reader has already decoded it, so there is nothing
  // to compare it with. The data checks still apply.
  if (!decoded.nameIsUtf8 && !IsValidUtf8(decoded.name)) return true;
  return Comparable(header.name) == Comparable(decoded.name);
}

bool KindsAgree(const EntryHeader& header, const DecodedEntry& decoded) {
  switch (header.kind) {
    case EntryKind::File:
      return !decoded.hasHardlink && (decoded.fileType == AE_IFREG || decoded.fileType == 0);
    case EntryKind::Directory:
      return decoded.fileType == AE_IFDIR;
    case EntryKind::Symlink:
      return decoded.fileType == AE_IFLNK;
    case EntryKind::Hardlink:
      return decoded.hasHardlink;
    case EntryKind::Other:
      return true;  // refused anyway
  }
  return false;
}

bool SizesAgree(const EntryHeader& header, const DecodedEntry& decoded) {
  if (header.kind != EntryKind::File) return true;
  return decoded.sizeIsSet && decoded.size >= 0 && static_cast<uint64_t>(decoded.size) == header.unpackedSize;
}

}  // namespace

bool EntryAgreement::Agrees(const EntryHeader& header, const DecodedEntry& decoded) {
  return NamesAgree(header, decoded) && KindsAgree(header, decoded) && SizesAgree(header, decoded);
}

}  // namespace unrar
