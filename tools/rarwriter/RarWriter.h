// Writer of stored (uncompressed) RAR 5.0 and RAR 1.5-4.x archives for tests,
// fuzz seeds and benchmarks. Streams: each Add() goes straight to the file, so
// millions of entries cost no memory; zero-filled entries become holes and
// files named by Entry::sourcePath are copied in chunks.
// It also writes, as flags and blocks only, what it cannot really produce
// (solid, encrypted, comments, recovery, quick open), and every lie in
// Entry::forced / ArchiveOptions that a reader must survive.
//
//   rarwriter::ArchiveOptions options;            // RAR5, Unix host by default
//   options.format = rarwriter::Format::Rar4;
//   rarwriter::RarWriter writer;
//   if (!writer.Open("/tmp/x.rar", options) ||
//       !writer.Add(rarwriter::Entry::Directory("dir")) ||
//       !writer.Add(rarwriter::Entry::File("dir/a.txt", "hello\n")) ||
//       !writer.Close())
//     fail(writer.Error());
//
// File data can go through an LZ coder (ArchiveOptions::compress): RAR 2.9's
// (or RAR 2.0's, ArchiveOptions::rar4Method) for RAR4, RAR 5.0's for RAR5
// (whole entries in memory). Not supported: PPMd, real encryption, RAR4 hard links/copies
// (the format has none), RAR4 EXT_TIME, RAR5 high-precision times.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ArchiveOptions.h"
#include "Entry.h"

namespace rarwriter {

class Sealer;


class DataSource;
class FormatEncoder;
class OutputFile;
class Rar20Compressor;
class PpmdCompressor;
class Rar29Compressor;
class Rar5Compressor;
class Random;
struct DataPart;

class RarWriter {
 public:
  RarWriter();
  ~RarWriter();  // closes an open archive (errors are lost: call Close())
  RarWriter(const RarWriter&) = delete;
  RarWriter& operator=(const RarWriter&) = delete;

  // With volumes, `path` names the set: "x.rar" -> x.part1.rar... or x.rar, x.r00...
  bool Open(const std::string& path, const ArchiveOptions& options);
  bool Add(const Entry& entry);
  bool AddService(const ServiceBlock& block);
  bool AddRaw(std::string_view bytes);  // bytes as they are, at the current position
  // Writes trailers and end blocks, applies truncation and the self-naming volume.
  bool Close();

  const std::string& Error() const { return m_error; }
  const std::vector<std::string>& VolumePaths() const { return m_volumePaths; }
  uint64_t Offset() const;  // position in the current volume

 private:
  bool Fail(std::string message);
  bool IsVolumeSet() const;
  bool OpenVolume(unsigned index);
  bool CloseVolume(bool last);
  bool WriteHeader(const std::string& header, bool isMain = false);
  size_t OnDiskSize(const std::string& header) const;
  bool NextVolume();
  bool WriteTrailers();
  bool WriteService(const ServiceBlock& block);
  template <class HeaderFn>
  bool WriteSplit(DataSource& content, const DataPart& whole, HeaderFn header);
  uint64_t TrailerSize();

  ArchiveOptions m_options;
  std::string m_path;
  std::unique_ptr<Random> m_random;
  std::unique_ptr<Sealer> m_sealer;  // with a password
  std::unique_ptr<FormatEncoder> m_encoder;
  std::unique_ptr<OutputFile> m_file;
  std::unique_ptr<Rar20Compressor> m_lz20;  // RAR 2.0's, likewise
  std::unique_ptr<Rar29Compressor> m_lz;  // one stream over a solid archive
  std::unique_ptr<Rar5Compressor> m_lz5;  // likewise for RAR5
  std::unique_ptr<PpmdCompressor> m_ppmd;  // its model carries over a solid run
  std::vector<std::string> m_volumePaths;
  unsigned m_volumeIndex = 0;
  uint64_t m_mainOffset = 0;
  bool m_volumeHasEntries = false;
  bool m_inTrailer = false;
  uint64_t m_trailerSize = 0;
  uint64_t m_filesWritten = 0;
  std::string m_error;
};

// One-shot helper: Open, Add each entry, Close.
bool WriteArchive(const std::string& path, const ArchiveOptions& options,
                  const std::vector<Entry>& entries, std::string* error = nullptr);

}  // namespace rarwriter
