// Damaged RAR 1.5 and 2.0 streams end with RAR_BAD_DATA (or, where the
// damage still decodes, with exactly the declared size, which the checksum
// then judges), in bounded time and within the window: real streams cut
// short, flipped and overwritten, and hand-made ones that break a rule.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "DecodeHarness.h"
#include "Fixtures.h"
#include "Rar4PackedData.h"
#include "RarLibrary.h"
#include "decode/Decoder.h"

namespace tamblo::test {
namespace {

std::unique_ptr<unrar::Decoder> DecoderFor(unsigned version) {
  return version == 15 ? unrar::MakeRar15Decoder() : unrar::MakeRar20Decoder();
}

int Decode(unrar::Decoder& decoder, unsigned version, const std::vector<uint8_t>& data, uint64_t size, CrcSink& out,
           bool solid = false) {
  unrar::DecodeParams p;
  p.format = 4;
  p.unpVersion = version;
  p.windowSize = 64 * 1024;
  p.unpackedSize = size;
  p.solid = solid;
  MemorySource in(data, 333);
  return decoder.DecodeEntry(in, out, p);
}

struct Damage {
  const char* label;
  void (*apply)(std::vector<uint8_t>& data);
  bool mustFail;  // nothing of it can decode to the full size
};

const Damage kDamages[] = {
    {"cut_to_nothing", [](std::vector<uint8_t>& d) { d.clear(); }, true},
    {"cut_in_half", [](std::vector<uint8_t>& d) { d.resize(d.size() / 2); }, true},
    {"last_quarter_gone", [](std::vector<uint8_t>& d) { d.resize(d.size() * 3 / 4); }, true},
    {"first_byte_flipped", [](std::vector<uint8_t>& d) { d[0] ^= 0xFF; }, false},
    {"every_tenth_byte_flipped",
     [](std::vector<uint8_t>& d) {
       for (std::size_t i = 0; i < d.size(); i += 10) d[i] ^= 0x5A;
     },
     false},
    {"all_ones", [](std::vector<uint8_t>& d) { std::fill(d.begin(), d.end(), 0xFF); }, false},
    {"all_zeros", [](std::vector<uint8_t>& d) { std::fill(d.begin(), d.end(), 0x00); }, false},
};

struct Stream {
  const char* archive;
  unsigned entry;
};

// LZ, multimedia and LZ again, and the RAR 1.5 stream with a match.
const Stream kStreams[] = {
    {"shunnag_KaitoKit__Tests_Fixtures_rar20_audio.rar", 0},
    {"zenbaku_koni_archive__koni_rar_test_fixtures_rar_static_rar2_lz.rar", 0},
    {"shunnag_KaitoKit__Tests_Fixtures_rar15_normal.rar", 1},
};

TEST(OldMethodDamage, RealStreamsDamagedFailCleanly) {
  for (const Stream& stream : kStreams) {
    const std::string path = test_support::OldFixturePath(stream.archive);
    TAMBLO_REQUIRE_FIXTURE(path);
    std::vector<PackedEntry> entries;
    ASSERT_TRUE(ReadPackedEntries(VolumeSet(path), &entries));
    const PackedEntry& e = entries.at(stream.entry);
    for (const Damage& damage : kDamages) {
      SCOPED_TRACE(std::string(stream.archive) + ": " + damage.label);
      std::vector<uint8_t> data = e.data;
      damage.apply(data);
      auto decoder = DecoderFor(e.unpVersion);
      CrcSink out;
      const int result = Decode(*decoder, e.unpVersion, data, e.unpackedSize, out);
      if (result == RAR_SUCCESS) {
        EXPECT_FALSE(damage.mustFail);
        EXPECT_EQ(out.count, e.unpackedSize);
        EXPECT_EQ(decoder->FailureReason(), nullptr);
      } else {
        EXPECT_EQ(result, RAR_BAD_DATA);
        EXPECT_LE(out.count, e.unpackedSize);
        EXPECT_NE(decoder->FailureReason(), nullptr);
      }
      // A failed stream is never continued.
      CrcSink next;
      if (result != RAR_SUCCESS) {
        EXPECT_EQ(Decode(*decoder, e.unpVersion, e.data, 16, next, true), RAR_BAD_DATA);
      }
    }
  }
}

// MSB-first bits, for streams written by hand.
class Bits {
public:
  void Put(uint32_t value, unsigned count) {
    for (unsigned i = count; i-- > 0;) {
      if (used_ % 8 == 0) bytes_.push_back(0);
      if ((value >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
      ++used_;
    }
  }
  std::vector<uint8_t> Bytes() const { return bytes_; }

private:
  std::vector<uint8_t> bytes_;
  unsigned used_ = 0;
};

// A RAR 2.0 LZ (or 4-channel audio) table block with fresh lengths: the
// pre-code's lengths, then 4-bit codes, which are pre-code symbols 0..15
// under a pre-code of sixteen 4-bit codes.
std::vector<uint8_t> Rar20Table(bool audio, const std::vector<unsigned>& preLengths, const std::vector<unsigned>& symbols) {
  Bits bits;
  bits.Put(audio, 1);
  bits.Put(0, 1);
  if (audio) bits.Put(3, 2);
  for (unsigned length : preLengths) bits.Put(length, 4);
  for (unsigned symbol : symbols) bits.Put(symbol, 4);
  for (int i = 0; i < 8; ++i) bits.Put(0, 8);
  return bits.Bytes();
}

TEST(OldMethodDamage, HandMadeStreamsBreakingARuleFail) {
  // Pre-code: symbols 0..15 four bits long (complete); the 4-bit values below are symbols.
  const std::vector<unsigned> fourBits(16, 4);
  std::vector<unsigned> withRuns = fourBits;
  withRuns.resize(19, 0);
  std::vector<unsigned> overfull(19, 1);  // nineteen 1-bit codes
  // Symbols 0 ("0") and 16 ("1"): the leading 1 of the 4-bit value 8 repeats
  // a length that is not there yet.
  std::vector<unsigned> runFirst(19, 0);
  runFirst[16] = 1;
  runFirst[0] = 1;
  struct Case {
    const char* label;
    unsigned version;
    std::vector<uint8_t> data;
    const char* reason;
  };
  const Case cases[] = {
      {"rar20_precode_oversubscribed", 20, Rar20Table(false, overfull, {}),
       "code lengths over-subscribe the code space"},
      {"rar20_repeat_before_any_length", 20, Rar20Table(false, runFirst, {8}),
       "code length repeated before the first"},
      // Every length 1: the main code's 298 one-bit codes over-subscribe.
      {"rar20_main_code_oversubscribed", 20, Rar20Table(false, withRuns, std::vector<unsigned>(374, 1)),
       "code lengths over-subscribe the code space"},
      // All lengths 0: no code at all, so the first symbol is a pattern no symbol has.
      {"rar20_empty_codes", 20, Rar20Table(false, withRuns, std::vector<unsigned>(374, 0)),
       "symbol read with a code the table lacks"},
      {"rar20_audio_empty_codes", 20, Rar20Table(true, withRuns, std::vector<unsigned>(4 * 257, 0)),
       "audio symbol read with a code the table lacks"},
      // The flag-byte code's last pattern is symbol 256, which no flag byte has.
      {"rar15_flag_symbol_256", 15, std::vector<uint8_t>(16, 0xFF), "flag byte of symbol 256"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    auto decoder = DecoderFor(c.version);
    CrcSink out;
    EXPECT_EQ(Decode(*decoder, c.version, c.data, 1000, out), RAR_BAD_DATA);
    EXPECT_EQ(out.count, 0u);
    EXPECT_STREQ(decoder->FailureReason(), c.reason);
  }
}

TEST(OldMethodDamage, SolidEntryWithNothingBeforeItFails) {
  for (unsigned version : {15u, 20u}) {
    auto decoder = DecoderFor(version);
    CrcSink out;
    EXPECT_EQ(Decode(*decoder, version, std::vector<uint8_t>(64, 0), 10, out, true), RAR_BAD_DATA) << version;
    EXPECT_STREQ(decoder->FailureReason(), "solid entry without a sound stream before it");
  }
}

}  // namespace
}  // namespace tamblo::test
