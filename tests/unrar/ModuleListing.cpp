/*
 * Drives one archive from open to close and copies each header record into a Listing, so the tests
 * can compare plain values after the handle is gone. The end of the walk is folded into one
 * number: the read's own result, -1 at the cap, or 1000 plus a failed skip's code.
 */
#include "ModuleListing.h"

#include <cstring>
#include <memory>
#include "EntryPoints.h"

namespace unrar_test {

Listing ListWithModule(const std::string& path, size_t maxEntries) {
  Listing listing;
  RAROpenArchiveDataEx open;
  std::memset(&open, 0, sizeof open);
  open.ArcName = path.c_str();
  open.OpenMode = RAR_OM_LIST;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  // Copied before the null check, so a failed open still reports its result and flags.
  listing.openResult = open.OpenResult;
  listing.archiveFlags = open.Flags;
  if (handle == nullptr) return listing;

  auto header = std::make_unique<RARHeaderDataEx>();
  std::memset(header.get(), 0, sizeof *header);
  for (;;) {
    // Checked before reading, so an archive with exactly maxEntries entries also ends with -1.
    if (listing.entries.size() >= maxEntries) {
      listing.endResult = -1;
      break;
    }
    int result = RARReadHeaderEx(handle, header.get());
    if (result != RAR_SUCCESS) {
      listing.endResult = result;
      break;
    }
    ListedEntry entry;
    entry.name = header->FileName;
    // The cast must come before the shift, which would otherwise lose the high half: 256 there and
    // 0 below give 1 TiB.
    entry.packed = header->PackSize | static_cast<uint64_t>(header->PackSizeHigh) << 32;
    entry.unpacked = header->UnpSize | static_cast<uint64_t>(header->UnpSizeHigh) << 32;
    entry.flags = header->Flags;
    entry.crc = header->FileCRC;
    entry.attributes = header->FileAttr;
    entry.method = header->Method;
    listing.entries.push_back(std::move(entry));
    result = RARProcessFile(handle, RAR_SKIP, nullptr, nullptr);
    if (result != RAR_SUCCESS) {
      listing.endResult = 1000 + result;  // a failing skip, told apart from a failing read
      break;
    }
  }
  // Every break of the loop leads here.
  RARCloseArchive(handle);
  return listing;
}

std::string Fixture(const std::string& name) { return test_support::FixturePath(name); }

}  // namespace unrar_test
