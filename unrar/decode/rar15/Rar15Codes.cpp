#include "Rar15Codes.h"

#include <array>
#include <cstddef>

namespace unrar::rar15 {

namespace {

// How many codes each length has (index = length); the symbols take them
// in increasing order.
constexpr uint8_t kHuffman[5][13] = {
    {0, 0, 0, 0, 8, 8, 8, 9, 0, 0, 0, 0, 224},
    {0, 0, 0, 0, 0, 4, 40, 16, 16, 4, 0, 47, 130},
    {0, 0, 0, 0, 0, 2, 5, 46, 64, 116, 24, 0, 0},
    {0, 0, 0, 0, 0, 0, 2, 14, 202, 33, 6, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 255, 2, 0, 0, 0},
};
constexpr uint8_t kLength1[13] = {0, 0, 2, 1, 2, 2, 4, 5, 4, 4, 8, 0, 224};
constexpr uint8_t kLength2[13] = {0, 0, 0, 5, 2, 2, 4, 5, 4, 4, 8, 2, 220};

void Build(HuffmanTable& table, const uint8_t (&perLength)[13]) {
  uint8_t lengths[257] = {};
  size_t symbols = 0;
  for (uint8_t length = 1; length < 13; ++length) {
    for (unsigned k = 0; k < perLength[length]; ++k) lengths[symbols++] = length;
  }
  table.Build(lengths, symbols);
}

// The selector codes as bit strings, by selector; set A, B, C, D. B and D
// are A and C without selector 14, whose code merges with its neighbour's.
constexpr const char* kSelectors[4][15] = {
    {"0", "1010", "1101", "1110", "11110", "111110", "1111110", "11111110", "11111111", "1100", "1000", "10010",
     "100110", "100111", "1011"},
    {"0", "101", "1101", "1110", "11110", "111110", "1111110", "11111110", "11111111", "1100", "1000", "10010",
     "100110", "100111", nullptr},
    {"00", "010", "011", "1010", "1101", "1110", "11110", "111110", "111111", "1100", "1000", "10010", "100110",
     "100111", "1011"},
    {"00", "010", "011", "101", "1101", "1110", "11110", "111110", "111111", "1100", "1000", "10010", "100110",
     "100111", nullptr},
};

// By set and the next 8 bits: selector << 4 | code length.
using SelectorTable = std::array<std::array<uint8_t, 256>, 4>;
constexpr SelectorTable kSelectorTable = [] {
  SelectorTable table{};
  for (unsigned set = 0; set < 4; ++set) {
    for (unsigned selector = 0; selector < 15; ++selector) {
      const char* code = kSelectors[set][selector];
      if (code == nullptr) continue;
      unsigned length = 0;
      unsigned value = 0;
      for (; code[length] != '\0'; ++length) value = value << 1 | unsigned(code[length] - '0');
      const unsigned first = value << (8 - length);
      for (unsigned k = 0; k < (1u << (8 - length)); ++k) table[set][first + k] = uint8_t(selector << 4 | length);
    }
  }
  return table;
}();
// Every set is a complete code: any 8 bits start a selector.
static_assert([] {
  for (const auto& set : kSelectorTable) {
    for (uint8_t entry : set) {
      if ((entry & 0xF) == 0) return false;
    }
  }
  return true;
}());

}  // namespace

Rar15Codes::Rar15Codes() {
  for (unsigned i = 0; i < 5; ++i) Build(huffman_[i], kHuffman[i]);
  Build(length1_, kLength1);
  Build(length2_, kLength2);
}

unsigned Rar15Codes::Selector(BitInput& in, unsigned set) {
  const uint8_t entry = kSelectorTable[set][in.Peek(8)];
  in.Skip(entry & 0xF);
  return entry >> 4;
}

}  // namespace unrar::rar15
