/*
 * Builds the blocks of a RAR5 archive as byte strings. A method gathers a body of variable-length
 * integers (vints) and raw bytes, and Block puts the CRC and the size in front. File and service
 * headers share HeaderBody, which places the flags, extra area and data size, and PartFlags, which
 * marks parts that cross volumes. For encrypted entries the salts, check values and altered
 * checksums come from the sealer; without one, random bytes of the same kind fill the fields.
 */
#include "Rar5Encoder.h"

#include <algorithm>

#include "Bytes.h"
#include "EntryDefaults.h"

namespace rarwriter {

namespace {

constexpr uint64_t kTypeMain = 1;
constexpr uint64_t kTypeFile = 2;
constexpr uint64_t kTypeService = 3;
constexpr uint64_t kTypeEncryption = 4;
constexpr uint64_t kTypeEnd = 5;

// Header flags, the second field of a block. The file and archive flags below go into later fields
// of their own, so equal values do not clash: 0x0001 is kHeadExtra in one and kFileDirectory in
// another.
constexpr uint64_t kHeadExtra = 0x0001;
constexpr uint64_t kHeadData = 0x0002;
constexpr uint64_t kHeadSkipUnknown = 0x0004;
constexpr uint64_t kHeadFromPrevious = 0x0008;
constexpr uint64_t kHeadToNext = 0x0010;

constexpr uint64_t kFileDirectory = 0x0001;
constexpr uint64_t kFileMtime = 0x0002;
constexpr uint64_t kFileCrc = 0x0004;
constexpr uint64_t kFileUnknownSize = 0x0008;

constexpr uint64_t kArcVolume = 0x0001;
constexpr uint64_t kArcVolumeNumber = 0x0002;
constexpr uint64_t kArcSolid = 0x0004;
constexpr uint64_t kArcRecovery = 0x0008;
constexpr uint64_t kArcLocked = 0x0010;

constexpr uint64_t kCompressionSolid = 0x0040;
constexpr size_t kLocatorWidth = 8;  // padded so the real offsets can be patched in place

// block = CRC32(size vint + body) + size vint + body. A forced size shorter
// than the body keeps a valid CRC over the declared span, so readers get past
// the CRC check to the fields that overrun it.
std::string Block(const std::string& body, const Forced* forced) {
  // Four zero bytes keep the CRC's place until the rest is known; the CRC does not cover them.
  std::string out(4, '\0');
  const uint64_t size = forced && forced->headerSize ? *forced->headerSize : body.size();
  PutVint(out, size);
  // The span is the size field plus as much of the body as the size declares. A 200-byte body has
  // a 2-byte size, so 202 bytes are covered; with a forced size of 10 it is 1 + 10 = 11. A forced
  // size beyond the body is capped at the body's end.
  const size_t covered = out.size() - 4 + static_cast<size_t>(std::min<uint64_t>(size, body.size()));
  out += body;
  uint32_t crc = Crc32(std::string_view(out).substr(4, covered));
  if (forced && forced->badHeaderCrc) crc = BadCrc(crc);
  std::string crcBytes;
  PutLe32(crcBytes, crc);
  out.replace(0, 4, crcBytes);
  return out;
}

// A record of the extra area. Its size counts the type and the payload but not itself: type 1 with
// 10 bytes of payload gives size 11 and 12 bytes in all.
std::string Record(uint64_t type, const std::string& payload) {
  std::string body;
  PutVint(body, type);
  body += payload;
  std::string out;
  PutVint(out, body.size());
  return out + body;
}

uint64_t HostCode(Host host) { return host == Host::Unix ? 1 : 0; }

// 0 means the entry is no link or copy; ExtraRecords then writes no redirection record.
uint64_t RedirectionType(EntryType type) {
  switch (type) {
    case EntryType::UnixSymlink: return 1;
    case EntryType::WindowsSymlink: return 2;
    case EntryType::Junction: return 3;
    case EntryType::HardLink: return 4;
    case EntryType::FileCopy: return 5;
    default: return 0;
  }
}

// Common header shape: type, flags, [extra size], data size, then fields, extra.
std::string HeaderBody(uint64_t type, uint64_t extraFlags, const std::string& fields,
                       const std::string& extra, uint64_t dataSize) {
  // The data flag is set even when the data size is 0, so the size field is present in every
  // header made here. The extra area's size comes before the data size, but its bytes close the
  // body.
  std::string body;
  PutVint(body, type);
  PutVint(body, kHeadData | extraFlags | (extra.empty() ? 0 : kHeadExtra));
  if (!extra.empty()) PutVint(body, extra.size());
  PutVint(body, dataSize);
  return body + fields + extra;
}

// Shared by file and service headers. A forced continuation sets the flag though no further part
// follows.
uint64_t PartFlags(const DataPart& part, const Forced& forced) {
  uint64_t flags = 0;
  if (part.fromPrevious) flags |= kHeadFromPrevious;
  if (part.toNext || forced.continuesInNext) flags |= kHeadToNext;
  return flags;
}

}  // namespace

// The literal contains a zero byte, so the length must be given or the string would end one byte
// early.
std::string Rar5Encoder::Signature() const { return std::string("Rar!\x1a\x07\x01\x00", 8); }

// Goes out in the clear ahead of the concealed headers, since a reader needs its salt to derive
// the key for them.
std::string Rar5Encoder::EncryptionHeader() const {
  std::string body;
  PutVint(body, kTypeEncryption);
  PutVint(body, 0);  // header flags
  PutVint(body, 0);  // AES-256
  PutVint(body, 1);  // password check present
  if (m_sealer) {
    body += m_sealer->Rar5HeaderFields();
  } else {
    // 15 stands for 2^15 = 32768 rounds of key derivation.
    PutByte(body, 15);  // KDF count (log2)
    body += m_random.Bytes(16 + 12);  // salt, check value
  }
  return Block(body, nullptr);
}

// Called twice per volume when there is a locator to patch: with zero offsets on opening, then
// with the real ones. Both results must have the same length, as the second overwrites the first.
std::string Rar5Encoder::MainHeader(const VolumeInfo& volume, uint64_t quickOpenOffset,
                                    uint64_t recoveryOffset) const {
  uint64_t flags = 0;
  if (volume.isVolume) flags |= kArcVolume;
  // The first volume carries no number; the second is written as 1.
  if (volume.isVolume && volume.index > 0) flags |= kArcVolumeNumber;
  if (m_options.solid) flags |= kArcSolid;
  if (m_options.recoveryRecord) flags |= kArcRecovery;
  if (m_options.locked) flags |= kArcLocked;

  std::string extra;
  if (m_options.quickOpen || m_options.recoveryRecord) {
    std::string locator;
    // Bit 1 announces the quick-open offset and bit 2 the recovery offset; the fields follow in
    // that order. At 7 bits a byte, the 8-byte width holds offsets below 2^56.
    PutVint(locator, (m_options.quickOpen ? 1 : 0) | (m_options.recoveryRecord ? 2 : 0));
    if (m_options.quickOpen) PutVint(locator, quickOpenOffset, kLocatorWidth);
    if (m_options.recoveryRecord) PutVint(locator, recoveryOffset, kLocatorWidth);
    extra = Record(1, locator);
  }
  // Assembled by hand because a main header has no data area, while HeaderBody always writes a
  // data size.
  std::string body;
  PutVint(body, kTypeMain);
  PutVint(body, extra.empty() ? 0 : kHeadExtra);
  if (!extra.empty()) PutVint(body, extra.size());
  PutVint(body, flags);
  if (flags & kArcVolumeNumber) PutVint(body, volume.index);
  return Block(body + extra, nullptr);
}

// Concatenates the records an entry needs: encryption, hash, redirection. An empty result makes
// HeaderBody leave out the extra area along with its flag and size.
std::string Rar5Encoder::ExtraRecords(const Entry& entry, const DataPart& part) const {
  std::string extra;
  // Encrypted entries without a sealer are fixtures holding noise; they get a record of the right
  // shape but keep their plain checksums.
  const bool sealed = entry.encrypted && m_sealer;
  if (sealed) {
    // The argument is true for the part that ends the entry.
    extra += Record(1, m_sealer->Rar5EntryRecord(!part.toNext));
  } else if (entry.encrypted) {
    std::string crypt;
    PutVint(crypt, 0);  // AES-256
    PutVint(crypt, 1);  // password check present
    PutByte(crypt, 15);
    // 44 random bytes after 3 bytes of fields make a payload of 47, so the record's size field
    // reads 48 with the type.
    crypt += m_random.Bytes(16 + 16 + 12);  // salt, IV, check value
    extra += Record(1, crypt);
  }
  if (part.blake2) {
    std::string hash;
    PutVint(hash, 0);  // BLAKE2sp
    // A copy, because the steps below alter the digest while the part stays const. On an entry's
    // last part the sealer turns it into the stored form; earlier parts keep the hash of their own
    // piece.
    std::string digest(reinterpret_cast<const char*>(part.blake2->data()), part.blake2->size());
    if (sealed && !part.toNext) m_sealer->Blake2AsStored(part.blake2->data(), reinterpret_cast<uint8_t*>(digest.data()));
    // Flipping all bits of one byte changes the digest whatever its value was.
    if (entry.forced.badHash) digest[0] = static_cast<char>(digest[0] ^ 0xFF);
    hash += digest;
    extra += Record(2, hash);
  }
  if (const uint64_t redirection = RedirectionType(entry.type); redirection != 0) {
    std::string redir;
    PutVint(redir, redirection);
    PutVint(redir, entry.linkToDirectory ? 1 : 0);
    PutVint(redir, entry.linkTarget.size());
    redir += entry.linkTarget;
    extra += Record(5, redir);
  }
  return extra;
}

bool Rar5Encoder::FileHeader(const Entry& entry, const DataPart& part, std::string& out,
                             std::string& /*error*/) const {
  const bool directory = entry.type == EntryType::Directory;
  const HashKind hash = entry.hash.value_or(m_options.hash);
  // Directories have no CRC, nor do entries hashed with BLAKE2sp alone. The same value drives the
  // flag and the field, which must appear together or readers would misplace everything after
  // them.
  const bool withCrc = !directory && (hash == HashKind::Crc32 || hash == HashKind::Both);
  const Host host = entry.host.value_or(m_options.host);

  std::string fields;
  PutVint(fields, (directory ? kFileDirectory : 0) | kFileMtime | (withCrc ? kFileCrc : 0) |
                      (entry.forced.unknownSize ? kFileUnknownSize : 0));
  PutVint(fields, DeclaredUnpacked(entry.forced, part));
  PutVint(fields, entry.attributes.value_or(DefaultAttributes(entry.type, host)));
  PutLe32(fields, entry.mtime.value_or(m_options.mtime));
  if (withCrc) {
    const uint32_t crc = DeclaredCrc(entry.forced, part.crc);
    // A non-last part's CRC is of its own packed bytes, which hide nothing.
    const bool mac = entry.encrypted && m_sealer && !part.toNext;
    PutLe32(fields, mac ? m_sealer->CrcAsStored(crc) : crc);
  }
  // A stored part has compression 0. The solid bit is added here because CompressionInfo leaves it
  // out.
  PutVint(fields, part.compression | (part.solid ? kCompressionSolid : 0));
  PutVint(fields, HostCode(host));
  PutVint(fields, entry.name.size());
  fields += entry.name;

  const std::string body =
      HeaderBody(kTypeFile, PartFlags(part, entry.forced), fields,
                 ExtraRecords(entry, part), DeclaredPacked(entry.forced, part));
  // Sizes are vints, so there is no 16-bit limit to check as in RAR4, and this call does not fail.
  out = Block(body, &entry.forced);
  return true;
}

bool Rar5Encoder::ServiceHeader(const ServiceBlock& block, const DataPart& part,
                                std::string& out, std::string& /*error*/) const {
  std::string fields;
  // With the time flag clear, the field for it must be absent too: the CRC directly follows the
  // attributes.
  PutVint(fields, kFileCrc);
  PutVint(fields, DeclaredUnpacked(block.forced, part));
  PutVint(fields, 0);  // attributes
  PutLe32(fields, DeclaredCrc(block.forced, part.crc));
  PutVint(fields, 0);  // stored
  PutVint(fields, HostCode(m_options.host));
  PutVint(fields, block.name.size());
  fields += block.name;
  // Readers that do not know a service may pass over it, except for the archive comment, which
  // goes without the flag.
  const uint64_t flags = PartFlags(part, block.forced) | (block.name == "CMT" ? 0 : kHeadSkipUnknown);
  out = Block(HeaderBody(kTypeService, flags, fields, {}, DeclaredPacked(block.forced, part)),
              &block.forced);
  return true;
}

std::string Rar5Encoder::EndHeader(const VolumeInfo& volume, bool lastVolume,
                                   uint32_t /*volumeCrc*/) const {
  std::string body;
  PutVint(body, kTypeEnd);
  PutVint(body, 0);
  // 1 announces a further volume. A single archive and the last of a set get 0.
  PutVint(body, volume.isVolume && !lastVolume ? 1 : 0);
  return Block(body, nullptr);
}

// A 16-byte IV, then the header padded to whole AES blocks. The end block has 4 + 1 + 3 = 8 bytes
// and takes 16 + 16 = 32.
size_t Rar5Encoder::ConcealedSize(size_t headerSize) const {
  return 16 + (headerSize + 15) / 16 * 16;
}

std::string Rar5Encoder::Conceal(std::string_view header) const {
  if (m_sealer) return m_sealer->SealHeader(header);
  return m_random.Bytes(ConcealedSize(header.size()));
}

}  // namespace rarwriter
