// Compressed RAR 5.0 archives from the writer extract with bsdtar and with
// unar to the bytes that went in, solid and not: text, noise, long runs,
// tiny files, entries longer than the dictionary, and data split over
// volumes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "RarWriter.h"
#include "TempDir.h"

namespace rarwriter_test {
namespace {

using rarwriter::ArchiveOptions;
using rarwriter::Entry;

// Appends stdout and stderr together to output, so a failed assertion can show the tool's own
// message. Returns the exit code, or -1 when the pipe can't be opened or the command didn't exit
// normally.
int RunCommand(const std::string& command, std::string* output) {
  FILE* pipe = popen(("LC_ALL=C.UTF-8 " + command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) output->append(buf, n);
  const int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Words from a small vocabulary: matches at every distance, like prose.
std::string Text(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::vector<std::string> words;
  for (int i = 0; i < 3000; ++i) {
    std::string w;
    // Each word has 2 to 9 letters, as random() % 8 adds 0 to 7 to the minimum of 2.
    for (unsigned n = 2 + random() % 8; n > 0; --n) w += static_cast<char>('a' + random() % 26);
    words.push_back(w);
  }
  std::string text;
  while (text.size() < size) text += words[random() % words.size()] + (random() % 12 ? " " : ".\n");
  // The loop can run past size by part of a word, so the tail is cut to give the exact length.
  text.resize(size);
  return text;
}

// Keeps the low byte of each draw, which leaves a compressor practically nothing to gain.
std::string Noise(size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

std::vector<Entry> Contents() {
  std::string runs(300000, 'a');
  // Replaces 5000 bytes with 5000 others, so the length stays 300000: 100000 of 'a', 5000 of 'b',
  // then 195000 of 'a'.
  runs.replace(100000, 5000, std::string(5000, 'b'));
  return {
      Entry::File("text.txt", Text(700000, 1)),
      Entry::File("again.txt", Text(700000, 1)),  // the same text: in a solid run, one long match
      Entry::File("noise.bin", Noise(200000, 2)),
      Entry::File("runs.bin", runs),
      Entry::File("one", "x"),
      Entry::File("two", "xy"),
      Entry::File("empty", ""),
      Entry::File("long.txt", Text(6 << 20, 3) + Text(3 << 20, 3)),  // past the 4 MiB dictionary
  };
}

// A volumeSize of 0 stands for a single archive file; the test also uses it to decide whether
// bsdtar runs.
struct Case {
  const char* what;
  bool solid;
  uint64_t volumeSize;
};

class Rar5Compress : public testing::TestWithParam<Case> {};

TEST_P(Rar5Compress, BsdtarAndUnarExtractTheSameBytes) {
  const Case& c = GetParam();
  test_support::TempDir dir;
  ArchiveOptions options;
  options.compress = true;
  options.solid = c.solid;
  options.volumeSize = c.volumeSize;
  const std::vector<Entry> entries = Contents();
  rarwriter::RarWriter writer;
  ASSERT_TRUE(writer.Open(dir / "c.rar", options)) << writer.Error();
  for (const Entry& e : entries) ASSERT_TRUE(writer.Add(e)) << writer.Error();
  ASSERT_TRUE(writer.Close()) << writer.Error();
  const std::string first = writer.VolumePaths().front();

  uint64_t packed = 0;
  for (const std::string& p : writer.VolumePaths()) packed += std::filesystem::file_size(p);
  uint64_t plain = 0;
  for (const Entry& e : entries) plain += e.data.size();
  // The entries add up to 11337187 bytes, so the volumes together must stay under 5668593, headers
  // and the 200000 bytes of noise included.
  EXPECT_LT(packed, plain / 2) << "the text should at least halve";

  struct Reader {
    const char* name;
    std::string command;
  };
  // unar gets only the first volume and finds the rest of the set by itself. -D stops it from
  // adding an enclosing folder, so entries land where the comparison looks for them.
  std::vector<Reader> readers = {{"unar", "unar -q -D -f -o " + (dir / "unar") + " " + first}};
  // bsdtar (libarchive 3.6) reads only the first volume of a set.
  if (c.volumeSize == 0) readers.push_back({"bsdtar", std::string(TAMBLO_BSDTAR) + " -xf " + first + " -C " + (dir / "bsdtar")});
  for (const Reader& r : readers) {
    // bsdtar's -C changes into the directory and fails unless it already exists.
    std::filesystem::create_directories(dir / r.name);
    std::string output;
    ASSERT_EQ(RunCommand(r.command, &output), 0) << r.name << ": " << output;
    // Contents are compared with == inside EXPECT_TRUE, so a mismatch prints the entry name and
    // not megabytes of data.
    for (const Entry& e : entries) {
      EXPECT_TRUE(Slurp(dir / (std::string(r.name) + "/" + e.name)) == e.data) << r.name << ": " << e.name;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Writer, Rar5Compress,
                         testing::Values(Case{"plain", false, 0}, Case{"solid", true, 0},
                                         Case{"solid volumes", true, 1 << 20}),
                         [](const auto& info) {
                           std::string name = info.param.what;
                           // GoogleTest allows no spaces in parameter names, so "solid volumes"
                           // becomes "solid_volumes".
                           for (char& ch : name) ch = ch == ' ' ? '_' : ch;
                           return name;
                         });

}  // namespace
}  // namespace rarwriter_test
