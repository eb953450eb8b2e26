/*
 * Turns symbol counts into the parts of a prefix-coded table. CodeLengths builds a Huffman tree
 * and keeps only the depths, Codes numbers the symbols from those depths alone, and
 * ZeroRunPreSymbols shortens a list of lengths for sending. Since codes follow from lengths, a
 * reader needs only the lengths.
 */
#include "PrefixCode.h"

#include <algorithm>
#include <functional>
#include <queue>
#include <utility>

namespace rarwriter {

namespace {

constexpr unsigned kMaxCodeLength = 15;

}  // namespace

std::vector<uint8_t> CodeLengths(std::vector<uint32_t> freq) {
  const size_t n = freq.size();
  std::vector<uint8_t> lengths(n, 0);
  size_t used = static_cast<size_t>(std::count_if(freq.begin(), freq.end(), [](uint32_t f) { return f != 0; }));
  if (used == 0) return lengths;
  if (used == 1) {
    // A lone symbol would be the root, with length 0. If only symbol 5 occurs, symbol 0 joins it
    // and both get one bit. The alphabet needs at least two entries.
    size_t other = freq[0] == 0 ? 0 : 1;
    freq[other] = 1;
  }
  for (;;) {
    // Nodes 0..n-1 are symbols; parents follow.
    std::vector<uint64_t> weight(freq.begin(), freq.end());
    std::vector<int> parent(n, -1);
    using Item = std::pair<uint64_t, int>;
    // Equal weights are ordered by node number, so the same counts give the same lengths.
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> heap;
    for (size_t i = 0; i < n; ++i)
      if (freq[i]) heap.push({freq[i], static_cast<int>(i)});
    while (heap.size() > 1) {
      Item a = heap.top();
      heap.pop();
      Item b = heap.top();
      heap.pop();
      int node = static_cast<int>(weight.size());
      weight.push_back(a.first + b.first);
      parent.push_back(-1);
      parent[static_cast<size_t>(a.second)] = node;
      parent[static_cast<size_t>(b.second)] = node;
      heap.push({a.first + b.first, node});
    }
    unsigned longest = 0;
    for (size_t i = 0; i < n; ++i) {
      if (!freq[i]) continue;
      unsigned depth = 0;
      for (int p = parent[i]; p >= 0; p = parent[static_cast<size_t>(p)]) ++depth;
      lengths[i] = static_cast<uint8_t>(depth);
      longest = std::max(longest, depth);
    }
    if (longest <= kMaxCodeLength) return lengths;
    // Halving evens out the counts and makes the next tree flatter. The low bit keeps a used
    // symbol from reaching 0: 100 becomes 51, and 1 stays 1.
    for (uint32_t& f : freq)
      if (f) f = (f >> 1) | 1;
  }
}

std::vector<uint32_t> Codes(const std::vector<uint8_t>& lengths) {
  std::vector<uint32_t> codes(lengths.size(), 0);
  uint32_t code = 0;
  // Shorter codes come first, and equal lengths go in symbol order. Lengths 2, 1, 2 give the codes
  // 10, 0, 11.
  for (unsigned len = 1; len <= kMaxCodeLength; ++len) {
    for (size_t i = 0; i < lengths.size(); ++i)
      if (lengths[i] == len) codes[i] = code++;
    code <<= 1;
  }
  return codes;
}

std::vector<PreSymbol> ZeroRunPreSymbols(const std::vector<uint8_t>& lengths, uint8_t shortZeros, uint8_t longZeros) {
  std::vector<PreSymbol> pre;
  for (size_t i = 0; i < lengths.size();) {
    if (lengths[i] != 0) {
      pre.push_back({lengths[i], 0, 0});
      ++i;
      continue;
    }
    size_t run = 1;
    while (i + run < lengths.size() && lengths[i + run] == 0 && run < 138) ++run;
    // Seven extra bits reach 127 + 11 = 138, hence the cap on a run. 140 zeros become one long run
    // with extra 127 and two single zeros.
    if (run >= 11) {
      pre.push_back({longZeros, 7, static_cast<uint32_t>(run - 11)});
    } else if (run >= 3) {
      pre.push_back({shortZeros, 3, static_cast<uint32_t>(run - 3)});
    } else {
      for (size_t k = 0; k < run; ++k) pre.push_back({0, 0, 0});
    }
    i += run;
  }
  return pre;
}

}  // namespace rarwriter
