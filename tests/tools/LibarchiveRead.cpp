/*
 * Opens a list of archive files as one libarchive stream, walks its headers and copies each entry,
 * with its data on request, into a ReadResult. A failure to open or read ends the walk and leaves
 * its text in error, beside the entries gathered so far.
 */
#include "LibarchiveRead.h"

#include <archive.h>
#include <archive_entry.h>
#include <sys/stat.h>

#include <clocale>
#include <memory>

namespace rarwriter_test {

ReadResult ReadWithLibarchive(const std::vector<std::string>& paths, bool readData) {
  // Static, so the locale is set once per process; libarchive converts entry names through the
  // current locale.
  static const bool utf8 = std::setlocale(LC_ALL, "C.UTF-8") != nullptr;
  (void)utf8;
  ReadResult result;
  std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), archive_read_free);
  archive_read_support_format_rar(a.get());
  archive_read_support_format_rar5(a.get());
  std::vector<const char*> names;
  for (const auto& p : paths) names.push_back(p.c_str());
  // libarchive takes the file names as an array closed by a null pointer.
  names.push_back(nullptr);
  if (archive_read_open_filenames(a.get(), names.data(), 10240) != ARCHIVE_OK) {
    result.error = archive_error_string(a.get()) ? archive_error_string(a.get()) : "open failed";
    return result;
  }
  archive_entry* e = nullptr;
  int r;
  while ((r = archive_read_next_header(a.get(), &e)) == ARCHIVE_OK || r == ARCHIVE_WARN) {
    ReadEntry entry;
    const char* name = archive_entry_pathname_utf8(e);
    entry.name = name ? name : "";
    entry.size = archive_entry_size(e);
    entry.mode = archive_entry_mode(e);
    if (const char* s = archive_entry_symlink_utf8(e)) entry.symlink = s;
    if (const char* h = archive_entry_hardlink_utf8(e)) entry.hardlink = h;
    if (readData && !S_ISDIR(entry.mode)) {
      char buf[65536];
      la_ssize_t n;
      while ((n = archive_read_data(a.get(), buf, sizeof buf)) > 0) entry.data.append(buf, static_cast<size_t>(n));
      if (n < 0) result.error = archive_error_string(a.get());
    }
    // Stored before the error check, so an entry whose data broke off is still returned with the
    // bytes read until then.
    result.entries.push_back(std::move(entry));
    if (!result.error.empty()) return result;
  }
  if (r != ARCHIVE_EOF) result.error = archive_error_string(a.get()) ? archive_error_string(a.get()) : "read failed";
  return result;
}

}  // namespace rarwriter_test
