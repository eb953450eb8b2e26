/*
 * Parses the headers of a RAR 1.5-4.x volume into Blocks and seeks past the data they announce.
 * ReadArchiveHeader comes first, since it leaves the file at the first block and records the
 * archive's solid flag for later entries. ReadBlock then fetches one raw header into header_, has
 * file headers parsed, checks the CRC and moves to the next block. Once Unlock has set keys_, the
 * same fetch decrypts, and headerSpan_ holds the bytes the header took in the file, which can
 * exceed its own size.
 */
#include "Rar4HeaderReader.h"

#include <algorithm>
#include <cstring>

#include "ByteCursor.h"
#include "DosTime.h"
#include "FileMode.h"
#include "Rar4Name.h"
#include "VolumeFile.h"
#include "RarLibrary.h"
#include "crypto/KeyRing.h"
#include "verify/Crc32.h"

namespace unrar {

namespace {

constexpr uint8_t kMainHead = 0x73;
constexpr uint8_t kFileHead = 0x74;
constexpr uint8_t kOldFirst = 0x75;  // old comment .. old authenticity 2
constexpr uint8_t kOldLast = 0x79;
constexpr uint8_t kNewSub = 0x7A;
constexpr uint8_t kEndArc = 0x7B;

constexpr uint16_t kLongBlock = 0x8000;  // ADD_SIZE / PACK_SIZE present

constexpr uint16_t kMainVolume = 0x0001;
constexpr uint16_t kMainComment = 0x0002;
constexpr uint16_t kMainLocked = 0x0004;
constexpr uint16_t kMainSolid = 0x0008;
constexpr uint16_t kMainNewNaming = 0x0010;
constexpr uint16_t kMainRecovery = 0x0040;
constexpr uint16_t kMainPassword = 0x0080;
constexpr uint16_t kMainFirstVolume = 0x0100;
constexpr size_t kMainSize = 13;

constexpr uint16_t kFileSplitBefore = 0x0001;
constexpr uint16_t kFileSplitAfter = 0x0002;
constexpr uint16_t kFileEncrypted = 0x0004;
constexpr uint16_t kFileComment = 0x0008;
constexpr uint16_t kFileSolid = 0x0010;
// These three bits carry the dictionary size as 0..6; all three set marks a directory instead.
constexpr uint16_t kFileDirectoryMask = 0x00E0;
constexpr uint16_t kFileLarge = 0x0100;
constexpr uint16_t kFileUnicode = 0x0200;
constexpr uint16_t kFileSalt = 0x0400;
constexpr uint16_t kFileExtTime = 0x1000;

constexpr uint16_t kEndNextVolume = 0x0001;

constexpr size_t kBaseSize = 7;
// Covers the base header and the fixed fields up to the attributes; the high size halves and the
// name come after it.
constexpr size_t kFileFixedSize = 32;
constexpr uint8_t kMethodStore = 0x30;

enum HostOs : uint8_t { kMsDos = 0, kOs2 = 1, kWin32 = 2, kUnix = 3, kMacOs = 4, kBeOs = 5 };

bool UnixLikeHost(uint8_t host) { return host == kUnix || host == kMacOs || host == kBeOs; }

// The link test comes first so that a Unix symlink is not taken for a directory by the flag bits.
// Without the directory flag, the host decides how the attributes are read: as an st_mode type, or
// as DOS bit 0x10.
EntryKind KindOf(uint16_t flags, uint8_t host, uint32_t attributes) {
  bool unixLike = UnixLikeHost(host);
  if (unixLike && (attributes & mode_bits::kTypeMask) == mode_bits::kLink) return EntryKind::Symlink;
  if ((flags & kFileDirectoryMask) == kFileDirectoryMask) return EntryKind::Directory;
  if (unixLike ? (attributes & mode_bits::kTypeMask) == mode_bits::kFolder : (attributes & 0x10) != 0) return EntryKind::Directory;
  return EntryKind::File;
}

// Version 29 brought AES; what came before used ciphers of its own, one per
// version. Version 26 (2.0's method with larger sizes) came before AES too.
CipherKind CipherOf(uint8_t unpVersion) {
  if (unpVersion >= 29) return CipherKind::Rar3Aes128;
  switch (unpVersion) {
    case 13:
      return CipherKind::Rar13;
    case 15:
      return CipherKind::Rar15;
    case 20:
    case 26:
      return CipherKind::Rar20;
    default:
      return CipherKind::Unknown;
  }
}

}  // namespace

// Reads the 7 base bytes first, because they hold the full header size, then the rest into
// header_. Fields are little-endian: size bytes 3A 00 give 58, so 51 more bytes follow. The CRC is
// only handed back; callers compare it, as how much it covers depends on the block type.
int Rar4HeaderReader::ReadHeaderBytes(uint64_t offset, uint16_t& crc, uint8_t& type, uint16_t& flags,
                                      uint16_t& size) {
  if (keys_ != nullptr) return ReadEncryptedHeaderBytes(offset, crc, type, flags, size);
  headerSpan_ = 0;
  if (file_.Size() - offset < kBaseSize) return EndsEarly();
  uint8_t base[kBaseSize];
  file_.Seek(offset);
  if (!file_.ReadExact(base, sizeof base)) return RAR_READ_ERROR;
  crc = static_cast<uint16_t>(base[0] | base[1] << 8);
  type = base[2];
  flags = static_cast<uint16_t>(base[3] | base[4] << 8);
  size = static_cast<uint16_t>(base[5] | base[6] << 8);
  // The size includes the base bytes, so a smaller value would make the subtraction below wrap
  // around.
  if (size < kBaseSize || size > file_.Size() - offset) return EndsEarly();
  header_.resize(size);
  std::copy(base, base + kBaseSize, header_.begin());
  if (!file_.ReadExact(header_.data() + kBaseSize, size - kBaseSize)) return RAR_READ_ERROR;
  headerSpan_ = size;
  return RAR_SUCCESS;
}

// Each encrypted header is stored as an 8-byte salt followed by whole AES blocks. The first block
// is decrypted alone to learn the header's size, then the remaining blocks continue the same CBC
// chain, so cipher_ must not be restarted in between.
int Rar4HeaderReader::ReadEncryptedHeaderBytes(uint64_t offset, uint16_t& crc, uint8_t& type, uint16_t& flags,
                                               uint16_t& size) {
  constexpr size_t kSalt = 8;
  constexpr size_t kBlock = AesCbc::kBlock;
  headerSpan_ = 0;
  // Clamping the offset keeps the subtraction from wrapping when it lies past the end of the file.
  const uint64_t available = file_.Size() - std::min(offset, file_.Size());
  if (available < kSalt + kBlock) return EndsEarly();
  uint8_t salt[kSalt];
  file_.Seek(offset);
  header_.resize(kBlock);
  if (!file_.ReadExact(salt, kSalt) || !file_.ReadExact(header_.data(), kBlock)) return RAR_READ_ERROR;
  const Rar3Keys* derived = keys_->Rar3(salt, kSalt);
  if (derived == nullptr) return RAR_MISSING_PASSWORD;
  cipher_.Start(derived->key.data(), 16, derived->iv.data());
  cipher_.Decrypt(header_.data(), kBlock);
  crc = static_cast<uint16_t>(header_[0] | header_[1] << 8);
  type = header_[2];
  flags = static_cast<uint16_t>(header_[3] | header_[4] << 8);
  size = static_cast<uint16_t>(header_[5] | header_[6] << 8);
  // Rounds up to whole cipher blocks: a 45-byte header occupies 48 bytes, and with the salt
  // headerSpan_ becomes 56.
  const uint64_t padded = (uint64_t{size} + kBlock - 1) / kBlock * kBlock;
  if (size < kBaseSize) return RAR_BAD_ARCHIVE;
  if (padded > available - kSalt) return EndsEarly();
  header_.resize(padded);
  if (!file_.ReadExact(header_.data() + kBlock, padded - kBlock)) return RAR_READ_ERROR;
  cipher_.Decrypt(header_.data() + kBlock, padded - kBlock);
  // Drops the padding, so that header_ ends where the header does for the CRC check and the
  // parser.
  header_.resize(size);
  headerSpan_ = kSalt + padded;
  return RAR_SUCCESS;
}

// A wrong password garbles the first encrypted header; damage would too,
// but a password is by far the likelier cause.
int Rar4HeaderReader::Unlock(KeyRing& keys, ArchiveInfo&) {
  // Reads the next block as a trial and then rewinds, so the walk still sees that block. With no
  // block left there is nothing to test, and the password is accepted. On any failure keys_ goes
  // back to null, so Unlock can be called again with another password.
  if (!keys.HasPassword()) return RAR_MISSING_PASSWORD;
  const uint64_t start = file_.Position();
  keys_ = &keys;
  Block probe;
  int result = ReadBlock(probe);
  file_.Seek(start);
  if (result == RAR_BAD_ARCHIVE) result = RAR_BAD_PASSWORD;
  if (result == RAR_END_OF_ARCHIVE) result = RAR_SUCCESS;
  if (result != RAR_SUCCESS) keys_ = nullptr;
  return result;
}

// The stored value is the low 16 bits of a CRC-32 that starts at byte 2, after the checksum field
// itself. coveredEnd is an offset from the start of the header, not a length.
bool Rar4HeaderReader::CrcMatches(uint16_t stored, size_t coveredEnd) const {
  if (coveredEnd < 2 || coveredEnd > header_.size()) return false;
  const uint32_t crc = Crc32::Update(0, header_.data() + 2, coveredEnd - 2);
  return static_cast<uint16_t>(crc & 0xFFFF) == stored;
}

int Rar4HeaderReader::ReadArchiveHeader(ArchiveInfo& info) {
  uint16_t crc, flags, size;
  uint8_t type;
  uint64_t offset = info.signatureOffset + 7;
  if (offset > file_.Size()) return RAR_BAD_ARCHIVE;
  // The marker is formally a block of its own (type 0x72); repeats of it are skipped.
  uint8_t marker[7];
  for (;;) {
    file_.Seek(offset);
    if (!file_.ReadExact(marker, sizeof marker) || std::memcmp(marker, "Rar!\x1a\x07\x00", 7) != 0) break;
    offset += sizeof marker;
  }
  int result = ReadHeaderBytes(offset, crc, type, flags, size);
  if (result != RAR_SUCCESS) return result;
  if (type != kMainHead || size < kMainSize) return RAR_BAD_ARCHIVE;
  // With an embedded comment the CRC may cover just the first 13 bytes, so either extent is
  // accepted.
  bool oldComment = (flags & kMainComment) && size > kMainSize;
  if (!CrcMatches(crc, size) && !(oldComment && CrcMatches(crc, kMainSize))) return RAR_BAD_ARCHIVE;

  info.format = 4;
  info.volume = flags & kMainVolume;
  info.firstVolume = flags & kMainFirstVolume;
  info.newNaming = flags & kMainNewNaming;
  info.solid = flags & kMainSolid;
  archiveSolid_ = info.solid;
  info.locked = flags & kMainLocked;
  info.recovery = flags & kMainRecovery;
  info.encryptedHeaders = flags & kMainPassword;
  // The flag alone does not make the comment readable; that takes stored or unpVersion, set below
  // once the comment block proves to fit.
  info.comment.present = flags & kMainComment;
  if (oldComment && size >= kMainSize + 13) {
    // Embedded comment block: base header, UNP_SIZE 2, UNP_VER 1, METHOD 1, COMM_CRC 2, data.
    ByteCursor cursor(header_.data() + kMainSize, size - kMainSize);
    // Passes over the comment block's CRC, type and flags to reach its size.
    cursor.Skip(5);
    uint16_t blockSize = cursor.U16();
    uint16_t unpackedSize = cursor.U16();
    uint8_t unpVersion = cursor.U8();
    uint8_t method = cursor.U8();
    uint16_t check = cursor.U16();
    const bool fits = !cursor.Failed() && blockSize >= 13 && blockSize <= size - kMainSize;
    if (fits && method == kMethodStore) {
      // A blockSize of 50 leaves 37 data bytes after the 13-byte comment header; a smaller
      // unpackedSize shortens that further.
      info.comment.stored = true;
      info.comment.offset = offset + kMainSize + 13;
      info.comment.size = std::min<uint64_t>(unpackedSize, blockSize - 13u);
    } else if (fits && method > kMethodStore && method <= kMethodStore + 5 &&
               (unpVersion == 15 || unpVersion == 20 || unpVersion == 26)) {
      info.comment.offset = offset + kMainSize + 13;
      info.comment.size = blockSize - 13u;
      info.comment.unpVersion = unpVersion;
      info.comment.unpackedSize = unpackedSize;
      info.comment.check = check;
    }
  }
  // Stops right after this header even when a password is needed, because Unlock starts from the
  // current position.
  file_.Seek(offset + size);
  return info.encryptedHeaders ? RAR_MISSING_PASSWORD : RAR_SUCCESS;
}

int Rar4HeaderReader::ReadBlock(Block& block) {
  const uint64_t offset = file_.Position();
  if (offset >= file_.Size()) return RAR_END_OF_ARCHIVE;
  uint16_t crc, flags, size;
  uint8_t type;
  int result = ReadHeaderBytes(offset, crc, type, flags, size);
  if (result != RAR_SUCCESS) return result;

  // The caller may reuse one Block, so fields left from the previous one are cleared here. The
  // entry is overwritten only by file and service headers of type 0x7A.
  block.headerOffset = offset;
  block.dataOffset = offset + headerSpan_;
  block.dataSize = 0;
  block.splitBefore = block.splitAfter = false;
  block.dataStored = false;
  block.moreVolumes = false;
  block.serviceName.clear();

  if (type == kFileHead || type == kNewSub) {
    // Parsing precedes the CRC check because the check may need the name's end. Success also
    // guarantees at least 32 bytes, which makes the direct reads of header_[25] to header_[27]
    // valid.
    result = ParseFileHeader(flags, size, block);
    if (result != RAR_SUCCESS) return result;
    // With large sizes and a 10-byte name this is 32 + 8 + 10 = 50, the extent a CRC covers when a
    // comment follows the name.
    size_t nameEnd = kFileFixedSize + ((flags & kFileLarge) ? 8 : 0) + (header_[26] | header_[27] << 8);
    bool oldComment = type == kFileHead && (flags & kFileComment);
    if (!CrcMatches(crc, size) && !(oldComment && CrcMatches(crc, nameEnd))) return RAR_BAD_ARCHIVE;
    if (type == kNewSub) {
      block.kind = BlockKind::Service;
      block.serviceName = block.entry.name;
      block.dataStored = header_[25] == kMethodStore;
    }
  } else if (type >= kOldFirst && type <= kOldLast) {
    block.kind = BlockKind::Service;
    if ((flags & kLongBlock) && size >= kBaseSize + 4) {
      block.dataSize = header_[7] | header_[8] << 8 | header_[9] << 16 | static_cast<uint64_t>(header_[10]) << 24;
    }
  } else {
    if (!CrcMatches(crc, size)) return RAR_BAD_ARCHIVE;
    if (type == kEndArc) {
      block.kind = BlockKind::End;
      block.moreVolumes = flags & kEndNextVolume;
      return RAR_SUCCESS;  // nothing after the end block is read
    }
    block.kind = BlockKind::Service;
    if (flags & kLongBlock) {
      if (size < kBaseSize + 4) return RAR_BAD_ARCHIVE;
      block.dataSize = header_[7] | header_[8] << 8 | header_[9] << 16 | static_cast<uint64_t>(header_[10]) << 24;
    }
  }

  // dataOffset cannot exceed the file size here, as the whole header was read, so the subtraction
  // does not wrap.
  if (block.dataSize > file_.Size() - block.dataOffset) return EndsEarly();
  file_.Seek(block.dataOffset + block.dataSize);
  return RAR_SUCCESS;
}

int Rar4HeaderReader::ParseFileHeader(uint16_t flags, uint16_t size, Block& block) {
  if (size < kFileFixedSize) return RAR_BAD_ARCHIVE;
  ByteCursor cursor(header_.data(), size);
  cursor.Skip(kBaseSize);
  uint64_t packLow = cursor.U32();
  uint64_t unpLow = cursor.U32();
  uint8_t host = cursor.U8();
  uint32_t fileCrc = cursor.U32();
  uint32_t dosTime = cursor.U32();
  uint8_t unpVersion = cursor.U8();
  uint8_t method = cursor.U8();
  uint16_t nameSize = cursor.U16();
  uint32_t attributes = cursor.U32();
  uint64_t packHigh = 0, unpHigh = 0;
  // The high halves sit between the attributes and the name, so they must be consumed before the
  // name is read.
  if (flags & kFileLarge) {
    packHigh = cursor.U32();
    unpHigh = cursor.U32();
  }
  std::string_view storedName = cursor.Bytes(nameSize);
  if (cursor.Failed()) return RAR_BAD_ARCHIVE;
  // Salt and extended times are optional extras: a short header only loses them.
  std::string_view salt = (flags & kFileSalt) ? cursor.Bytes(8) : std::string_view();
  bool extraSecond = false;
  if ((flags & kFileExtTime) && cursor.Remaining() >= 2) {
    uint16_t timeFlags = cursor.U16();
    unsigned mtimeFlags = timeFlags >> 12;
    // DOS time counts in steps of two seconds; bit 0x8 says the modification time has extra data
    // and 0x4 adds the odd second. For example, timeFlags 0xC000 gives 0xC, so one second is
    // added.
    extraSecond = (mtimeFlags & 0x8) && (mtimeFlags & 0x4);
  }

  EntryHeader& entry = block.entry;
  DecodeRar4Name(storedName, flags & kFileUnicode, entry.name);
  entry.packedSize = packLow | packHigh << 32;
  entry.unpackedSize = unpLow | unpHigh << 32;
  // All ones is what archivers write for data whose size they did not know.
  entry.sizeUnknown = unpLow == 0xFFFFFFFFu && ((flags & kFileLarge) == 0 || unpHigh == 0xFFFFFFFFu);
  entry.kind = KindOf(flags, host, attributes);
  entry.linkTarget.clear();
  entry.hasCrc32 = true;
  entry.hasBlake2sp = false;
  entry.crc32 = fileCrc;
  entry.encrypted = flags & kFileEncrypted;
  entry.cipher = EntryCipher{};
  if (entry.encrypted) {
    entry.cipher.kind = CipherOf(unpVersion);
    // Without a full 8-byte salt the size stays 0, which tells a missing salt from one made of
    // zero bytes.
    entry.cipher.saltSize = salt.size() == 8 ? 8 : 0;
    if (entry.cipher.saltSize != 0) std::memcpy(entry.cipher.salt.data(), salt.data(), 8);
  }
  // RAR 1.5 entries take it from the archive; the walker exempts the first.
  entry.solid = unpVersion < 20 ? archiveSolid_ : (flags & kFileSolid) != 0;
  entry.continuedBefore = entry.continuedAfter = false;
  entry.format = 4;
  entry.hostOs = host;
  // Maps 0x30..0x35 to 0..5, so 0x33 becomes 3; a value outside that range is passed on unchanged.
  entry.method = method >= kMethodStore && method <= kMethodStore + 5 ? method - kMethodStore : method;
  entry.unpVersion = unpVersion;
  entry.algorithm = 0;
  const unsigned dictionaryBits = (flags & kFileDirectoryMask) >> 5;
  // Each step doubles 64 KiB: 0 gives 64 KiB, 4 gives 1 MiB and 6 gives 4 MiB.
  entry.windowSize = dictionaryBits == 7 ? 0 : uint64_t{64 * 1024} << dictionaryBits;
  entry.attributes = attributes;
  entry.mode = ModeFromAttributes(UnixLikeHost(host), attributes, entry.kind);
  entry.mtime = DosTimeToUnix(dosTime) + (extraSecond ? 1 : 0);

  block.kind = BlockKind::File;
  block.dataSize = entry.packedSize;
  block.splitBefore = flags & kFileSplitBefore;
  block.splitAfter = flags & kFileSplitAfter;
  return RAR_SUCCESS;
}

}  // namespace unrar
