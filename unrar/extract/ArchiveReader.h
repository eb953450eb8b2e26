// Owns the libarchive reader of one extract-mode session.
//
// Only the two RAR readers are enabled (with every format enabled, a stored
// ZIP inside a RAR5 archive wins the bid). Every volume is handed over in
// order, because libarchive finds no volumes itself. Each call into
// libarchive runs with the session's UTF-8 locale current on this thread.
//
// Debian's libarchive 3.6.2 goes on after a fatal error on whatever state its
// decoder is in, and archive_read_next_header can return a failure forever on
// some RAR5 headers. So the first fatal error, any failure of next_header or
// its end ends this reader for good: later calls return at once without
// touching libarchive. This class does not know what an entry should be; it
// only reports what libarchive says.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ThreadLocale.h"

struct archive;

namespace unrar {

// What libarchive says about its current entry.
struct DecodedEntry {
  bool hasName = false;
  std::string name;         // UTF-8 where libarchive could convert it, else the raw bytes
  bool nameIsUtf8 = false;
  bool sizeIsSet = false;
  int64_t size = 0;
  unsigned fileType = 0;    // AE_IF* bits of the mode
  bool encrypted = false;
  bool hasSymlink = false;
  std::string symlink;
  bool hasHardlink = false;
};

class ArchiveReader {
public:
  enum class Status { Ok, End, Failed };

  explicit ArchiveReader(const ThreadLocale& locale);
  ArchiveReader(const ArchiveReader&) = delete;
  ArchiveReader& operator=(const ArchiveReader&) = delete;
  ~ArchiveReader();

  // False when libarchive cannot read the set; the reader is then ended.
  bool Open(const std::vector<std::string>& volumes);

  // Moves to the next entry, skipping the unread data of the current one.
  Status Next(DecodedEntry& entry);

  // One block of the current entry's data. buffer/size are valid until the
  // next call; size can be 0 on Ok.
  Status ReadBlock(const void*& buffer, std::size_t& size, int64_t& offset);

  // Moves past the current entry's data (for a solid RAR5 archive this decodes).
  void SkipData();

  bool Ended() const { return ended_; }
  const std::string& Error() const { return error_; }  // last libarchive message, may be empty

private:
  void NoteError(int code);
  void End();

  const ThreadLocale& locale_;
  struct archive* archive_ = nullptr;
  bool ended_ = false;
  std::string error_;
};

}  // namespace unrar
