// Archives that lie: each must end with a clean result in bounded time,
// keeping the entries before the lie. Walks are capped so a loop fails
// instead of hanging (CTest's timeout is the backstop).
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>

#include "ModuleListing.h"
#include "RarWriter.h"
#include "TempDir.h"

namespace unrar_test {
namespace {

using rarwriter::ArchiveOptions;
using rarwriter::Entry;
using rarwriter::Format;

// Writes archives with one false or damaged part, lists them through the module and checks both
// the result and the entries that survive. The table of lies runs once per format: a lie changes
// the options or entries, RarWriter writes them, and ListWithModule walks the result. The separate
// tests below cover service blocks, a damaged header around an inner archive, a false unpacked
// size and a missing end block.
constexpr uint64_t kTiB = 1ull << 40;

// A lie edits the options and entries in place before the writer sees them. The label becomes part
// of the test name, so it must be unique and use only characters GoogleTest accepts there.
struct HostileCase {
  const char* label;
  std::function<void(ArchiveOptions&, std::vector<Entry>&)> lie;
  size_t entriesBefore;
  int endResult;  // 0: the open itself fails
};

// The cases rely on this order and these sizes: a lie about e[1] leaves one.txt in front of it,
// and the 5000 bytes of two.txt leave room for a cut inside its data.
std::vector<Entry> Honest() {
  return {Entry::File("one.txt", "first entry\n"), Entry::File("two.txt", std::string(5000, 'x')),
          Entry::File("three.txt", "third\n")};
}

// The expected count follows from where the lie is met. At 200 bytes the file ends inside the data
// of two.txt, so one entry is left; at 30 bytes not even the first can be listed. The volume lies
// show only after the third header, so all three entries stay.
const HostileCase kCases[] = {
    {"HugeHeaderSize", [](auto&, auto& e) { e[1].forced.headerSize = 0xFFFF; }, 1, RAR_BAD_ARCHIVE},
    {"TinyHeaderSize", [](auto&, auto& e) { e[1].forced.headerSize = 1; }, 1, RAR_BAD_ARCHIVE},
    {"TerabyteDeclaredData", [](auto&, auto& e) { e[1].forced.packedSize = kTiB; }, 1, RAR_BAD_ARCHIVE},
    {"BadHeaderCrc", [](auto&, auto& e) { e[1].forced.badHeaderCrc = true; }, 1, RAR_BAD_ARCHIVE},
    {"TruncatedInData", [](auto& o, auto&) { o.truncateAt = 200; }, 1, RAR_BAD_ARCHIVE},
    {"TruncatedInHeader", [](auto& o, auto&) { o.truncateAt = 30; }, 0, RAR_BAD_ARCHIVE},
    {"ClaimsANextVolumeThatIsNotThere",
     [](auto&, auto& e) { e[2].forced.continuesInNext = true; }, 3, RAR_BAD_ARCHIVE},
    {"VolumeNamingItself", [](auto& o, auto&) { o.nextVolumeIsSelf = true; }, 3, RAR_BAD_ARCHIVE},
};

struct Param {
  Format format;
  const HostileCase* c;
};

class HostileArchive : public testing::TestWithParam<Param> {};

std::vector<Param> AllParams() {
  std::vector<Param> params;
  // The inner loop must bind by reference: &c is then the address of the element in kCases, which
  // lives as long as the program, and not of a loop copy. Two formats times eight cases give 16
  // parameters, the Rar4 ones first.
  for (Format f : {Format::Rar4, Format::Rar5})
    for (const HostileCase& c : kCases) params.push_back({f, &c});
  return params;
}

INSTANTIATE_TEST_SUITE_P(Writer, HostileArchive, testing::ValuesIn(AllParams()), [](const auto& info) {
  return std::string(info.param.format == Format::Rar4 ? "Rar4" : "Rar5") + info.param.c->label;
});

TEST_P(HostileArchive, EndsCleanlyKeepingEarlierEntries) {
  const HostileCase& c = *GetParam().c;
  test_support::TempDir dir;
  ArchiveOptions options;
  options.format = GetParam().format;
  std::vector<Entry> entries = Honest();
  // The lie has to run before Open, which takes the options, and before the entries are added.
  c.lie(options, entries);
  rarwriter::RarWriter writer;
  bool ok = writer.Open(dir / "hostile.rar", options);
  for (size_t i = 0; ok && i < entries.size(); ++i) ok = writer.Add(entries[i]);
  ASSERT_TRUE(ok && writer.Close()) << writer.Error();

  // The cap of 100 is far above the three honest entries, so a walk that keeps returning to the
  // same volume comes back with too many entries and fails the count below.
  Listing listing = ListWithModule(writer.VolumePaths().front(), 100);
  if (c.endResult == 0) {
    EXPECT_NE(listing.openResult, 0u);
    return;
  }
  ASSERT_EQ(listing.openResult, 0u);
  EXPECT_EQ(listing.endResult, c.endResult);
  ASSERT_EQ(listing.entries.size(), c.entriesBefore);
  for (size_t i = 0; i < c.entriesBefore; ++i) EXPECT_EQ(listing.entries[i].name, entries[i].name);
}

class HostileBothFormats : public testing::TestWithParam<Format> {};

INSTANTIATE_TEST_SUITE_P(Writer, HostileBothFormats, testing::Values(Format::Rar4, Format::Rar5),
                         [](const auto& info) { return info.param == Format::Rar4 ? "Rar4" : "Rar5"; });

// The cap counts entries, not blocks: if the million service blocks were reported as entries, the
// walk would stop at 100 and the count of two would fail.
TEST_P(HostileBothFormats, MillionsOfTinyServiceBlocksAreWalkedPast) {
  test_support::TempDir dir;
  ArchiveOptions options;
  options.format = GetParam();
  rarwriter::RarWriter writer;
  ASSERT_TRUE(writer.Open(dir / "services.rar", options));
  ASSERT_TRUE(writer.Add(Entry::File("before.txt", "b")));
  for (int i = 0; i < 1'000'000; ++i) ASSERT_TRUE(writer.AddService({"ZZ", {}, {}}));
  ASSERT_TRUE(writer.Add(Entry::File("after.txt", "a")));
  ASSERT_TRUE(writer.Close());
  Listing listing = ListWithModule(writer.VolumePaths().front(), 100);
  ASSERT_EQ(listing.openResult, 0u);
  EXPECT_EQ(listing.endResult, RAR_END_OF_ARCHIVE);
  ASSERT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(listing.entries[1].name, "after.txt");
}

// The bytes of inner.rar, marker included, lie within the data of outer.rar. A search for a later
// marker after the outer header fails would find them and list inner.txt, so the open itself must
// fail.
TEST_P(HostileBothFormats, DamagedArchiveHeaderIsNotReplacedByAStoredInnerArchive) {
  test_support::TempDir dir;
  ArchiveOptions options;
  options.format = GetParam();
  ASSERT_TRUE(rarwriter::WriteArchive(dir / "inner.rar", options, {Entry::File("inner.txt", "inner")}));
  std::ifstream in(dir / "inner.rar", std::ios::binary);
  std::string inner((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_TRUE(rarwriter::WriteArchive(dir / "outer.rar", options, {Entry::File("inner.rar", inner)}));
  {
    // Opening for both input and output keeps the existing contents, where output alone would
    // truncate the file. The block closes the stream, so the changed byte is written out before
    // the listing.
    std::fstream outer(dir / "outer.rar", std::ios::binary | std::ios::in | std::ios::out);
    // The offset is the length of the signature: 7 bytes for Rar4, 8 for Rar5.
    outer.seekp(GetParam() == Format::Rar4 ? 7 : 8);  // first byte of the archive header's CRC
    outer.put('\x55');
  }
  Listing listing = ListWithModule(dir / "outer.rar");
  EXPECT_EQ(listing.openResult, static_cast<unsigned>(RAR_BAD_ARCHIVE));
}

TEST_P(HostileBothFormats, DeclaredUnpackedSizeIsReportedNotTrusted) {
  // An unpacked size cannot be checked while listing; it is shown as declared and costs nothing.
  test_support::TempDir dir;
  ArchiveOptions options;
  options.format = GetParam();
  std::vector<Entry> entries = Honest();
  entries[0].forced.unpackedSize = kTiB;
  ASSERT_TRUE(rarwriter::WriteArchive(dir / "big.rar", options, entries));
  Listing listing = ListWithModule(dir / "big.rar");
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_EQ(listing.entries[0].unpacked, kTiB);
  // The packed size is still the true 12 bytes of "first entry\n", so the walk finds the next
  // header. The same terabyte declared as packed size ends the walk with RAR_BAD_ARCHIVE in the
  // table above.
  EXPECT_EQ(listing.entries[0].packed, 12u);
}

// Running out of bytes exactly between two blocks counts as a normal end, unlike the truncated
// cases above, where the file stops inside a block.
TEST_P(HostileBothFormats, MissingEndBlockStillEndsTheArchive) {
  test_support::TempDir dir;
  ArchiveOptions options;
  options.format = GetParam();
  options.endBlock = false;
  ASSERT_TRUE(rarwriter::WriteArchive(dir / "noend.rar", options, Honest()));
  Listing listing = ListWithModule(dir / "noend.rar");
  EXPECT_EQ(listing.endResult, RAR_END_OF_ARCHIVE);
  EXPECT_EQ(listing.entries.size(), 3u);
}

}  // namespace
}  // namespace unrar_test
