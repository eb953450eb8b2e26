// What one archive entry or service block looks like to the writer: the honest
// fields, and (in Forced) the lies a hostile or damaged archive tells.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace rarwriter {

enum class Format { Rar4, Rar5 };
enum class Host { Unix, Windows };

enum class EntryType {
  File,
  Directory,
  UnixSymlink,     // RAR4: S_IFLNK mode, target as data; RAR5: redirection record type 1
  WindowsSymlink,  // RAR5 only (redirection type 2)
  Junction,        // RAR5 only (redirection type 3)
  HardLink,        // RAR5 only (redirection type 4), target = name of an earlier entry
  FileCopy,        // RAR5 only (redirection type 5)
};

// How a RAR4 name is stored (RAR5 names are always UTF-8).
enum class NameEncoding {
  Auto,     // plain bytes if all ASCII, else Utf8
  Utf8,     // LHD_UNICODE (0x0200) with plain UTF-8 and no NUL
  Raw,      // bytes exactly as given, no flag (e.g. CP437 or invalid UTF-8)
  Compact,  // LHD_UNICODE, "ascii NUL compact-UTF-16" form of RAR 3.x
};

enum class HashKind { Crc32, Blake2sp, Both, None };  // Blake2sp, None: RAR5 only

// Values written in place of the true ones. Unset = the truth.
struct Forced {
  std::optional<uint64_t> unpackedSize;  // declared unpacked size
  std::optional<uint64_t> packedSize;    // declared packed/data size (data written is unchanged)
  std::optional<uint64_t> headerSize;    // RAR4 HEAD_SIZE (16 bit) / RAR5 header size vint;
                                         // if shorter, the CRC covers the declared span
  std::optional<uint32_t> dataCrc;       // declared data CRC32
  bool badHeaderCrc = false;             // flip bits of the header CRC
  bool badDataCrc = false;               // flip bits of the true data CRC
  bool badHash = false;                  // flip bits of the BLAKE2sp digest (RAR5)
  bool continuesInNext = false;          // claim the data goes on in the next volume
  bool unknownSize = false;              // RAR5: flag the unpacked size unknown (as for data from a pipe)
};

struct Entry {
  EntryType type = EntryType::File;
  std::string name;         // UTF-8, '/' separated; RAR4 turns '/' into '\' unless rawName,
                            // RAR5 stores it as given
  std::string data;         // stored bytes of a File; for a FileCopy, the content it stands
                            // for (size and checksums declared, no data written)
  uint64_t zeroSize = 0;    // non-zero: the data is this many zeros, written as a hole (`data` unused)
  std::string sourcePath;   // non-empty: the data is this file's, streamed (`data` unused)
  std::string linkTarget;   // for links and copies
  bool linkToDirectory = false;  // RAR5 redirection flag 0x0001
  std::optional<Host> host;            // default: the archive's
  std::optional<uint32_t> attributes;  // st_mode (Unix) or FILE_ATTRIBUTE bits (Windows)
  std::optional<uint32_t> mtime;       // Unix seconds, default: the archive's
  NameEncoding nameEncoding = NameEncoding::Auto;
  bool rawName = false;     // keep the name's bytes, separators included, untouched
  std::optional<HashKind> hash;        // default: the archive's
  bool encrypted = false;   // data flagged encrypted and replaced by random bytes
  std::optional<bool> solid;           // default: archive solid and not the first file
  std::optional<bool> ppmd;            // RAR4 compressed: PPMd (true) or LZ (false); default: the archive's
  bool newModel = false;               // PPMd: a new model even inside a solid run
  Forced forced;

  static Entry File(std::string name, std::string data);
  static Entry Zeros(std::string name, uint64_t size);
  static Entry Directory(std::string name);
  static Entry Symlink(std::string name, std::string target);
  static Entry HardLink(std::string name, std::string target);
  static Entry FileCopy(std::string name, std::string target, std::string content);
};

// A service block: RAR5 type-3 header / RAR4 0x7A subblock ("CMT", "RR", "QO", "ACL", ...).
struct ServiceBlock {
  std::string name;
  std::string data;
  Forced forced;
};

}  // namespace rarwriter
