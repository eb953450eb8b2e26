// Compressed RAR4 archives from the writer read back byte for byte by
// independent readers: bsdtar for separate entries, unar for solid ones
// (bsdtar has no solid RAR4 support).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>

#include "RarWriter.h"
#include "TempDir.h"

namespace rarwriter_test {
namespace {

using rarwriter::ArchiveOptions;
using rarwriter::Entry;

std::string TextLike(size_t n, unsigned seed) {
  static const char* const kWords[] = {"archive", "window", "table", "the", "of", "entry", "solid", "stream",
                                       "decoder", "volume", "filter", "a", "and", "distance", "length", "\n"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) {
    s += kWords[rng() % 16];
    s += ' ';
  }
  s.resize(n);
  return s;
}

std::string Noise(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// 6 MiB: repeats at distances near and past 256 KiB, 1 MiB and beyond the
// 4 MiB window, so every distance class and the window wrap are used.
std::string FarRepeats() {
  std::string base = TextLike(300000, 7) + Noise(50000, 8);
  std::string s;
  while (s.size() < (6u << 20)) s += base + Noise(1000 + s.size() % 777, static_cast<unsigned>(s.size()));
  return s;
}

std::vector<Entry> Files() {
  return {
      Entry::File("text.txt", TextLike(200000, 1)),
      Entry::File("noise.bin", Noise(70000, 2)),
      Entry::File("one", "x"),
      Entry::File("dir/again.txt", TextLike(200000, 1)),  // the same bytes: a solid stream finds them
      Entry::File("runs.bin", std::string(100000, 'a') + std::string(5000, '\0')),
      Entry::File("empty", ""),
  };
}

// Debian's libarchive 3.6.2 mis-decodes valid entries larger than its 4 MiB
// window (its window-overwrite fault, fixed upstream later), so the long
// entry only goes to unar.
std::vector<Entry> WithLongEntry() {
  std::vector<Entry> e = Files();
  e.insert(e.begin() + 3, Entry::File("far.bin", FarRepeats()));
  return e;
}

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

void Write(const std::string& path, bool solid, const std::vector<Entry>& entries) {
  ArchiveOptions o;
  o.format = rarwriter::Format::Rar4;
  o.compress = true;
  o.solid = solid;
  rarwriter::RarWriter w;
  ASSERT_TRUE(w.Open(path, o)) << w.Error();
  for (const Entry& e : entries) ASSERT_TRUE(w.Add(e)) << w.Error();
  ASSERT_TRUE(w.Close()) << w.Error();
}

void ExpectExtracted(const std::string& dir, const std::vector<Entry>& entries) {
  for (const Entry& e : entries) EXPECT_TRUE(Slurp(dir + "/" + e.name) == e.data) << e.name;
}

TEST(Compress, SeparateEntriesReadBackThroughBsdtar) {
  if (std::string(TAMBLO_BSDTAR).empty()) GTEST_SKIP() << "bsdtar not installed";
  test_support::TempDir tmp;
  const std::vector<Entry> entries = Files();
  Write(tmp / "c.rar", false, entries);
  size_t total = 0;
  for (const Entry& e : entries) total += e.data.size();
  EXPECT_LT(Slurp(tmp / "c.rar").size(), total / 2) << "the data was not compressed";
  std::string cmd = std::string(TAMBLO_BSDTAR) + " -xf '" + (tmp / "c.rar") + "' -C '" + tmp.Path() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  ExpectExtracted(tmp.Path(), entries);
}

TEST(Compress, SolidArchiveReadsBackThroughUnar) {
  if (std::system("command -v unar >/dev/null 2>&1") != 0) GTEST_SKIP() << "unar not installed";
  test_support::TempDir tmp;
  const std::vector<Entry> entries = WithLongEntry();
  Write(tmp / "s.rar", true, entries);
  Write(tmp / "n.rar", false, entries);
  EXPECT_LT(Slurp(tmp / "s.rar").size(), Slurp(tmp / "n.rar").size()) << "no match reached into an earlier entry";
  std::string cmd = "unar -q -f -D -o '" + (tmp / "out") + "' '" + (tmp / "s.rar") + "' >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  ExpectExtracted(tmp / "out", entries);
}

}  // namespace
}  // namespace rarwriter_test
