/*
 * Writes complete archives, split into volumes if asked. Open prepares the encoder and the
 * optional sealer and starts volume 0; Add turns an entry into a plain source, derives the packed
 * source from it by compression and encryption, and hands that to WriteSplit, which asks the
 * encoder for headers and moves to the next volume when room runs out. Close adds the trailers and
 * the end block. The compressors are kept between entries for solid streams, so the order of Add
 * calls matters. Failures return false and leave their text in m_error.
 */
#include "RarWriter.h"

#include "Sealer.h"

#include <filesystem>
#include <system_error>

#include "Checksum.h"
#include "DataSource.h"
#include "Rar20Compressor.h"
#include "PpmdCompressor.h"
#include "Rar29Compressor.h"
#include "EntryDefaults.h"
#include "FormatEncoder.h"
#include "OutputFile.h"
#include "Rar4Encoder.h"
#include "Rar5Compressor.h"
#include "Rar5Encoder.h"
#include "Random.h"
#include "VolumeNames.h"

namespace rarwriter {

namespace {
// TrailerSize reserves this much and WriteTrailers writes it; both must use the same figure or a
// volume would miss its size.
constexpr size_t kRecoveryDataSize = 64;
}

RarWriter::RarWriter() : m_file(std::make_unique<OutputFile>()) {}

// Finishes an archive left open, for instance after a failed Add. The result is dropped, so
// callers who need to know must call Close themselves.
RarWriter::~RarWriter() {
  if (m_file->IsOpen()) Close();
}

// Always returns false, so a caller can record the message and leave in one statement.
bool RarWriter::Fail(std::string message) {
  m_error = std::move(message);
  return false;
}

// An archive whose next volume is itself counts as a set even with no size limit, so its name and
// headers are those of a volume.
bool RarWriter::IsVolumeSet() const {
  return m_options.volumeSize > 0 || m_options.nextVolumeIsSelf;
}

uint64_t RarWriter::Offset() const { return m_file->Position(); }

bool RarWriter::Open(const std::string& path, const ArchiveOptions& options) {
  // The checks come before any member but the error text changes, so a refused call leaves an
  // archive that is already open as it was.
  if (m_file->IsOpen()) return Fail("an archive is already open");
  if (options.format == Format::Rar5 && options.oldComment)
    return Fail("old-style comments exist only in RAR4");
  if (options.rar4Method == 20 && options.password && options.encryptedHeaders)
    return Fail("RAR 2.0 archives have no encrypted headers");
  // The encoder below is built on m_options, not on the argument, so the copy has to be made
  // first.
  m_options = options;
  m_lz.reset();
  m_lz20.reset();
  m_lz5.reset();
  m_path = path;
  m_random = std::make_unique<Random>(options.seed);
  m_sealer.reset();
  if (options.password)
    m_sealer = std::make_unique<Sealer>(options.format, *options.password, *m_random, options.macChecksums,
                                        options.format == Format::Rar4 && options.rar4Method == 20);
  if (options.format == Format::Rar5)
    m_encoder = std::make_unique<Rar5Encoder>(m_options, *m_random, m_sealer.get());
  else
    m_encoder = std::make_unique<Rar4Encoder>(m_options, *m_random, m_sealer.get());
  m_volumePaths.clear();
  m_filesWritten = 0;
  m_error.clear();
  // Needs the encoder and must precede OpenVolume, whose comment block may already have to be
  // split against this reserve.
  m_trailerSize = TrailerSize();
  return OpenVolume(0);
}

// Measures the room to keep at the end of a volume by building the trailer headers with dummy
// values. The end block is measured as that of a volume with a successor.
uint64_t RarWriter::TrailerSize() {
  uint64_t size = 0;
  std::string header, ignored;
  DataPart part;
  if (m_options.quickOpen && m_encoder->ServiceHeader({"QO", {}, {}}, part, header, ignored))
    size += OnDiskSize(header);
  // Sizes are variable-length in RAR5, so the real ones are set before the recovery header is
  // measured.
  part.packedSize = part.unpackedSize = kRecoveryDataSize;
  if (m_options.recoveryRecord && m_encoder->ServiceHeader({"RR", {}, {}}, part, header, ignored))
    size += OnDiskSize(header) + kRecoveryDataSize;
  return size + OnDiskSize(m_encoder->EndHeader({IsVolumeSet(), 1}, false, 0));
}

size_t RarWriter::OnDiskSize(const std::string& header) const {
  return m_options.encryptedHeaders ? m_encoder->ConcealedSize(header.size()) : header.size();
}

// The encoder decides whether the main header is concealed too; all other headers are whenever
// header encryption is on.
bool RarWriter::WriteHeader(const std::string& header, bool isMain) {
  const bool conceal = m_options.encryptedHeaders && (!isMain || m_encoder->ConcealsMainHeader());
  if (!m_file->Write(conceal ? m_encoder->Conceal(header) : header)) return Fail(m_file->Error());
  return true;
}

bool RarWriter::OpenVolume(unsigned index) {
  const std::string path =
      IsVolumeSet() ? VolumePath(VolumeBase(m_path), m_options.naming, m_options.partDigits, index)
                    : m_path;
  if (!m_file->Open(path, m_error)) return false;
  // This state is set before anything is written, because the comment below goes through
  // WriteSplit, which reads m_volumeHasEntries and may call NextVolume, which counts on from
  // m_volumeIndex.
  m_volumePaths.push_back(path);
  m_volumeIndex = index;
  m_volumeHasEntries = false;
  if (index == 0 && m_options.sfxSize > 0) {
    // The stub is cut to exactly sfxSize bytes, the two letters included: a size of 100 gives MZ
    // and 98 random bytes. Later volumes have none.
    std::string stub = "MZ" + m_random->Bytes(m_options.sfxSize);
    stub.resize(m_options.sfxSize);
    if (!m_file->Write(stub)) return Fail(m_file->Error());
  }
  if (!m_file->Write(m_encoder->Signature())) return Fail(m_file->Error());
  if (m_options.encryptedHeaders && !m_file->Write(m_encoder->EncryptionHeader()))
    return Fail(m_file->Error());
  // WriteTrailers counts its offsets from here and patches the main header at this place.
  m_mainOffset = m_file->Position();
  if (!WriteHeader(m_encoder->MainHeader({IsVolumeSet(), index}, 0, 0), true)) return false;
  // The comment directly follows the first main header and is not repeated in later volumes.
  if (index == 0 && m_options.comment && !WriteService({"CMT", *m_options.comment, {}}))
    return false;
  return true;
}

// Writes the service blocks that end a volume, noting where each starts before it is written, then
// puts those distances into the main header.
bool RarWriter::WriteTrailers() {
  uint64_t quickOpen = 0, recovery = 0;
  if (m_options.quickOpen) {
    quickOpen = m_file->Position() - m_mainOffset;
    if (!WriteService({"QO", {}, {}})) return false;
  }
  if (m_options.recoveryRecord) {
    recovery = m_file->Position() - m_mainOffset;
    const std::string data = m_random->Bytes(kRecoveryDataSize);
    if (!WriteService({"RR", data, {}})) return false;
  }
  // The patch overwrites the header with plain bytes, so it must not touch a concealed one. RAR4
  // headers have no locator.
  const bool locator = m_options.format == Format::Rar5 && !m_options.encryptedHeaders &&
                       (m_options.quickOpen || m_options.recoveryRecord);
  if (locator &&
      !m_file->Patch(m_mainOffset,
                     m_encoder->MainHeader({IsVolumeSet(), m_volumeIndex}, quickOpen, recovery)))
    return Fail(m_file->Error());
  return true;
}

bool RarWriter::CloseVolume(bool last) {
  m_inTrailer = true;  // trailers have their room reserved: never split them
  bool ok = WriteTrailers();
  m_inTrailer = false;
  // A volume with a successor always gets its end block, as that is what announces the next one;
  // the option can drop it from the last.
  if (ok && (!last || m_options.endBlock)) {
    // A set whose next volume is itself must never call a volume the last.
    const bool lastVolume = last && !m_options.nextVolumeIsSelf;
    // m_file->Crc() is taken before WriteHeader adds the block, so the value does not include the
    // end block it is stored in.
    ok = WriteHeader(m_encoder->EndHeader({IsVolumeSet(), m_volumeIndex}, lastVolume,
                                          m_file->Crc()));
  }
  std::string closeError;
  // The file is closed even when an earlier step failed, and in that case the first error message
  // is kept.
  if (!m_file->Close(closeError) && ok) return Fail(closeError);
  return ok;
}

bool RarWriter::NextVolume() { return CloseVolume(false) && OpenVolume(m_volumeIndex + 1); }

// Writes the content as one part, or as several over volumes. Each round assumes that all the rest
// fits, builds the header to learn its size, and cuts the part if it does not. The header callback
// may therefore run twice for a part, or again after a change of volume.
template <class HeaderFn>
bool RarWriter::WriteSplit(DataSource& content, const DataPart& whole, HeaderFn header) {
  const uint64_t total = content.Size();
  uint64_t offset = 0;
  bool first = true;
  for (;;) {
    DataPart part = whole;
    part.packedSize = total - offset;
    part.fromPrevious = !first;
    std::string h;
    if (!header(part, h)) return false;
    // 0 means no limit: for single archives, and for trailers, whose room was set aside.
    const uint64_t limit = m_inTrailer ? 0 : m_options.volumeSize;
    // With a limit of 1000, position 100, a header of 50 and a trailer reserve of 20, used is 170.
    // Of 2000 bytes of data, 830 go into this volume.
    const uint64_t used = m_file->Position() + OnDiskSize(h) + m_trailerSize;
    if (limit > 0 && used + part.packedSize > limit) {
      uint64_t room = used < limit ? limit - used : 0;
      // Nothing fits, but the volume already holds something, so the same part is tried again in a
      // fresh one. Without the second condition, headers larger than the limit would open empty
      // volumes for ever.
      if (room == 0 && m_volumeHasEntries) {
        if (!NextVolume()) return false;
        continue;
      }
      if (room == 0) room = 1;  // an empty volume always takes something: progress
      // False when room was raised to 1 and the rest is 0 or 1 byte long; the part then goes out
      // whole, over the limit.
      if (room < part.packedSize) {
        // Non-last parts carry the CRC (and hash) of their own piece.
        part.packedSize = room;
        part.toNext = true;
        if (!content.Crc(offset, room, part.crc)) return Fail(content.Error());
        if (whole.blake2) {
          part.blake2.emplace();
          if (!content.Blake2(offset, room, *part.blake2)) return Fail(content.Error());
        }
        // Rebuilt, as the size, the flag and the checksums have changed. The smaller size never
        // needs a longer field, so the part still fits.
        if (!header(part, h)) return false;
      }
    }
    if (!WriteHeader(h)) return false;
    if (!content.CopyTo(*m_file, offset, part.packedSize)) return Fail(content.Error());
    m_volumeHasEntries = true;
    offset += part.packedSize;
    // The last part leaves here, with the checksum of the whole content taken over from whole.
    if (!part.toNext) return true;
    if (!NextVolume()) return false;
    first = false;
  }
}

// Checksums and the unpacked size are taken from the plain content first; compression and then
// encryption replace just the packed source.
bool RarWriter::Add(const Entry& entry) {
  if (!m_file->IsOpen()) return Fail("no archive is open");
  // The copy is marked encrypted, so the nested call fails this test and goes on: the recursion is
  // one level deep.
  if (m_sealer && m_options.encryptEveryFile && entry.type == EntryType::File && !entry.encrypted) {
    Entry sealed = entry;
    sealed.encrypted = true;
    return Add(sealed);
  }
  const bool rar4 = m_options.format == Format::Rar4;
  if (rar4 && IsLink(entry.type) && entry.type != EntryType::UnixSymlink)
    return Fail("RAR4 has no hard links, copies, junctions or Windows symlinks: " + entry.name);

  // Directories keep this empty source, as do RAR5 links, whose target goes into the header.
  DataSource plain = DataSource::Bytes({});
  if (entry.type == EntryType::File) {
    // A source path wins over a zero size, and that over inline data.
    if (!entry.sourcePath.empty())
      plain = DataSource::File(entry.sourcePath);
    else if (entry.zeroSize != 0)
      plain = DataSource::Zeros(entry.zeroSize);
    else
      plain = DataSource::Bytes(entry.data);
    if (!plain.Ok()) return Fail(plain.Error());
  } else if (rar4 && entry.type == EntryType::UnixSymlink) {
    // RAR4 has no redirection record; a symlink's target is its content.
    plain = DataSource::Bytes(entry.linkTarget);
  } else if (entry.type == EntryType::FileCopy) {
    plain = DataSource::Bytes(entry.data);  // declared as the entry's content, never written
  }

  DataPart whole;
  whole.unpackedSize = plain.Size();
  if (!plain.Crc(0, plain.Size(), whole.crc)) return Fail(plain.Error());
  const HashKind hash = entry.hash.value_or(m_options.hash);
  if (!rar4 && (hash == HashKind::Blake2sp || hash == HashKind::Both) && entry.type != EntryType::Directory) {
    whole.blake2.emplace();
    if (!plain.Blake2(0, plain.Size(), *whole.blake2)) return Fail(plain.Error());
  }

  const bool isFile = entry.type == EntryType::File;
  // Unless the entry says otherwise, the first file of a solid archive starts the stream, so it is
  // not marked solid. Directories and links are not counted and do not affect this.
  whole.solid = isFile && entry.solid.value_or(m_options.solid && m_filesWritten > 0);

  DataSource packed = entry.type == EntryType::FileCopy ? DataSource::Bytes({}) : plain;
  std::string compressed;
  const bool sealed = entry.encrypted && m_sealer;
  // An encrypted entry without a password becomes noise below, so compressing it would be wasted.
  // Empty files are stored.
  const bool compress =
      (m_options.compress || m_options.ppmd) && isFile && (sealed || !entry.encrypted) && plain.Size() > 0;
  if (rar4 && compress && m_options.rar4Method != 20 && entry.ppmd.value_or(m_options.ppmd)) {
    if (!m_ppmd) {
      PpmdSettings settings;
      settings.order = m_options.ppmdOrder;
      settings.memoryMb = m_options.ppmdMemoryMb;
      settings.escape = m_options.ppmdEscape;
      settings.endCommand = m_options.ppmdEndCommand;
      m_ppmd = std::make_unique<PpmdCompressor>(settings);
    }
    // LZ entries later in a solid run may copy from these bytes.
    const bool history = whole.solid || m_options.solid;
    if (history) {
      if (!m_lz) m_lz = std::make_unique<Rar29Compressor>();
      // A PPMd entry that starts a new stream also clears the LZ window, so that later matches
      // cannot reach behind it.
      if (!whole.solid) m_lz->Begin(false);
    }
    // The model is kept across solid entries unless the entry asks for a new one.
    m_ppmd->Begin(!whole.solid || entry.newModel);
    if (!plain.ForEachChunk([&](std::string_view chunk) {
          const auto* bytes = reinterpret_cast<const uint8_t*>(chunk.data());
          m_ppmd->Feed(bytes, chunk.size());
          if (history) m_lz->Absorb(bytes, chunk.size());
        }))
      return Fail(plain.Error());
    if (!m_ppmd->Finish(compressed)) return Fail("the PPMd model could not be had for " + entry.name);
    packed = DataSource::Bytes(compressed);
    whole.compressed = true;
  } else if (rar4 && compress && m_options.rar4Method == 20) {
    if (!m_lz20) m_lz20 = std::make_unique<Rar20Compressor>();
    m_lz20->Begin(whole.solid);
    if (!plain.ForEachChunk([&](std::string_view chunk) {
          m_lz20->Feed(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size());
        }))
      return Fail(plain.Error());
    compressed = m_lz20->Finish();
    packed = DataSource::Bytes(compressed);
    whole.compressed = true;
  } else if (rar4 && compress) {
    if (!m_lz) m_lz = std::make_unique<Rar29Compressor>();
    m_lz->Begin(whole.solid);
    if (!plain.ForEachChunk([&](std::string_view chunk) {
          m_lz->Feed(reinterpret_cast<const uint8_t*>(chunk.data()), chunk.size());
        }))
      return Fail(plain.Error());
    compressed = m_lz->Finish();
    packed = DataSource::Bytes(compressed);
    whole.compressed = true;
  } else if (!rar4 && compress) {
    if (!m_lz5) m_lz5 = std::make_unique<Rar5Compressor>();
    // This compressor takes an entry in one piece, so the whole file is held in memory, unlike the
    // chunked RAR4 paths.
    std::string bytes;
    if (!plain.Read(0, plain.Size(), bytes)) return Fail(plain.Error());
    compressed = m_lz5->Compress(bytes, whole.solid);
    packed = DataSource::Bytes(compressed);
    // The RAR5 header takes its method from this field, not from the compressed flag the RAR4
    // encoder reads.
    whole.compression = Rar5Compressor::CompressionInfo();
  }

  // With a password the packed bytes (compressed or not) are encrypted for
  // real; without one "encrypted" data is noise of whole AES blocks (zeros
  // stay a hole).
  std::string noise;
  if (sealed) {
    // Comes before WriteSplit, since the headers built there take the entry's salt or encryption
    // record from the sealer. It also runs for empty content, whose header is marked encrypted as
    // well.
    m_sealer->BeginEntry();
    if (packed.Size() > 0) {
      if (!packed.Read(0, packed.Size(), noise)) return Fail(packed.Error());
      noise = m_sealer->SealData(noise);
      packed = DataSource::Bytes(noise);
    }
  } else if (entry.encrypted && plain.Size() > 0) {
    // Rounded up to whole blocks: 17 bytes become 32.
    const uint64_t size = (plain.Size() + 15) / 16 * 16;
    if (entry.zeroSize != 0 && entry.sourcePath.empty()) {
      packed = DataSource::Zeros(size);
    } else {
      noise = m_random->Bytes(size);
      packed = DataSource::Bytes(noise);
    }
  }

  // Splitting works on the final bytes, so encrypted data is cut after sealing and a part need not
  // end on a block boundary.
  if (!WriteSplit(packed, whole, [&](const DataPart& part, std::string& out) {
        return m_encoder->FileHeader(entry, part, out, m_error);
      }))
    return false;
  // Counted after success, so a failed first file does not make the next one solid.
  if (isFile) ++m_filesWritten;
  return true;
}

// Service data is stored as given. Trailers pass through here too, with m_inTrailer keeping them
// in one piece.
bool RarWriter::WriteService(const ServiceBlock& block) {
  DataSource content = DataSource::Bytes(block.data);
  DataPart whole;
  whole.unpackedSize = block.data.size();
  whole.crc = Crc32(block.data);
  return WriteSplit(content, whole, [&](const DataPart& part, std::string& out) {
    return m_encoder->ServiceHeader(block, part, out, m_error);
  });
}

bool RarWriter::AddService(const ServiceBlock& block) {
  if (!m_file->IsOpen()) return Fail("no archive is open");
  return WriteService(block);
}

// Copies the bytes unframed at the current position, without a header and without regard to the
// volume limit.
bool RarWriter::AddRaw(std::string_view bytes) {
  if (!m_file->IsOpen()) return Fail("no archive is open");
  return m_file->Write(bytes) || Fail(m_file->Error());
}

bool RarWriter::Close() {
  if (!m_file->IsOpen()) return Fail("no archive is open");
  if (!CloseVolume(true)) return false;
  const std::string& last = m_volumePaths.back();
  std::error_code sizeError;
  const uint64_t size = std::filesystem::file_size(last, sizeError);
  // Done on the closed file, and just for the last volume. A length at or beyond the present size
  // changes nothing.
  if (m_options.truncateAt && !sizeError && *m_options.truncateAt < size &&
      !OutputFile::Truncate(last, *m_options.truncateAt, m_error))
    return false;
  if (m_options.nextVolumeIsSelf) {
    namespace fs = std::filesystem;
    const fs::path next = VolumePath(VolumeBase(m_path), m_options.naming, m_options.partDigits,
                                     m_volumeIndex + 1);
    std::error_code ec;
    // A leftover from an earlier run would make the link fail. Removing a name that does not exist
    // is no error.
    fs::remove(next, ec);
    // The target is the bare file name, so the link still works when both are moved to another
    // directory.
    fs::create_symlink(fs::path(last).filename(), next, ec);
    // Where no symbolic link can be made (Windows without the privilege), a
    // second name of the same file is the same volume to a reader.
    if (ec || !fs::exists(fs::symlink_status(next))) {
      ec.clear();
      fs::remove(next, ec);
      fs::create_hard_link(last, next, ec);
    }
    if (ec) return Fail("cannot link " + next.string() + ": " + ec.message());
  }
  return true;
}

// Stops at the first failure. The message is copied before the writer is destroyed, whose
// destructor may still finish the file.
bool WriteArchive(const std::string& path, const ArchiveOptions& options,
                  const std::vector<Entry>& entries, std::string* error) {
  RarWriter writer;
  bool ok = writer.Open(path, options);
  for (size_t i = 0; ok && i < entries.size(); ++i) ok = writer.Add(entries[i]);
  if (ok) ok = writer.Close();
  if (!ok && error) *error = writer.Error();
  return ok;
}

}  // namespace rarwriter
