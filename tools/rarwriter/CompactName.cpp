#include "CompactName.h"

#include <array>
#include <cstdint>

namespace rarwriter {

std::optional<std::vector<char16_t>> Utf8ToUtf16(std::string_view utf8) {
  std::vector<char16_t> out;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto c = static_cast<uint8_t>(utf8[i]);
    size_t extra = 0;
    uint32_t cp = 0;
    if (c < 0x80) {
      cp = c;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, cp = c & 0x07;
    } else {
      return std::nullopt;
    }
    if (i + extra >= utf8.size()) return std::nullopt;
    for (size_t k = 1; k <= extra; ++k) {
      const auto t = static_cast<uint8_t>(utf8[i + k]);
      if ((t & 0xC0) != 0x80) return std::nullopt;
      cp = (cp << 6) | (t & 0x3F);
    }
    if (cp > 0x10FFFF || (cp >= 0xD800 && cp < 0xE000)) return std::nullopt;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(cp));
    }
    i += extra + 1;
  }
  return out;
}

namespace {

// The high byte shared by op 1: the most frequent non-zero one.
uint8_t CommonHighByte(const std::vector<char16_t>& units) {
  std::array<size_t, 256> counts{};
  for (char16_t u : units) ++counts[u >> 8];
  uint8_t best = 0;
  size_t bestCount = 0;
  for (size_t h = 1; h < 256; ++h) {
    if (counts[h] > bestCount) best = static_cast<uint8_t>(h), bestCount = counts[h];
  }
  return best;
}

class OpWriter {
 public:
  explicit OpWriter(std::string& out) : m_out(out) {}
  void Op(unsigned op, std::string_view operand) {
    if (m_shift == 0) {
      m_flagAt = m_out.size();
      m_out.push_back('\0');
      m_shift = 8;
    }
    m_shift -= 2;
    m_out[m_flagAt] = static_cast<char>(static_cast<uint8_t>(m_out[m_flagAt]) | (op << m_shift));
    m_out.append(operand);
  }

 private:
  std::string& m_out;
  size_t m_flagAt = 0;
  unsigned m_shift = 0;
};

// The ascii name is only a fallback for old readers, so its bytes are chosen to
// exercise op 3: a unit below 0x100 is its own byte (plain runs), any other
// unit its low byte with bit 7 set, as an OEM code page would give (runs of
// e.g. Cyrillic then need op 3's correction byte, like RAR's own names).
char AsciiFor(char16_t u) {
  if (u != 0 && u < 0x100) return static_cast<char>(u);
  return static_cast<char>((u & 0xFF) | 0x80);
}

// Length of the op-3 run at i (0 if under 2 units): plain (high 0, units equal
// to their ascii bytes) or corrected (shared high byte, constant difference).
size_t RunAt(const std::vector<char16_t>& w, const std::string& ascii, size_t i, uint8_t high,
             bool& corrected, uint8_t& extra) {
  auto plain = [&](size_t j) { return w[j] < 0x100 && static_cast<char>(w[j]) == ascii[j]; };
  auto diff = [&](size_t j) { return static_cast<uint8_t>((w[j] & 0xFF) - static_cast<uint8_t>(ascii[j])); };
  size_t run = 0;
  while (i + run < w.size() && run < 129 && plain(i + run)) ++run;
  if (run >= 2) return corrected = false, run;
  if (high == 0 || (w[i] >> 8) != high) return 0;
  extra = diff(i);
  run = 0;
  while (i + run < w.size() && run < 129 && (w[i + run] >> 8) == high && diff(i + run) == extra) ++run;
  return run >= 2 ? (corrected = true, run) : 0;
}

}  // namespace

std::optional<std::string> EncodeCompactName(std::string_view utf8) {
  const auto units = Utf8ToUtf16(utf8);
  if (!units) return std::nullopt;
  const std::vector<char16_t>& w = *units;
  std::string ascii;
  for (char16_t u : w) ascii.push_back(AsciiFor(u));  // one byte per unit keeps op 3 aligned
  const uint8_t high = CommonHighByte(w);
  std::string out = ascii;
  out.push_back('\0');
  out.push_back(static_cast<char>(high));
  OpWriter ops(out);
  size_t i = 0;
  while (i < w.size()) {
    bool corrected = false;
    uint8_t extra = 0;
    if (const size_t run = RunAt(w, ascii, i, high, corrected, extra); run != 0) {
      std::string operand(1, static_cast<char>((run - 2) | (corrected ? 0x80 : 0)));
      if (corrected) operand.push_back(static_cast<char>(extra));
      ops.Op(3, operand);
      i += run;
      continue;
    }
    const char16_t u = w[i++];
    const char low = static_cast<char>(u & 0xFF);
    if ((u >> 8) == 0) {
      ops.Op(0, std::string(1, low));
    } else if ((u >> 8) == high) {
      ops.Op(1, std::string(1, low));
    } else {
      ops.Op(2, std::string{low, static_cast<char>(u >> 8)});
    }
  }
  return out;
}

}  // namespace rarwriter
