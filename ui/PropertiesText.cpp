/*
 * Builds the properties window's text as one string of labelled lines in fixed order, reading the
 * archive's flags, counts and byte totals and leaving the comment for last.
 */
#include "PropertiesText.h"

#include <string>

#include "RarLibrary.h"

namespace {

const char* YesNo(bool yes) { return yes ? "yes" : "no"; }

std::string Encryption(const ArchiveProperties& p) {
  // Encrypted headers settle the answer before any count is looked at. The zero test comes next,
  // so an archive of folders alone says "no" rather than matching 0 == 0 as "every file". With 5
  // entries, 2 of them folders, 3 encrypted gives "every file" and 2 gives "2 of 5 entries".
  if (p.flags & RAR_ARCHIVE_ENC_HEADERS) return "headers and entries";
  if (p.encryptedEntries == 0) return "no";
  if (p.encryptedEntries == p.entries - p.folders) return "every file";
  return std::to_string(p.encryptedEntries) + " of " + std::to_string(p.entries) + " entries";
}

// Packed as a share of unpacked, to a tenth of a percent.
std::string Ratio(const ArchiveProperties& p) {
  if (p.unpackedBytes == 0) return "-";
  // Adding half the divisor rounds to the nearest tenth: 2 bytes packed from 3 gives (2000 + 1) /
  // 3 = 667, shown as "66.7 %".
  const uint64_t tenths = (p.packedBytes * 1000 + p.unpackedBytes / 2) / p.unpackedBytes;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " %";
}

}  // namespace

CString PropertiesText(const CString& archiveName, const ArchiveProperties& p) {
  std::string text = "Archive: " + archiveName.str() + "\n";
  text += std::string("Format: ") + ((p.flags & RAR_ARCHIVE_RAR5) ? "RAR 5.0" : "RAR 1.5 to 4.x") + "\n";
  text += std::string("Solid: ") + YesNo(p.flags & RAR_ARCHIVE_SOLID) + "\n";
  text += std::string("Volumes: ") + ((p.flags & RAR_ARCHIVE_VOLUME) ? "part of a multi-volume set" : "one file") + "\n";
  text += "Encrypted: " + Encryption(p) + "\n";
  text += std::string("Recovery record: ") + YesNo(p.flags & RAR_ARCHIVE_RECOVERY) + "\n";
  text += std::string("Locked: ") + YesNo(p.flags & RAR_ARCHIVE_LOCKED) + "\n";
  text += "Entries: " + std::to_string(p.entries) + " (" + std::to_string(p.folders) +
          (p.folders == 1 ? " folder)\n" : " folders)\n");
  text += "Packed: " + std::to_string(p.packedBytes) + " bytes\n";
  text += "Unpacked: " + std::to_string(p.unpackedBytes) + " bytes\n";
  text += "Ratio: " + Ratio(p) + "\n";
  text += "\nComment:\n" + (p.comment.empty() ? std::string("(none)") : p.comment);
  return CString(text);
}
