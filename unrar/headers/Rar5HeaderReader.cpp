/*
 * Walks the header chain of a RAR 5.0 volume and turns each header into archive or block details.
 * ReadHeader loads one header into header_, plain or decrypted depending on unlocked_, checks its
 * CRC, and ParseCommon marks where the type-specific fields start. ReadArchiveHeader comes first;
 * if it reports a missing password, Unlock must succeed before ReadBlock is called. The file
 * position carries the state between calls: ReadBlock starts at the current position and, except
 * after an end header, leaves it behind the block's data.
 */
#include "Rar5HeaderReader.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "DosTime.h"
#include "FileMode.h"
#include "Utf8.h"
#include "VolumeFile.h"
#include "RarLibrary.h"
#include "crypto/KeyDerivation.h"
#include "crypto/KeyRing.h"
#include "verify/Crc32.h"

namespace unrar {

namespace {

constexpr uint64_t kMaxHeaderSize = 2 * 1024 * 1024;
// Three bytes of 7 bits each reach at most 2097151, just under 2 MiB.
constexpr int kMaxSizeBytes = 3;

enum HeaderType : uint64_t { kMain = 1, kFile = 2, kService = 3, kCrypt = 4, kEnd = 5 };

// The first two flags announce optional size fields in the common part of a header, so misreading
// one shifts the fields after it.
constexpr uint64_t kHeadExtra = 0x0001;
constexpr uint64_t kHeadData = 0x0002;
constexpr uint64_t kHeadSplitBefore = 0x0008;
constexpr uint64_t kHeadSplitAfter = 0x0010;

constexpr uint64_t kArcVolume = 0x0001;
constexpr uint64_t kArcVolumeNumber = 0x0002;
constexpr uint64_t kArcSolid = 0x0004;
constexpr uint64_t kArcRecovery = 0x0008;
constexpr uint64_t kArcLocked = 0x0010;

constexpr uint64_t kFileDirectory = 0x0001;
constexpr uint64_t kFileMtime = 0x0002;
constexpr uint64_t kFileCrc = 0x0004;
constexpr uint64_t kFileUnknownSize = 0x0008;

constexpr uint64_t kEndNotLast = 0x0001;

enum ExtraType : uint64_t { kExtraCrypt = 1, kExtraHash = 2, kExtraTime = 3, kExtraVersion = 4, kExtraRedir = 5 };
enum RedirType : uint64_t { kUnixSymlink = 1, kWindowsSymlink = 2, kJunction = 3, kHardlink = 4, kFileCopy = 5 };

constexpr uint64_t kHostUnix = 1;

// 128 KiB << n, where the newer algorithm version adds n's fifth bit and a
// fraction in 32ths of that above it. Bits the version does not define are
// left for the decoder to refuse.
uint64_t WindowSize(uint64_t compression) {
  const unsigned shift = static_cast<unsigned>((compression >> 10) & 0x1F);
  const uint64_t base = uint64_t{128 * 1024} << shift;
  const uint64_t fraction = (compression >> 15) & 0x1F;
  // Shift 5 with fraction 16 gives 4 MiB + 4 MiB / 32 * 16 = 6 MiB. Dividing first loses nothing,
  // as base is a multiple of 32.
  return base + base / 32 * fraction;
}

}  // namespace

namespace {

// The CRC and size that open every header. False when they cannot be right.
bool ParsePrefix(const uint8_t* bytes, size_t length, uint32_t& storedCrc, uint64_t& size, size_t& sizeBytes) {
  if (length < 5) return false;
  storedCrc = bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
  size = 0;
  sizeBytes = 0;
  for (;;) {
    if (4 + sizeBytes >= length || sizeBytes >= kMaxSizeBytes) return false;
    uint8_t byte = bytes[4 + sizeBytes];
    // Low 7 bits first, with the top bit meaning that more follow: 0x8A 0x01 gives 10 + (1 << 7) =
    // 138.
    size |= static_cast<uint64_t>(byte & 0x7F) << (7 * sizeBytes);
    ++sizeBytes;
    if ((byte & 0x80) == 0) return size != 0 && size <= kMaxHeaderSize;
  }
}

}  // namespace

// Expects the file to be positioned at offset already, since the prefix is read without a seek.
// header_ receives the body without CRC and size, and headerEnd the offset of the first byte after
// it.
int Rar5HeaderReader::ReadPlainHeader(uint64_t offset, uint64_t& headerEnd) {
  const uint64_t available = file_.Size() - std::min(offset, file_.Size());
  uint8_t prefix[4 + kMaxSizeBytes];
  // The prefix is read at its longest, 7 bytes, or less near the end of the file. With a shorter
  // size field it already holds body bytes, which is why the code seeks back to bodyStart below.
  size_t prefixLength = std::min<uint64_t>(sizeof prefix, available);
  if (prefixLength < 5) return EndsEarly();
  if (!file_.ReadExact(prefix, prefixLength)) return RAR_READ_ERROR;
  uint32_t storedCrc = 0;
  uint64_t size = 0;
  size_t sizeBytes = 0;
  if (!ParsePrefix(prefix, prefixLength, storedCrc, size, sizeBytes)) return RAR_BAD_ARCHIVE;
  const uint64_t bodyStart = offset + 4 + sizeBytes;
  // bodyStart lies within the prefix just read, so the subtraction cannot wrap. The check also
  // comes before the resize, so a cut-off file does not cause a needless allocation.
  if (size > file_.Size() - bodyStart) return EndsEarly();

  header_.resize(size);
  file_.Seek(bodyStart);
  if (!file_.ReadExact(header_.data(), size)) return RAR_READ_ERROR;
  // The CRC covers the size bytes as well as the body, but not the CRC field itself.
  const uint32_t crc = Crc32::Update(Crc32::Update(0, prefix + 4, sizeBytes), header_.data(), size);
  if (crc != storedCrc) return RAR_BAD_ARCHIVE;
  headerEnd = bodyStart + size;
  return RAR_SUCCESS;
}

// An IV, then the whole header (CRC and size included) encrypted and padded.
int Rar5HeaderReader::ReadEncryptedHeader(uint64_t offset, uint64_t& headerEnd) {
  constexpr size_t kBlock = AesCbc::kBlock;
  const uint64_t available = file_.Size() - std::min(offset, file_.Size());
  if (available < 2 * kBlock) return EndsEarly();
  uint8_t iv[kBlock];
  sealed_.resize(kBlock);
  if (!file_.ReadExact(iv, kBlock) || !file_.ReadExact(sealed_.data(), kBlock)) return RAR_READ_ERROR;
  cipher_.Start(headerKey_.data(), 32, iv);
  // The header's length is itself encrypted, so one block is decrypted first to learn how much
  // more to read.
  cipher_.Decrypt(sealed_.data(), kBlock);
  uint32_t storedCrc = 0;
  uint64_t size = 0;
  size_t sizeBytes = 0;
  if (!ParsePrefix(sealed_.data(), kBlock, storedCrc, size, sizeBytes)) return RAR_BAD_ARCHIVE;
  const uint64_t total = 4 + sizeBytes + size;
  // Size 40 with a one-byte size field gives total 45 and padded 48; with the IV the header takes
  // 64 bytes in the file.
  const uint64_t padded = (total + kBlock - 1) / kBlock * kBlock;
  if (padded > available - kBlock) return EndsEarly();
  sealed_.resize(padded);
  if (!file_.ReadExact(sealed_.data() + kBlock, padded - kBlock)) return RAR_READ_ERROR;
  // Continues the CBC chain from the first block, so cipher_ must not be restarted in between.
  // When the header fits in one block, the remaining length is 0.
  cipher_.Decrypt(sealed_.data() + kBlock, padded - kBlock);
  // The padding is left out of the CRC. A wrong key also ends up here or at the prefix check, as
  // RAR_BAD_ARCHIVE, which Unlock takes into account.
  if (Crc32::Update(0, sealed_.data() + 4, total - 4) != storedCrc) return RAR_BAD_ARCHIVE;
  header_.assign(sealed_.begin() + static_cast<long>(4 + sizeBytes), sealed_.begin() + static_cast<long>(total));
  headerEnd = offset + kBlock + padded;
  return RAR_SUCCESS;
}

// Callers must leave the file at the first byte of a header (its IV once unlocked). header_ and
// fieldsStart_ then describe this header until the next call.
int Rar5HeaderReader::ReadHeader(Common& common, uint64_t& headerEnd) {
  const uint64_t offset = file_.Position();
  int result = unlocked_ ? ReadEncryptedHeader(offset, headerEnd) : ReadPlainHeader(offset, headerEnd);
  if (result != RAR_SUCCESS) return result;
  return ParseCommon(common);
}

int Rar5HeaderReader::ParseCommon(Common& common) {
  ByteCursor cursor(header_.data(), header_.size());
  common.type = cursor.Vint();
  common.flags = cursor.Vint();
  common.extraSize = (common.flags & kHeadExtra) ? cursor.Vint() : 0;
  common.dataSize = (common.flags & kHeadData) ? cursor.Vint() : 0;
  // One check covers the reads above. The extra area is the tail of the header, so the bound below
  // also keeps later subtractions of fieldsStart_ and extraSize from header_.size() from wrapping.
  if (cursor.Failed()) return RAR_BAD_ARCHIVE;
  if (common.extraSize > cursor.Remaining()) {
    // The main header's only extra is a locator nobody needs: archivers that
    // get its size wrong still wrote a readable archive.
    if (common.type != kMain) return RAR_BAD_ARCHIVE;
    common.extraSize = 0;
  }
  fieldsStart_ = cursor.Offset();
  return RAR_SUCCESS;
}

int Rar5HeaderReader::ReadArchiveHeader(ArchiveInfo& info) {
  // Skips the 8-byte marker, so signatureOffset must be set before the call.
  file_.Seek(info.signatureOffset + 8);
  Common common;
  uint64_t headerEnd = 0;
  int result = ReadHeader(common, headerEnd);
  if (result != RAR_SUCCESS) return result;
  info.format = 5;
  info.newNaming = true;
  if (common.type != kCrypt) {
    if (common.type != kMain) return RAR_BAD_ARCHIVE;
    return ParseMainHeader(common, headerEnd, info);
  }
  info.encryptedHeaders = true;
  // The extra area is cut off the end, so a short field list fails instead of running into it.
  ByteCursor fields(header_.data() + fieldsStart_, header_.size() - fieldsStart_ - common.extraSize);
  const uint64_t version = fields.Vint();
  const uint64_t flags = fields.Vint();
  headerLog2Rounds_ = fields.U8();
  std::string_view salt = fields.Bytes(16);
  headerHasCheck_ = flags & 0x0001;
  std::string_view check = headerHasCheck_ ? fields.Bytes(12) : std::string_view();
  if (fields.Failed()) return RAR_BAD_ARCHIVE;
  if (version != 0 || headerLog2Rounds_ > kMaxRar5Log2Rounds) return RAR_NOT_SUPPORTED;
  std::memcpy(headerSalt_, salt.data(), 16);
  if (headerHasCheck_) std::memcpy(headerCheck_, check.data(), 12);
  // Unlock resumes from here. The missing-password result is thus the normal outcome for an
  // archive with encrypted headers, with salt, rounds and check value kept for the key derivation.
  encryptedStart_ = headerEnd;
  return RAR_MISSING_PASSWORD;
}

// Needs the fields ReadArchiveHeader saved from the encryption header. It derives the key,
// compares the check value if there is a usable one, and then proves the key by reading the main
// header with it.
int Rar5HeaderReader::Unlock(KeyRing& keys, ArchiveInfo& info) {
  const Rar5Keys* derived = keys.Rar5(headerSalt_, headerLog2Rounds_);
  if (derived == nullptr) return RAR_MISSING_PASSWORD;
  // A damaged check value tells nothing; the main header's CRC then decides.
  const bool checked = headerHasCheck_ && CheckValueIntact(headerCheck_);
  if (checked && std::memcmp(derived->check, headerCheck_, 8) != 0) return RAR_BAD_PASSWORD;
  std::memcpy(headerKey_.data(), derived->key.data(), 32);
  // Set before ReadHeader, which would otherwise read the ciphertext as a plain header.
  unlocked_ = true;
  file_.Seek(encryptedStart_);
  Common common;
  uint64_t headerEnd = 0;
  int result = ReadHeader(common, headerEnd);
  if (result == RAR_SUCCESS && common.type != kMain) result = RAR_BAD_ARCHIVE;
  if (result == RAR_SUCCESS) result = ParseMainHeader(common, headerEnd, info);
  // Without a usable check value, a wrong key and a damaged main header look the same, so both are
  // reported as a bad password.
  if (result == RAR_BAD_ARCHIVE && !checked) result = RAR_BAD_PASSWORD;
  // Takes the reader back to the locked state, so Unlock can be tried again with another password.
  if (result != RAR_SUCCESS) unlocked_ = false;
  return result;
}

int Rar5HeaderReader::ParseMainHeader(const Common& common, uint64_t headerEnd, ArchiveInfo& info) {
  ByteCursor fields(header_.data() + fieldsStart_, header_.size() - fieldsStart_ - common.extraSize);
  uint64_t flags = fields.Vint();
  info.volumeNumber = (flags & kArcVolumeNumber) ? fields.Vint() : 0;
  if (fields.Failed()) return RAR_BAD_ARCHIVE;
  info.volume = flags & kArcVolume;
  // The first volume carries no number field; its absence is what marks it.
  info.firstVolume = info.volume && !(flags & kArcVolumeNumber);
  info.solid = flags & kArcSolid;
  info.recovery = flags & kArcRecovery;
  info.locked = flags & kArcLocked;
  if (common.dataSize > file_.Size() - headerEnd) return RAR_BAD_ARCHIVE;
  // Leaves the file at the first block, where ReadBlock expects it.
  file_.Seek(headerEnd + common.dataSize);
  return RAR_SUCCESS;
}

// Fills block from the header at the current position and skips its data. A caller that reads the
// data in between must return to dataOffset + dataSize before the next call.
int Rar5HeaderReader::ReadBlock(Block& block) {
  const uint64_t offset = file_.Position();
  // A volume may stop without an end header; running out exactly between blocks is not an error.
  if (offset >= file_.Size()) return RAR_END_OF_ARCHIVE;
  Common common;
  uint64_t headerEnd = 0;
  int result = ReadHeader(common, headerEnd);
  if (result != RAR_SUCCESS) return result;

  block.headerOffset = offset;
  block.dataOffset = headerEnd;
  block.dataSize = common.dataSize;
  block.splitBefore = common.flags & kHeadSplitBefore;
  block.splitAfter = common.flags & kHeadSplitAfter;
  block.dataStored = false;
  block.moreVolumes = false;
  block.serviceName.clear();

  const size_t fieldsSize = header_.size() - fieldsStart_ - common.extraSize;
  ByteCursor fields(header_.data() + fieldsStart_, fieldsSize);
  ByteCursor extra(header_.data() + fieldsStart_ + fieldsSize, common.extraSize);

  switch (common.type) {
    case kFile:
    case kService:
      result = ParseFileHeader(fields, extra, common, block);
      if (result != RAR_SUCCESS) return result;
      if (common.type == kService) {
        // Must follow ParseFileHeader, which sets the kind to File. Service blocks share the file
        // header layout, and their name tells which service it is.
        block.kind = BlockKind::Service;
        block.serviceName = block.entry.name;
        block.dataStored = block.entry.method == 0;
      }
      break;
    case kEnd: {
      uint64_t endFlags = fields.Vint();
      block.kind = BlockKind::End;
      // An unreadable flags field counts as no further volume.
      block.moreVolumes = !fields.Failed() && (endFlags & kEndNotLast);
      return RAR_SUCCESS;  // nothing after the end header is read
    }
    case kCrypt:
      return RAR_BAD_ARCHIVE;  // only valid before the main header
    default:
      // Unknown header types pass as a service without a name, so their data is skipped and
      // reading goes on.
      block.kind = BlockKind::Service;
      break;
  }

  if (block.dataSize > file_.Size() - block.dataOffset) return EndsEarly();
  file_.Seek(block.dataOffset + block.dataSize);
  return RAR_SUCCESS;
}

// Reads the fields in their stored order; the time and CRC take up space only when their flags are
// set. block.entry may hold an earlier entry, so optional members are reset as well as set.
int Rar5HeaderReader::ParseFileHeader(ByteCursor& fields, ByteCursor& extra, const Common& common, Block& block) {
  uint64_t fileFlags = fields.Vint();
  uint64_t unpackedSize = fields.Vint();
  uint64_t attributes = fields.Vint();
  uint32_t mtime = (fileFlags & kFileMtime) ? fields.U32() : 0;
  uint32_t dataCrc = (fileFlags & kFileCrc) ? fields.U32() : 0;
  uint64_t compression = fields.Vint();
  uint64_t host = fields.Vint();
  uint64_t nameLength = fields.Vint();
  // Compares the length as 64 bits, before the cast to size_t could shorten it.
  if (fields.Failed() || nameLength > fields.Remaining()) return RAR_BAD_ARCHIVE;
  std::string_view name = fields.Bytes(static_cast<size_t>(nameLength));

  EntryHeader& entry = block.entry;
  AssignUtf8Lossy(entry.name, name);
  entry.packedSize = common.dataSize;
  entry.sizeUnknown = (fileFlags & kFileUnknownSize) != 0;
  entry.unpackedSize = entry.sizeUnknown ? 0 : unpackedSize;
  entry.kind = (fileFlags & kFileDirectory) ? EntryKind::Directory : EntryKind::File;
  entry.linkTarget.clear();
  entry.hasCrc32 = (fileFlags & kFileCrc) != 0;
  entry.hasBlake2sp = false;
  entry.crc32 = dataCrc;
  entry.encrypted = false;
  entry.cipher = EntryCipher{};
  // The compression field packs algorithm (bits 0-5), solid (6), method (7-9) and window (from
  // 10). 0x1580 gives algorithm 0, not solid, method 3 and a window of 128 KiB << 5 = 4 MiB.
  entry.solid = compression & 0x40;
  entry.continuedBefore = entry.continuedAfter = false;
  entry.format = 5;
  entry.hostOs = static_cast<unsigned>(host);
  entry.method = static_cast<unsigned>((compression >> 7) & 7);
  entry.unpVersion = 0;
  entry.algorithm = static_cast<unsigned>(compression & 0x3F);
  entry.windowSize = (fileFlags & kFileDirectory) ? 0 : WindowSize(compression);
  entry.attributes = static_cast<uint32_t>(attributes);
  if (fileFlags & kFileMtime) entry.mtime = mtime;
  else entry.mtime.reset();

  // Runs after the basic fields, since extras replace the time and append to the name, and before
  // the mode is worked out, since a redirection changes entry.kind.
  ParseFileExtras(extra, entry);
  entry.mode = ModeFromAttributes(host == kHostUnix, entry.attributes, entry.kind);
  block.kind = BlockKind::File;
  return RAR_SUCCESS;
}

// Extras are optional detail: a malformed record ends the extras, not the entry.
void Rar5HeaderReader::ParseFileExtras(ByteCursor& extra, EntryHeader& entry) {
  while (extra.Remaining() > 0) {
    uint64_t recordSize = extra.Vint();
    if (extra.Failed() || recordSize == 0 || recordSize > extra.Remaining()) return;
    // Each record gets a cursor of its own, and extra moves past it at once, so a bad or unknown
    // record cannot shift the next one.
    ByteCursor record(extra.Here(), static_cast<size_t>(recordSize));
    extra.Skip(recordSize);
    uint64_t type = record.Vint();
    switch (type) {
      case kExtraCrypt: {
        // Set before the record is checked, so an entry with an unusable record still counts as
        // encrypted, with an unknown cipher.
        entry.encrypted = true;
        EntryCipher& cipher = entry.cipher;
        const uint64_t version = record.Vint();
        const uint64_t flags = record.Vint();
        cipher.log2Rounds = record.U8();
        std::string_view salt = record.Bytes(16);
        std::string_view iv = record.Bytes(16);
        cipher.hasCheck = flags & 0x0001;
        std::string_view check = cipher.hasCheck ? record.Bytes(12) : std::string_view();
        cipher.macChecksums = flags & 0x0002;
        if (record.Failed() || version != 0 || cipher.log2Rounds > kMaxRar5Log2Rounds) {
          cipher.kind = CipherKind::Unknown;
          break;
        }
        cipher.kind = CipherKind::Rar5Aes256;
        cipher.saltSize = 16;
        std::memcpy(cipher.salt.data(), salt.data(), 16);
        std::memcpy(cipher.iv.data(), iv.data(), 16);
        if (cipher.hasCheck) std::memcpy(cipher.check.data(), check.data(), 12);
        break;
      }
      case kExtraHash: {
        uint64_t hashType = record.Vint();
        std::string_view digest = record.Bytes(32);
        // Only hash type 0 with a full 32-byte digest is taken; otherwise the entry stays without
        // a hash.
        if (!record.Failed() && hashType == 0) {
          entry.hasBlake2sp = true;
          std::memcpy(entry.blake2sp.data(), digest.data(), 32);
        }
        break;
      }
      case kExtraTime: {
        uint64_t timeFlags = record.Vint();
        // Bit 1 says that a modification time is present, bit 0 picks its form: flags 0x3 mean 4
        // bytes of Unix seconds, 0x2 an 8-byte Windows file time.
        if (!(timeFlags & 0x2)) break;
        bool unixTime = timeFlags & 0x1;
        int64_t seconds = unixTime ? static_cast<int64_t>(record.U32()) : FileTimeToUnix(record.U64());
        if (!record.Failed()) entry.mtime = seconds;
        break;
      }
      case kExtraVersion: {
        record.Vint();  // flags
        uint64_t version = record.Vint();
        // Version 3 of "a.txt" becomes "a.txt;3", which keeps it apart from the current file.
        if (!record.Failed() && version != 0) entry.name += ";" + std::to_string(version);
        break;
      }
      case kExtraRedir: {
        uint64_t redirType = record.Vint();
        record.Vint();  // flags (target is a directory)
        uint64_t length = record.Vint();
        if (record.Failed() || length > record.Remaining()) break;
        AssignUtf8Lossy(entry.linkTarget, record.Bytes(static_cast<size_t>(length)));
        // Other redirection types keep the entry's kind, though the target is stored.
        if (redirType == kUnixSymlink || redirType == kWindowsSymlink) entry.kind = EntryKind::Symlink;
        else if (redirType == kHardlink) entry.kind = EntryKind::Hardlink;
        else if (redirType == kFileCopy) entry.kind = EntryKind::FileCopy;
        else if (redirType == kJunction) entry.kind = EntryKind::Other;
        break;
      }
      default:
        break;
    }
  }
}

}  // namespace unrar
