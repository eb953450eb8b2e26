// PPMd archives from the writer, read by unar and by our decoder against
// the CRC32 the writer stored. unar's model is an independent one: when it
// reads what our model coded, across orders, model sizes that restart
// many times and solid runs, our model and its memory behave as the format
// requires (the decoder runs the same model, so agreeing with itself alone
// would prove nothing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>

#include "DecodeHarness.h"
#include "Rar4PackedData.h"
#include "RarLibrary.h"
#include "RarWriter.h"
#include "TempDir.h"

namespace tamblo::test {
namespace {

std::string Text(size_t n, unsigned seed) {
  static const char* const kWords[] = {"model",  "context", "escape", "the",   "of",     "symbol",
                                       "order",  "a",       "and",    "memory", "restart", "frequency",
                                       "suffix", "binary",  ",",      ".\n"};
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) {
    s += kWords[rng() % 16];
    s += rng() % 7 == 0 ? "  " : " ";
  }
  s.resize(n);
  return s;
}

// Records of counters, small integers and noise: many contexts, most of
// them seen once, so the model fills its memory quickly.
std::string BinaryLike(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  for (uint32_t record = 0; s.size() < n; ++record) {
    for (int k = 0; k < 4; ++k) s += static_cast<char>(record >> (8 * k));
    s += static_cast<char>(rng() % 4);
    s += static_cast<char>(rng());
    if (rng() % 16 == 0) s += std::string(rng() % 40, '\0');
  }
  s.resize(n);
  return s;
}

struct File {
  File(std::string n, std::string d, std::optional<bool> coder = std::nullopt, bool fresh = false)
      : name(std::move(n)), data(std::move(d)), ppmd(coder), newModel(fresh) {}
  std::string name;
  std::string data;
  std::optional<bool> ppmd;  // unset: the archive's coder
  bool newModel;
};

struct Case {
  const char* label;
  unsigned order;
  unsigned memoryMb;
  bool solid;
  int escape;       // -1: the format's default
  bool endCommand;  // false: unar reads a solid run only with it
  std::function<std::vector<File>()> files;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

std::vector<Case> Cases() {
  const auto both = [](size_t n) {
    return [n] { return std::vector<File>{{"text.txt", Text(n, 1)}, {"data.bin", BinaryLike(n, 2)}}; };
  };
  return {
      {"Order2_1MB_1KiB", 2, 1, false, -1, true, both(1024)},
      {"Order4_1MB_3MiB", 4, 1, false, -1, true, both(3u << 20)},
      {"Order16_64MB_2MiB", 16, 64, false, -1, true, both(2u << 20)},
      {"Order64_1MB_2MiB", 64, 1, false, -1, true, both(2u << 20)},
      {"Order64_64MB_2MiB", 64, 64, false, 0x65, true, both(2u << 20)},
      {"Order8_64MB_Text64MiB", 8, 64, false, -1, true,
       [] { return std::vector<File>{{"large.txt", Text(64u << 20, 3)}}; }},
      {"Order6_1MB_Binary4MiB", 6, 1, false, -1, true,
       [] { return std::vector<File>{{"large.bin", BinaryLike(4u << 20, 4)}}; }},
      // The escape byte declared once ('e', frequent in the text) holds
      // for every later entry of the run.
      {"SolidNoReset", 8, 1, true, 0x65, true,
       [] {
         return std::vector<File>{{"a.txt", Text(700000, 5)}, {"b.bin", BinaryLike(500000, 6)},
                                  {"c.txt", Text(900000, 7)}, {"d.txt", "e"}, {"e.txt", Text(300000, 8)}};
       }},
      {"SolidResetInTheMiddle", 4, 1, true, -1, true,
       [] {
         return std::vector<File>{{"a.txt", Text(600000, 9)},
                                  {"b.bin", BinaryLike(400000, 10)},
                                  {"c.txt", Text(600000, 11), std::nullopt, true},
                                  {"d.txt", Text(600000, 12)}};
       }},
      // LZ entries copy from PPMd output and the PPMd model outlives them.
      {"SolidMixingLzAndPpmd", 6, 2, true, -1, true,
       [] {
         const std::string repeated = Text(400000, 13);
         return std::vector<File>{{"a.txt", repeated},
                                  {"b.txt", repeated + Text(100000, 14), false},
                                  {"c.bin", BinaryLike(300000, 15)},
                                  {"d.txt", Text(50000, 16) + repeated, false},
                                  {"e.txt", repeated}};
       }},
      // Two tiny text entries, the second going on with the first one's
      // model, each closed by the end-of-data command.
      {"SolidTwoTinyTexts", 6, 1, true, -1, true,
       [] { return std::vector<File>{{"one.txt", "first little text\n"}, {"two.txt", "second text\n"}}; }},
      // Without the closing command (only our decoder reads it this way).
      {"SolidWithoutEndCommand", 6, 1, true, -1, false,
       [] {
         return std::vector<File>{{"a.txt", Text(200000, 17)}, {"b.txt", Text(200000, 18)}, {"c.txt", "x"}};
       }},
  };
}

std::string Slurp(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
}

bool HaveUnar() { return std::system("command -v unar >/dev/null 2>&1") == 0; }

class PpmdWriter : public testing::TestWithParam<Case> {};

TEST_P(PpmdWriter, UnarAndOurDecoderReadWhatWasWritten) {
  const Case& c = GetParam();
  const std::vector<File> files = c.files();
  test_support::TempDir tmp;
  const std::string archive = tmp / "p.rar";
  {
    rarwriter::ArchiveOptions o;
    o.format = rarwriter::Format::Rar4;
    o.ppmd = true;
    o.ppmdOrder = c.order;
    o.ppmdMemoryMb = c.memoryMb;
    o.ppmdEscape = c.escape;
    o.ppmdEndCommand = c.endCommand;
    o.solid = c.solid;
    rarwriter::RarWriter w;
    ASSERT_TRUE(w.Open(archive, o)) << w.Error();
    for (const File& f : files) {
      rarwriter::Entry e = rarwriter::Entry::File(f.name, f.data);
      e.ppmd = f.ppmd;
      e.newModel = f.newModel;
      ASSERT_TRUE(w.Add(e)) << w.Error();
    }
    ASSERT_TRUE(w.Close()) << w.Error();
  }

  std::vector<PackedEntry> entries;
  ASSERT_TRUE(ReadPackedEntries({archive}, &entries));
  ASSERT_EQ(entries.size(), files.size());
  auto decoder = unrar::MakeRar29Decoder();
  for (size_t i = 0; i < entries.size(); ++i) {
    const PackedEntry& e = entries[i];
    SCOPED_TRACE(e.name);
    if (files[i].ppmd.value_or(true) && e.data.size() > 8) {
      EXPECT_EQ(e.data[0] & 0xA0, files[i].newModel || i == 0 || !c.solid ? 0xA0 : 0x80) << "PPMd block flags";
    }
    const unrar::DecodeParams p = DecodeParamsOf(e);
    MemorySource in(e.data, 4000);
    CrcSink out;
    ASSERT_EQ(decoder->DecodeEntry(in, out, p), RAR_SUCCESS);
    EXPECT_EQ(out.count, files[i].data.size());
    EXPECT_EQ(out.crc, e.crc32);
  }

  if (!c.endCommand) return;
#ifdef _WIN32
  GTEST_SKIP() << "unar is not run under Wine; the Linux build checks the same archives";
#endif
  if (!HaveUnar()) GTEST_SKIP() << "unar not installed";
  const std::string dir = tmp / "unar";
  const std::string cmd = "unar -q -f -D -o '" + dir + "' '" + archive + "' >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  for (const File& f : files) EXPECT_TRUE(Slurp(dir + "/" + f.name) == f.data) << "unar: " << f.name;
}

INSTANTIATE_TEST_SUITE_P(Archives, PpmdWriter, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace tamblo::test
