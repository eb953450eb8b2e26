/*
 * Builds the blocks of a RAR4 archive as byte strings: signature, main header, file and service
 * headers, end block. A block starts as two zero bytes, gets its fields appended in order, and is
 * finished by FinishHeader, which puts the low half of a CRC-32 into those two bytes; a field
 * changed after that would break the CRC. FileHeader and ServiceHeader turn their input into a
 * Fields and leave the layout to Header. The caller does the writing, and passes a finished header
 * through Conceal when headers are encrypted.
 */
#include "Rar4Encoder.h"

#include <algorithm>
#include <ctime>

#include "Bytes.h"
#include "FileIo.h"
#include "CompactName.h"
#include "EntryDefaults.h"
#include "Rar20Compressor.h"
#include "Rar29Compressor.h"

namespace rarwriter {

namespace {

constexpr uint16_t kTypeMain = 0x73;
constexpr uint16_t kTypeFile = 0x74;
constexpr uint16_t kTypeOldComment = 0x75;
constexpr uint16_t kTypeSubblock = 0x7A;
constexpr uint16_t kTypeEnd = 0x7B;

// Tells readers that the four bytes after HEAD_SIZE give the length of data following the header.
// Header sets it on file and service blocks, where that field is the packed size.
constexpr uint16_t kLongBlock = 0x8000;
constexpr uint16_t kSkipIfUnknown = 0x4000;

constexpr uint16_t kMainVolume = 0x0001;
constexpr uint16_t kMainComment = 0x0002;
constexpr uint16_t kMainLocked = 0x0004;
constexpr uint16_t kMainSolid = 0x0008;
constexpr uint16_t kMainNewNumbering = 0x0010;
constexpr uint16_t kMainRecovery = 0x0040;
constexpr uint16_t kMainEncryptedHeaders = 0x0080;
constexpr uint16_t kMainFirstVolume = 0x0100;

constexpr uint16_t kFileFromPrevious = 0x0001;
constexpr uint16_t kFileToNext = 0x0002;
constexpr uint16_t kFileEncrypted = 0x0004;
constexpr uint16_t kFileSolid = 0x0010;
constexpr uint16_t kFileDirectory = 0x00E0;
constexpr uint16_t kFileLarge = 0x0100;
constexpr uint16_t kFileUnicode = 0x0200;
constexpr uint16_t kFileSalt = 0x0400;

constexpr uint16_t kEndNextVolume = 0x0001;
constexpr uint16_t kEndDataCrc = 0x0002;
constexpr uint16_t kEndReserved = 0x0004;
constexpr uint16_t kEndVolumeNumber = 0x0008;

constexpr uint16_t kMethodStore = 0x30;
constexpr uint8_t kMethodNormal = 0x33;

constexpr uint64_t kLargeFrom = 0x80000000ull;  // HIGH_* fields from 2 GiB on

// In UTC, so fixtures do not depend on the machine's zone (archivers write local time).
uint32_t DosTime(uint32_t unixTime) {
  const time_t t = unixTime;
  struct tm tm {};
  fileio::UtcTime(t, tm);
  // tm_year counts from 1900, so anything below 80 lies before 1980 and would go negative in the
  // unsigned year field.
  if (tm.tm_year < 80) return (1u << 21) | (1u << 16);  // 1980-01-01, DOS's first day
  // Years since 1980 go to bits 25-31, the month to 21-24, the day to 16-20, hours to 11-15,
  // minutes to 5-10 and half seconds to 0-4. tm_mon starts at 0, hence the + 1. Odd seconds are
  // lost: 59 is stored as 29 and reads back as 58.
  return static_cast<uint32_t>(tm.tm_year - 80) << 25 | static_cast<uint32_t>(tm.tm_mon + 1) << 21 |
         static_cast<uint32_t>(tm.tm_mday) << 16 | static_cast<uint32_t>(tm.tm_hour) << 11 |
         static_cast<uint32_t>(tm.tm_min) << 5 | static_cast<uint32_t>(tm.tm_sec / 2);
}

bool IsAscii(const std::string& s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The 16-bit CRC covers [2, crcEnd); crcEnd = whole header unless stated. A
// forced HEAD_SIZE shorter than that keeps a valid CRC over the declared span.
void FinishHeader(std::string& h, const Forced& forced, size_t crcEnd) {
  // The size field lies inside the checked span, so it is replaced before the CRC is taken. With a
  // 40-byte header and a forced size of 10, the CRC covers bytes 2 to 9 and all 40 bytes are still
  // written. The clamp makes a size below 2 an empty span and keeps one beyond the header from
  // reading past it.
  if (forced.headerSize) {
    const auto declared = static_cast<uint16_t>(*forced.headerSize);
    SetLe16(h, 5, declared);
    crcEnd = std::clamp<size_t>(declared, 2, crcEnd);
  }
  uint32_t crc = Crc32(std::string_view(h).substr(2, crcEnd - 2));
  if (forced.badHeaderCrc) crc = BadCrc(crc);
  SetLe16(h, 0, static_cast<uint16_t>(crc));
}

}  // namespace

// FILE_HEAD and NEWSUB_HEAD share this layout.
struct Rar4Encoder::Fields {
  uint16_t flags = 0;
  uint64_t packed = 0;
  uint64_t unpacked = 0;
  uint8_t host = 3;
  uint32_t crc = 0;
  uint32_t mtime = 0;
  uint8_t version = 20;
  uint8_t method = 0x30;  // stored
  uint32_t attributes = 0;
  std::string name;
  // Empty means no salt: Header then writes neither the bytes nor kFileSalt.
  std::string salt;
};

// The length is given because the literal holds a zero byte, at which a plain C-string constructor
// would stop and lose the seventh byte.
std::string Rar4Encoder::Signature() const { return std::string("Rar!\x1a\x07\x00", 7); }

// The two unnamed offsets belong to the RAR5 locator; RAR4 has no place for them here.
std::string Rar4Encoder::MainHeader(const VolumeInfo& volume, uint64_t, uint64_t) const {
  uint16_t flags = 0;
  if (volume.isVolume) {
    flags |= kMainVolume;
    if (m_options.naming == VolumeNaming::Parts) flags |= kMainNewNumbering;
    if (volume.index == 0) flags |= kMainFirstVolume;
  }
  if (m_options.oldComment) flags |= kMainComment;
  if (m_options.locked) flags |= kMainLocked;
  if (m_options.solid) flags |= kMainSolid;
  if (m_options.recoveryRecord) flags |= kMainRecovery;
  if (m_options.encryptedHeaders) flags |= kMainEncryptedHeaders;

  std::string h(2, '\0');
  PutByte(h, kTypeMain);
  PutLe16(h, flags);
  // 13 is CRC 2, type 1, flags 2, size 2 and reserved 6. An old-style comment raises it further
  // down.
  PutLe16(h, 13);
  h.append(6, '\0');  // RESERVED1, RESERVED2
  if (m_options.oldComment) {
    // RAR 2.x COMM_HEAD inside the main header, outside the main CRC: stored,
    // or in a RAR 2.0 archive compressed by its coder as a stream of its own.
    const std::string& text = *m_options.oldComment;
    // An empty comment stays stored even in a RAR 2.0 archive, so the coder is not run on no
    // input.
    const bool rar20 = m_options.rar4Method == 20 && !text.empty();
    std::string body = text;
    if (rar20) {
      Rar20Compressor lz;
      lz.Begin(false);
      lz.Feed(reinterpret_cast<const uint8_t*>(text.data()), text.size());
      body = lz.Finish();
    }
    std::string c(2, '\0');
    PutByte(c, kTypeOldComment);
    PutLe16(c, 0);
    // 13 is the comment header alone: CRC 2, type 1, flags 2, size 2, unpacked size 2, version 1,
    // method 1, text CRC 2. The size field also counts the body, while the next one holds the
    // length of the uncompressed text.
    PutLe16(c, static_cast<uint16_t>(13 + body.size()));
    PutLe16(c, static_cast<uint16_t>(text.size()));
    PutByte(c, rar20 ? 20 : 15);
    PutByte(c, rar20 ? kMethodNormal : kMethodStore);
    PutLe16(c, static_cast<uint16_t>(Crc32(text)));
    // The body is not in c yet, so this CRC covers the 13 header bytes; the text has its own CRC
    // field.
    FinishHeader(c, Forced{}, c.size());
    h += c + body;
    // The main header's size now takes in the comment: a stored text of 5 bytes gives 13 + 13 + 5
    // = 31. This must come before the CRC below, which covers the size field but stops at byte 13.
    SetLe16(h, 5, static_cast<uint16_t>(h.size()));
  }
  FinishHeader(h, Forced{}, 13);
  return h;
}

// Lays out a file or service header from f. The large and salt flags are derived here from the
// values themselves, so flags and optional fields cannot disagree. On failure out is left
// untouched.
bool Rar4Encoder::Header(uint8_t type, const Fields& f, const Forced& forced, std::string& out,
                         std::string& error) const {
  const bool large = f.packed >= kLargeFrom || f.unpacked >= kLargeFrom;
  // 32 is the sum of the fixed fields, from the CRC through the attributes; the high size halves
  // add 8. HEAD_SIZE has 16 bits, so a longer header is refused rather than cut.
  const size_t size = 32 + (large ? 8 : 0) + f.name.size() + f.salt.size();
  if (size > 0xFFFF) {
    error = "header too long for RAR4 (" + std::to_string(size) + " bytes)";
    return false;
  }
  std::string h(2, '\0');
  PutByte(h, type);
  PutLe16(h, f.flags | kLongBlock | (large ? kFileLarge : 0) | (f.salt.empty() ? 0 : kFileSalt));
  PutLe16(h, static_cast<uint16_t>(size));
  // The low halves go here, the high ones after the attributes. A packed size of 5 GiB,
  // 0x140000000, is written as 0x40000000 and later 1.
  PutLe32(h, static_cast<uint32_t>(f.packed));
  PutLe32(h, static_cast<uint32_t>(f.unpacked));
  PutByte(h, f.host);
  PutLe32(h, f.crc);
  PutLe32(h, DosTime(f.mtime));
  PutByte(h, f.version);
  PutByte(h, f.method);
  PutLe16(h, static_cast<uint16_t>(f.name.size()));
  PutLe32(h, f.attributes);
  if (large) {
    PutLe32(h, static_cast<uint32_t>(f.packed >> 32));
    PutLe32(h, static_cast<uint32_t>(f.unpacked >> 32));
  }
  h += f.name;
  h += f.salt;
  FinishHeader(h, forced, h.size());
  out = std::move(h);
  return true;
}

// Called more than once for a part that gets split, so the header for the same entry must keep its
// length between calls; the random salt may differ but is always 8 bytes.
bool Rar4Encoder::FileHeader(const Entry& entry, const DataPart& part, std::string& out,
                             std::string& error) const {
  Fields f;
  const Host host = entry.host.value_or(m_options.host);
  f.host = host == Host::Unix ? 3 : 2;
  f.packed = DeclaredPacked(entry.forced, part);
  f.unpacked = DeclaredUnpacked(entry.forced, part);
  f.crc = entry.type == EntryType::Directory ? 0 : DeclaredCrc(entry.forced, part.crc);
  f.mtime = entry.mtime.value_or(m_options.mtime);
  f.attributes = entry.attributes.value_or(DefaultAttributes(entry.type, host));
  if (part.fromPrevious) f.flags |= kFileFromPrevious;
  if (part.toNext || entry.forced.continuesInNext) f.flags |= kFileToNext;
  if (part.solid) f.flags |= kFileSolid;
  if (entry.type == EntryType::Directory) f.flags |= kFileDirectory;
  const bool rar20 = m_options.rar4Method == 20;
  if (part.compressed) {
    f.method = kMethodNormal;
    f.version = rar20 ? 20 : 29;
    f.flags |= rar20 ? Rar20Compressor::kDictionaryFlags : Rar29Compressor::kDictionaryFlags;
  }
  if (entry.encrypted) {
    f.flags |= kFileEncrypted;
    f.version = rar20 ? 20 : 29;
    // The RAR 2.0 scheme has no salt. Without a sealer the data is noise, and random bytes fill
    // the field.
    if (!rar20) f.salt = m_sealer ? m_sealer->Salt() : m_random.Bytes(8);
  }

  // Separators are replaced before the name is encoded, so the encoders see the final text. A raw
  // name keeps its slashes.
  std::string name = entry.name;
  if (!entry.rawName)
    for (char& c : name)
      if (c == '/') c = m_options.rar4Separator;
  NameEncoding encoding = entry.nameEncoding;
  // The test runs on the converted name. Plain ASCII needs no Unicode flag; anything else is
  // written as UTF-8 with the flag set below.
  if (encoding == NameEncoding::Auto) encoding = IsAscii(name) ? NameEncoding::Raw : NameEncoding::Utf8;
  if (encoding == NameEncoding::Compact) {
    auto compact = EncodeCompactName(name);
    if (!compact) {
      error = "name is not valid UTF-8: " + entry.name;
      return false;
    }
    name = std::move(*compact);
  }
  if (encoding == NameEncoding::Utf8 || encoding == NameEncoding::Compact) f.flags |= kFileUnicode;
  f.name = std::move(name);
  return Header(kTypeFile, f, entry.forced, out, error);
}

// Service data is stored and not encrypted, so the defaults of Fields serve for the method, the
// attributes and the salt.
bool Rar4Encoder::ServiceHeader(const ServiceBlock& block, const DataPart& part,
                                std::string& out, std::string& error) const {
  Fields f;
  f.host = m_options.host == Host::Unix ? 3 : 2;
  f.packed = DeclaredPacked(block.forced, part);
  f.unpacked = DeclaredUnpacked(block.forced, part);
  f.crc = DeclaredCrc(block.forced, part.crc);
  f.mtime = m_options.mtime;
  f.version = 29;
  if (part.fromPrevious) f.flags |= kFileFromPrevious;
  if (part.toNext || block.forced.continuesInNext) f.flags |= kFileToNext;
  f.name = block.name;
  return Header(kTypeSubblock, f, block.forced, out, error);
}

std::string Rar4Encoder::EndHeader(const VolumeInfo& volume, bool lastVolume,
                                   uint32_t volumeCrc) const {
  std::string h(2, '\0');
  PutByte(h, kTypeEnd);
  if (!volume.isVolume) {
    PutLe16(h, kSkipIfUnknown);
    // 7 is the bare block: CRC 2, type 1, flags 2, size 2.
    PutLe16(h, 7);
  } else {
    // As RAR 3.x writes volume ends: CRC of the volume so far, number, 7 reserved bytes.
    PutLe16(h, kSkipIfUnknown | kEndDataCrc | kEndReserved | kEndVolumeNumber |
                   (lastVolume ? 0 : kEndNextVolume));
    // The 7 bytes of a bare block plus CRC 4, volume number 2 and reserved 7.
    PutLe16(h, 20);
    PutLe32(h, volumeCrc);
    PutLe16(h, static_cast<uint16_t>(volume.index));
    h.append(7, '\0');
  }
  FinishHeader(h, Forced{}, h.size());
  return h;
}

// An 8-byte salt, then the header padded to whole 16-byte AES blocks. The 20-byte volume end takes
// 8 + 32 = 40 bytes.
size_t Rar4Encoder::ConcealedSize(size_t headerSize) const {
  return 8 + (headerSize + 15) / 16 * 16;
}

// Without a password, noise of the size ConcealedSize promises takes the header's place, so the
// room reckoned for it in a volume still holds.
std::string Rar4Encoder::Conceal(std::string_view header) const {
  if (m_sealer) return m_sealer->SealHeader(header);
  return m_random.Bytes(ConcealedSize(header.size()));
}

}  // namespace rarwriter
