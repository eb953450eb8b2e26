// The writer's LZ coder and the decoder agree: solid and separate archives
// of text, noise, runs and long-distance repeats decode to the bytes put in.
#include <gtest/gtest.h>

#include <random>

#include "DecodeHarness.h"
#include "Rar4PackedData.h"
#include "RarWriter.h"
#include "TempDir.h"
#include "RarLibrary.h"

namespace tamblo::test {
namespace {

// The generator is seeded, so the same n and seed give the same bytes on each run and a failure
// can be repeated. The default branch takes two of the four draws, so about half of the steps are
// repeats once there is enough to repeat. The loop stops at or past n, and the resize cuts the
// overshoot.
std::string Mixed(size_t n, unsigned seed) {
  std::mt19937 rng(seed);
  std::string s;
  while (s.size() < n) {
    switch (rng() % 4) {
      case 0: s += std::string(rng() % 300, static_cast<char>('a' + rng() % 3)); break;
      case 1:
        for (int i = 0; i < 50; ++i) s += static_cast<char>(rng());
        break;
      default:
        if (s.size() > 1000) {
          // from is below s.size(), so substr does not throw, and it clamps len at the end: 10
          // bytes before the end, a len of 399 adds just 10.
          size_t from = rng() % s.size(), len = rng() % 400;
          s += s.substr(from, len);  // a repeat at any distance so far
        } else {
          s += "some words of text ";
        }
    }
  }
  s.resize(n);
  return s;
}

TEST(Rar29WriterRoundTrip, SolidAndSeparateArchivesDecode) {
  // The third entry is 5 MiB, more than the 4 MiB (0x10000 << 6) that is the largest window a file
  // header can declare, so its output has to wrap around the window.
  std::vector<std::string> contents = {Mixed(100000, 1), "y", Mixed(5u << 20, 2), Mixed(300000, 3),
                                       Mixed(2000, 4)};
  for (bool solid : {false, true}) {
    SCOPED_TRACE(solid ? "solid" : "separate");
    test_support::TempDir tmp;
    rarwriter::ArchiveOptions o;
    o.format = rarwriter::Format::Rar4;
    o.compress = true;
    o.solid = solid;
    rarwriter::RarWriter w;
    ASSERT_TRUE(w.Open(tmp / "a.rar", o)) << w.Error();
    for (size_t i = 0; i < contents.size(); ++i)
      ASSERT_TRUE(w.Add(rarwriter::Entry::File("f" + std::to_string(i), contents[i]))) << w.Error();
    ASSERT_TRUE(w.Close()) << w.Error();

    std::vector<PackedEntry> entries;
    ASSERT_TRUE(ReadPackedEntries({tmp / "a.rar"}, &entries));
    ASSERT_EQ(entries.size(), contents.size());
    // One decoder takes the entries in archive order, because a solid entry continues from the
    // state the one before it left.
    auto decoder = unrar::MakeRar29Decoder();
    for (size_t i = 0; i < entries.size(); ++i) {
      const PackedEntry& e = entries[i];
      EXPECT_EQ(e.method, 0x33u);
      // The first entry has nothing to continue from, so it is not solid even in a solid archive.
      EXPECT_EQ(e.solid, solid && i > 0);
      const unrar::DecodeParams p = DecodeParamsOf(e);
      MemorySource in(e.data, 3000);
      CrcSink out(true);
      ASSERT_EQ(decoder->DecodeEntry(in, out, p), RAR_SUCCESS) << e.name;
      // A mismatch prints just the entry's name here, where EXPECT_EQ would print both strings,
      // megabytes of binary.
      EXPECT_TRUE(std::string(out.bytes.begin(), out.bytes.end()) == contents[i]) << e.name;
    }
  }
}

}  // namespace
}  // namespace tamblo::test
