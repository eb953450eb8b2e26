// Test-only sources and sinks around a decoder: packed bytes from memory in
// uneven pieces, output counted and checksummed (and kept when asked); and
// the walk over a folder of real archives that both formats' runs share.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "decode/Decoder.h"
#include "verify/Crc32.h"

namespace tamblo::test {

class MemorySource final : public unrar::PackedSource {
public:
  explicit MemorySource(const std::vector<uint8_t>& data, std::size_t piece = 0) : data_(data), piece_(piece) {}
  int Read(uint8_t* destination, std::size_t capacity, std::size_t& got) override {
    std::size_t n = std::min(capacity, data_.size() - at_);
    if (piece_ != 0) n = std::min(n, 1 + (at_ * 7919 + 13) % piece_);  // uneven, repeatable piece sizes
    std::copy(data_.begin() + static_cast<long>(at_), data_.begin() + static_cast<long>(at_ + n), destination);
    at_ += n;
    got = n;
    return 0;
  }

private:
  const std::vector<uint8_t>& data_;
  std::size_t piece_;
  std::size_t at_ = 0;
};

class CrcSink final : public unrar::UnpackSink {
public:
  explicit CrcSink(bool keep = false) : keep_(keep) {}
  int Put(const uint8_t* data, std::size_t size) override {
    crc = unrar::Crc32::Update(crc, data, size);
    count += size;
    if (keep_) bytes.insert(bytes.end(), data, data + size);
    return 0;
  }
  uint32_t crc = 0;
  uint64_t count = 0;
  std::vector<uint8_t> bytes;

private:
  bool keep_;
};

// How many entries of one archive decoded to their checksum, and how many not.
struct Outcome {
  int decoded = 0;
  int failed = 0;
};

// A folder of real archives, run on its own, as a lone clone may have only
// the first; the floor keeps a walk that finds nothing from passing.
struct FixtureFolder {
  const char* label;
  const std::string& (*dir)();
  int atLeast;  // entries known to decode there
};

// The names in `dir` that start an archive (a single one or a set's first
// volume), sorted so that failures read the same on every machine.
inline std::vector<std::string> FirstVolumesIn(const std::string& dir) {
  static const std::regex later(R"(.*\.part0*([2-9]|[1-9]\d+)\.rar$)");
  std::vector<std::string> names;
  for (const auto& item : std::filesystem::directory_iterator(dir)) {
    const std::string name = item.path().filename().string();
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".rar") == 0 && !std::regex_match(name, later)) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace tamblo::test
