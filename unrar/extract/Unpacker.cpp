#include "Unpacker.h"

#include "StoredCopy.h"
#include "RarLibrary.h"

namespace unrar {

namespace {

constexpr std::size_t kStoredBuffer = std::size_t{1} << 20;
// Entries this large are read on a thread of their own while being written.
constexpr uint64_t kOverlapFrom = uint64_t{16} << 20;

}  // namespace

const Unpacker::Family* Unpacker::FamilyOf(const EntryHeader& header) const {
  if (header.format == 4) {
    switch (header.unpVersion) {
      case 15:
        return &rar15_;
      case 20:
      case 26:
        return &rar20_;
      case 29:
      case 36:
        return &rar29_;
      default:
        return nullptr;
    }
  }
  if (header.format == 5) return header.algorithm <= 1 ? &rar50_ : nullptr;
  return nullptr;
}

Unpacker::Family* Unpacker::FamilyOf(const EntryHeader& header) {
  return const_cast<Family*>(static_cast<const Unpacker*>(this)->FamilyOf(header));
}

int Unpacker::CanUnpack(const EntryHeader& header) const {
  // Encrypted stored data is padded to whole blocks: without its size the
  // padding cannot be told from the data.
  if (header.sizeUnknown && !IsCompressed(header) && header.encrypted) return RAR_NOT_SUPPORTED;
  if (!IsCompressed(header) || header.parts.empty()) return RAR_SUCCESS;
  const Family* family = FamilyOf(header);
  if (!family) return RAR_NOT_SUPPORTED;
  if (header.sizeUnknown && family != &rar29_ && family != &rar50_) return RAR_NOT_SUPPORTED;
  if (header.solid && family->broken != RAR_SUCCESS) return family->broken;
  return RAR_SUCCESS;
}

Unpacker::StreamStep Unpacker::Follows(const EntryHeader& earlier, const EntryHeader& later) const {
  if (!IsCompressed(later) || later.parts.empty()) return StreamStep::Untouched;
  const Family* family = FamilyOf(later);
  if (family == nullptr || family != FamilyOf(earlier)) return StreamStep::Untouched;
  return later.solid ? StreamStep::ContinuesIt : StreamStep::StartsAnew;
}

const char* Unpacker::RefusalReason(const EntryHeader& header) const {
  if (CanUnpack(header) == RAR_SUCCESS) return nullptr;
  if (header.sizeUnknown && !IsCompressed(header)) return "encrypted stored data of unknown size";
  const Family* family = FamilyOf(header);
  if (!family) return "compression method or version unknown";
  if (header.sizeUnknown && family != &rar29_ && family != &rar50_) return "RAR 1.5/2.0 data of unknown size";
  return family->brokenReason;
}

int Unpacker::CopyStored(PackedSource& in, UnpackSink& out, uint64_t size) {
  int result = RAR_SUCCESS;
  if (size >= kOverlapFrom && CopyOverlapped(in, out, result)) return result;
  if (buffer_.size() != kStoredBuffer) buffer_.resize(kStoredBuffer);
  for (;;) {
    std::size_t got = 0;
    if (const int rc = in.Read(buffer_.data(), buffer_.size(), got)) return rc;
    if (got == 0) return RAR_SUCCESS;
    if (const int rc = out.Put(buffer_.data(), got)) return rc;
  }
}

int Unpacker::Unpack(const EntryHeader& header, PackedSource& in, UnpackSink& out) {
  reason_ = nullptr;
  // An empty entry has no stream to decode, whatever its method says.
  if (!IsCompressed(header) || header.parts.empty()) return CopyStored(in, out, header.packedSize);
  if (const int refused = CanUnpack(header)) {
    reason_ = RefusalReason(header);
    return refused;
  }
  Family& family = *FamilyOf(header);
  // The first entry this family decodes starts its stream, whatever its
  // solid flag says: RAR 1.5 archives flag every entry after the first
  // header, folders and stored files included, so their first compressed
  // entry may carry it with nothing before it.
  const bool started = family.decoder != nullptr;
  if (!started) family.decoder = family.make();
  DecodeParams params;
  params.format = static_cast<unsigned>(header.format);
  params.unpVersion = header.format == 4 ? header.unpVersion : header.algorithm;
  params.windowSize = header.windowSize;
  params.unpackedSize = header.unpackedSize;
  params.solid = header.solid && started;
  params.sizeUnknown = header.sizeUnknown;
  const int rc = family.decoder->DecodeEntry(in, out, params);
  family.broken = rc;
  reason_ = family.brokenReason = rc == RAR_SUCCESS ? nullptr : family.decoder->FailureReason();
  return rc;
}

}  // namespace unrar
