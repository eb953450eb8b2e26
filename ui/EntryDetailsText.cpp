/*
 * Builds the details text one label and value per line, the name and sizes from the listed entry
 * and the rest from its header fields. Small helpers turn flags, times and numbers into words, and
 * nothing is kept between calls.
 */
#include "EntryDetailsText.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "RarLibrary.h"

namespace {

const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

std::string Kind(unsigned flags) {
  // The first flag found set decides, so an entry flagged as both folder and symbolic link reads
  // as a folder.
  if (flags & RAR_ENTRY_DIRECTORY) return "folder";
  if (flags & RAR_ENTRY_SYMLINK) return "symbolic link";
  if (flags & RAR_ENTRY_HARDLINK) return "hard link";
  return "file";
}

std::string Modified(int64_t seconds) {
  // Counted in seconds from the start of 1970: 86400 gives 1970-01-02 00:00:00 UTC.
  const std::time_t when = static_cast<std::time_t>(seconds);
  const std::tm* utc = std::gmtime(&when);  // the UI thread alone calls it
  if (utc == nullptr) return "unknown";
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", utc);
  return text;
}

std::string Hex(unsigned value, const char* format) {
  // Room enough for the longest use: a 32-bit value in octal takes at most 11 digits and the
  // ending zero.
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

CString EntryDetailsText(const RarEntry& entry, const EntryDetails& d) {
  std::string text = "Name: " + entry.name.str() + "\n";
  text += "Kind: " + Kind(d.flags) + "\n";
  text += "Size: " + std::to_string(entry.unpackedSize) + " bytes (" + std::to_string(entry.packedSize) +
          " packed)\n";
  text += "Modified: " + Modified(d.modified) + "\n";
  text += "Attributes: " + Hex(d.attributes, "%o") + " (octal mode)\n";
  text += "CRC32: " + (d.crc != 0 ? Hex(d.crc, "%08X") : std::string("none recorded")) + "\n";
  text += "Method: " + (d.method == 0 ? std::string("stored") : "compressed, level " + std::to_string(d.method)) + "\n";
  text += std::string("Encrypted: ") + YesNo(d.flags & RAR_ENTRY_ENCRYPTED) + "\n";
  text += std::string("Solid: ") + YesNo(d.flags & RAR_ENTRY_SOLID) + "\n";
  text += std::string("Continues from another volume: ") + YesNo(d.flags & RAR_ENTRY_CONTINUED_BEFORE) + "\n";
  text += std::string("Continues in another volume: ") + YesNo(d.flags & RAR_ENTRY_CONTINUED_AFTER);
  return CString(text);
}
