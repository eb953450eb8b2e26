// Archives made by the project's writer: what real archivers rarely hand us
// as fixtures (entries above 4 GiB, long volume sets in both namings, names
// in every RAR4 encoding, comments, self-extractors).
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include <filesystem>

#include "ModuleListing.h"
#include "RarWriter.h"
#include "TempDir.h"
#include "headers/Utf8.h"
#include "headers/VolumeSet.h"
#include "headers/HeaderWalker.h"
#include "EntryPoints.h"

namespace unrar_test {
namespace {

using rarwriter::ArchiveOptions;
using rarwriter::Entry;
using rarwriter::Format;

// Stops at the first failing step and reports the writer's error as a non-fatal failure, so the
// calling test still runs on. The result is the path to open: the first volume of a split archive,
// or `path` itself when the writer lists no volumes.
std::string Write(const std::string& path, const ArchiveOptions& options, const std::vector<Entry>& entries,
                  std::vector<std::string>* volumes = nullptr) {
  rarwriter::RarWriter writer;
  bool ok = writer.Open(path, options);
  for (size_t i = 0; ok && i < entries.size(); ++i) ok = writer.Add(entries[i]);
  if (ok) ok = writer.Close();
  EXPECT_TRUE(ok) << writer.Error();
  if (volumes) *volumes = writer.VolumePaths();
  return writer.VolumePaths().empty() ? path : writer.VolumePaths().front();
}

ArchiveOptions OptionsFor(Format format) {
  ArchiveOptions options;
  options.format = format;
  return options;
}

class BothFormats : public testing::TestWithParam<Format> {};

INSTANTIATE_TEST_SUITE_P(Writer, BothFormats, testing::Values(Format::Rar4, Format::Rar5),
                         [](const auto& info) { return info.param == Format::Rar4 ? "Rar4" : "Rar5"; });

// Both sizes need more than 32 bits. 5 GiB is 0x140000000, and a reader that drops the high half
// would report 1 GiB; the odd size would shrink to 12345. The small entry after them is found only
// if the full packed sizes are skipped.
TEST_P(BothFormats, EntriesAbove4GiBKeepBothHalves) {
  test_support::TempDir dir;
  constexpr uint64_t kFive = 5ull << 30;
  constexpr uint64_t kOddSize = (1ull << 32) + 12345;  // high half 1, low half non-zero
  std::string path = Write(dir / "big.rar", OptionsFor(GetParam()),
                           {Entry::Zeros("big.bin", kFive), Entry::Zeros("odd.bin", kOddSize),
                            Entry::File("after.txt", "tail\n")});
  Listing listing = ListWithModule(path);
  ASSERT_EQ(listing.openResult, 0u);
  EXPECT_EQ(listing.endResult, RAR_END_OF_ARCHIVE);
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_EQ(listing.entries[0].unpacked, kFive);
  EXPECT_EQ(listing.entries[0].packed, kFive);
  EXPECT_EQ(listing.entries[0].crc, 0x193838C3u);
  EXPECT_EQ(listing.entries[1].unpacked, kOddSize);
  EXPECT_EQ(listing.entries[1].packed, kOddSize);
  EXPECT_EQ(listing.entries[2].name, "after.txt");
}

// One way of naming a set. `label` becomes the test's name suffix, so it has to be unique and made
// of characters gtest accepts.
struct VolumeCase {
  Format format;
  rarwriter::VolumeNaming naming;
  // Digits asked for in the part number. The sets here have more than 101 volumes, so the cases
  // with one or two digits also cover numbers that outgrow the requested width.
  int digits;
  const char* label;
};

class VolumeSets : public testing::TestWithParam<VolumeCase> {};

INSTANTIATE_TEST_SUITE_P(
    Writer, VolumeSets,
    testing::Values(VolumeCase{Format::Rar5, rarwriter::VolumeNaming::Parts, 1, "Rar5Parts1"},
                    VolumeCase{Format::Rar5, rarwriter::VolumeNaming::Parts, 3, "Rar5Parts3"},
                    VolumeCase{Format::Rar4, rarwriter::VolumeNaming::Parts, 2, "Rar4Parts2"},
                    VolumeCase{Format::Rar4, rarwriter::VolumeNaming::Old, 1, "Rar4Old"}),
    [](const auto& info) { return std::string(info.param.label); });

// Enough data that the old naming runs past .r99 into .s00.
std::vector<Entry> SetContent() {
  // The data comes to 30000 + 0 + 90000 + 4 = 120004 bytes. With volumes of 1000 bytes that takes
  // more than 120 of them, and the volume indexes used by the tests below depend on these sizes.
  return {Entry::File("first.txt", std::string(30000, 'a')), Entry::Directory("dir"),
          Entry::File("dir/second.bin", std::string(90000, 'b')), Entry::File("last.txt", "end\n")};
}

ArchiveOptions SetOptions(const VolumeCase& c) {
  ArchiveOptions options = OptionsFor(c.format);
  options.volumeSize = 1000;
  options.naming = c.naming;
  options.partDigits = c.digits;
  return options;
}

TEST_P(VolumeSets, FirstVolumeListsTheWholeSet) {
  test_support::TempDir dir;
  std::vector<std::string> volumes;
  std::string first = Write(dir / "set.rar", SetOptions(GetParam()), SetContent(), &volumes);
  // Old naming has one .rar and a hundred names from .r00 to .r99, 101 in all, so only a set
  // larger than that reaches .s00.
  ASSERT_GT(volumes.size(), 101u);

  Listing listing = ListWithModule(first);
  ASSERT_EQ(listing.openResult, 0u);
  EXPECT_TRUE(listing.archiveFlags & RAR_ARCHIVE_VOLUME);
  EXPECT_EQ(listing.endResult, RAR_END_OF_ARCHIVE);
  ASSERT_EQ(listing.entries.size(), 4u);
  const uint64_t sizes[] = {30000, 0, 90000, 4};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(listing.entries[i].unpacked, sizes[i]);
    EXPECT_EQ(listing.entries[i].packed, sizes[i]);  // stored: the parts add up to the whole
    // dir/second.bin spans many volumes, but a listing that found all its parts shows one finished
    // entry with neither continuation flag set.
    EXPECT_EQ(listing.entries[i].flags & (RAR_ENTRY_CONTINUED_BEFORE | RAR_ENTRY_CONTINUED_AFTER), 0u);
  }

  unrar::HeaderWalker walker;
  ASSERT_EQ(walker.Open(first), RAR_SUCCESS);
  // Discovery works from the first volume's path and header info alone, and has to give the same
  // paths in the same order as the writer recorded them.
  EXPECT_EQ(unrar::VolumeSet::Discover(first, walker.Info()), volumes);
}

TEST_P(VolumeSets, MissingVolumeEndsTheListingThere) {
  test_support::TempDir dir;
  std::vector<std::string> volumes;
  std::string first = Write(dir / "set.rar", SetOptions(GetParam()), SetContent(), &volumes);
  ASSERT_GT(volumes.size(), 50u);
  // The 50 volumes before this one hold at most 50000 bytes: more than the 30000 of first.txt, far
  // less than the 120000 at which dir/second.bin would end. Changing the content or volume size
  // can move the gap into another entry.
  std::filesystem::remove(volumes[50]);  // inside dir/second.bin

  Listing listing = ListWithModule(first);
  ASSERT_EQ(listing.openResult, 0u);
  EXPECT_EQ(listing.endResult, RAR_MISSING_VOLUME);
  // first.txt and the directory are whole, dir/second.bin is listed with the parts found so far,
  // and last.txt lies beyond the gap.
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_EQ(listing.entries[2].name, "dir/second.bin");
  // The flag is what tells a caller that this entry is incomplete; its packed size counts just the
  // parts that were read.
  EXPECT_TRUE(listing.entries[2].flags & RAR_ENTRY_CONTINUED_AFTER);
  EXPECT_LT(listing.entries[2].packed, 90000u);

  unrar::HeaderWalker walker;
  ASSERT_EQ(walker.Open(first), RAR_SUCCESS);
  std::vector<std::string> found = unrar::VolumeSet::Discover(first, walker.Info());
  // Discovery stops at the first gap: volumes 0 to 49 are returned, although the later ones are
  // still on disk.
  EXPECT_EQ(found, std::vector<std::string>(volumes.begin(), volumes.begin() + 50));
}

// Unlike a missing volume, the last file exists here but cannot be parsed, so the listing has to
// end with a different code.
TEST_P(VolumeSets, TruncatedFinalVolumeEndsWithAnError) {
  test_support::TempDir dir;
  ArchiveOptions options = SetOptions(GetParam());
  options.truncateAt = 100;  // inside the last volume's first header
  std::vector<std::string> volumes;
  std::string first = Write(dir / "set.rar", options, SetContent(), &volumes);
  Listing listing = ListWithModule(first);
  ASSERT_EQ(listing.openResult, 0u);
  EXPECT_EQ(listing.endResult, RAR_BAD_ARCHIVE);
  // The cut volume holds the rest of dir/second.bin: it comes out marked, last.txt is lost.
  ASSERT_EQ(listing.entries.size(), 3u);
  EXPECT_EQ(listing.entries[2].name, "dir/second.bin");
  EXPECT_TRUE(listing.entries[2].flags & RAR_ENTRY_CONTINUED_AFTER);
}

TEST(WriterNames, Rar4Encodings) {
  using rarwriter::NameEncoding;
  struct Case {
    // The name as handed to the writer; for the raw cases these are the very bytes under test.
    std::string stored;
    NameEncoding encoding;
    bool raw;
    // The UTF-8 name the listing has to show, whatever the stored form was.
    std::string listed;
  };
  // The two raw cases differ in whether their bytes form valid UTF-8. A lone 0x81 does not, so it
  // is read as code page 437 and gives U+00FC; E4 BD A0 E5 A5 BD does, and gives two characters.
  // The last case adds U+1F600, which does not fit in 16 bits and needs a surrogate pair in
  // UTF-16.
  const Case cases[] = {
      {"dir/sub/b.txt", NameEncoding::Auto, false, "dir/sub/b.txt"},      // stored with '\'
      {"M\x81ller.txt", NameEncoding::Raw, true, "M\u00FCller.txt"},      // DOS code page 437
      {"\xE4\xBD\xA0\xE5\xA5\xBD.txt", NameEncoding::Raw, true, "\u4F60\u597D.txt"},  // valid UTF-8, no flag
      {"\u00FC/\u00DF.txt", NameEncoding::Utf8, false, "\u00FC/\u00DF.txt"},
      {"\u65E5\u672C\u8A9E/\u30D5\u30A1\u30A4\u30EB.txt", NameEncoding::Compact, false,
       "\u65E5\u672C\u8A9E/\u30D5\u30A1\u30A4\u30EB.txt"},
      {"caf\u00E9 \u0416 \U0001F600.txt", NameEncoding::Compact, false, "caf\u00E9 \u0416 \U0001F600.txt"},
  };
  test_support::TempDir dir;
  std::vector<Entry> entries;
  for (const Case& c : cases) {
    Entry entry = Entry::File(c.stored, "x");
    entry.nameEncoding = c.encoding;
    entry.rawName = c.raw;
    entries.push_back(entry);
  }
  Listing listing = ListWithModule(Write(dir / "names.rar", OptionsFor(Format::Rar4), entries));
  // Has to stop the test on a mismatch, because the loop below indexes the listing by case number.
  ASSERT_EQ(listing.entries.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(listing.entries[i].name, cases[i].listed);
}

TEST(WriterNames, Rar5MalformedUtf8IsReplaced) {
  test_support::TempDir dir;
  // 0xFF can never occur in UTF-8, and 0xC3 opens a two-byte character but is followed by a dot.
  // Each bad byte becomes one U+FFFD, and the dot after them survives.
  Entry entry = Entry::File("bad\xFF\xC3.txt", "x");
  entry.rawName = true;
  Listing listing = ListWithModule(Write(dir / "bad.rar", OptionsFor(Format::Rar5), {entry}));
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].name, "bad\uFFFD\uFFFD.txt");
}

TEST_P(BothFormats, LongNameIsCutOnACharacterBoundary) {
  std::string name;
  // The name is 300 * 6 = 1800 bytes. 170 pairs fill 1020 bytes and one more two-byte character
  // makes 1022; the next four-byte one would end at 1026, so the longest whole-character cut
  // within 1023 is 1022 bytes.
  for (int i = 0; i < 300; ++i) name += "\u00E9\U0001F600";  // 2 + 4 bytes, so a cut at 1023 falls mid-character
  test_support::TempDir dir;
  Entry entry = Entry::File(name, "x");
  Listing listing = ListWithModule(Write(dir / "long.rar", OptionsFor(GetParam()), {entry}));
  ASSERT_EQ(listing.entries.size(), 1u);
  const std::string& listed = listing.entries[0].name;
  EXPECT_LE(listed.size(), 1023u);
  // Leaves room for a cut at 1020 or 1022 only; the boundary before those, 1016, would throw away
  // more than needed.
  EXPECT_GT(listed.size(), 1017u);
  EXPECT_TRUE(unrar::IsValidUtf8(listed));
  // The listed name must be an exact prefix of the original, which rules out replacement
  // characters that would still pass the UTF-8 check.
  EXPECT_EQ(name.compare(0, listed.size(), listed), 0);
}

TEST_P(BothFormats, CommentIsCopiedWhenAsked) {
  test_support::TempDir dir;
  ArchiveOptions options = OptionsFor(GetParam());
  options.comment = "made for a test";
  std::string path = Write(dir / "comment.rar", options, {Entry::File("a.txt", "a")});

  char buffer[64];
  RAROpenArchiveDataEx data{};
  data.ArcName = path.c_str();
  data.CmtBuf = buffer;
  // The size includes the terminator, as the five-byte case below shows.
  data.CmtBufSize = sizeof buffer;
  RAR_HANDLE handle = RAROpenArchiveEx(&data);
  ASSERT_NE(handle, nullptr);
  EXPECT_TRUE(data.Flags & RAR_ARCHIVE_COMMENT);
  EXPECT_EQ(data.CmtState, 1u);
  EXPECT_STREQ(buffer, "made for a test");
  // The text has 15 characters; the reported size counts the terminator too.
  EXPECT_EQ(data.CmtSize, 16u);
  RARCloseArchive(handle);

  // A small buffer gets what fits, still terminated.
  data.CmtBufSize = 5;
  // The struct is reused, and the buffer still holds the whole comment from the first open. Five
  // bytes take four characters and a terminator, so "made" comes out only if that terminator is
  // newly written.
  handle = RAROpenArchiveEx(&data);
  ASSERT_NE(handle, nullptr);
  EXPECT_STREQ(buffer, "made");
  RARCloseArchive(handle);

  // The comment does not show up as an entry.
  Listing listing = ListWithModule(path);
  ASSERT_EQ(listing.entries.size(), 1u);
}

TEST(WriterComments, OldStyleCommentInsideTheMainHeader) {
  test_support::TempDir dir;
  ArchiveOptions options = OptionsFor(Format::Rar4);
  // This comment lies within the main header, not in a block of its own, so the reader must also
  // step over it to reach a.txt, which the listing at the end checks.
  options.oldComment = "old style";
  std::string path = Write(dir / "old.rar", options, {Entry::File("a.txt", "a")});
  char buffer[64] = {};
  RAROpenArchiveDataEx data{};
  data.ArcName = path.c_str();
  data.CmtBuf = buffer;
  data.CmtBufSize = sizeof buffer;
  RAR_HANDLE handle = RAROpenArchiveEx(&data);
  ASSERT_NE(handle, nullptr) << data.OpenResult;
  EXPECT_EQ(data.CmtState, 1u);
  EXPECT_STREQ(buffer, "old style");
  RARCloseArchive(handle);
  Listing listing = ListWithModule(path);
  ASSERT_EQ(listing.entries.size(), 1u);
  EXPECT_EQ(listing.entries[0].name, "a.txt");
}

// RAR 2.0 packed its old-style comments with its own method; a comment whose
// packed bytes are damaged reads as bad data, and the archive still opens.
TEST(WriterComments, PackedOldStyleCommentIsUnpacked) {
  test_support::TempDir dir;
  ArchiveOptions options = OptionsFor(Format::Rar4);
  // Compression together with method 20 makes the writer pack the comment in the 2.0 way; the test
  // below reads those packed bytes back.
  options.compress = true;
  options.rar4Method = 20;
  std::string text;
  // 40 lines of 24 characters give 960 bytes, repeating every seven lines. With the terminator
  // that is 961, well within the 4096-byte buffer.
  for (int i = 0; i < 40; ++i) text += "the old comment, line " + std::to_string(i % 7) + "\n";
  options.oldComment = text;
  const std::string path = Write(dir / "old20.rar", options, {Entry::File("a.txt", "a")});
  std::vector<char> buffer(4096);
  RAROpenArchiveDataEx data{};
  data.ArcName = path.c_str();
  data.CmtBuf = buffer.data();
  data.CmtBufSize = static_cast<unsigned>(buffer.size());
  RAR_HANDLE handle = RAROpenArchiveEx(&data);
  ASSERT_NE(handle, nullptr) << data.OpenResult;
  EXPECT_EQ(data.CmtState, 1u);
  EXPECT_EQ(std::string(buffer.data()), text);
  EXPECT_EQ(data.CmtSize, text.size() + 1);
  RARCloseArchive(handle);

  // Flip a byte of the packed comment, which lies outside the main header's
  // CRC: its block follows the marker and the main header's 13 bytes.
  std::string bytes;
  {
    // The inner scope closes this stream before the same path is opened for writing.
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Offset 20, where the comment block starts.
  constexpr size_t kCommentBlock = 7 + 13;
  // A block's type byte follows its two CRC bytes. If the writer's layout ever changes, the test
  // stops here and does not damage some unrelated byte.
  ASSERT_EQ(static_cast<uint8_t>(bytes.at(kCommentBlock + 2)), 0x75);
  // Skips the comment block's own 13-byte header and goes four bytes into the packed data, offset
  // 37 in the file, where one bit is flipped.
  bytes.at(kCommentBlock + 13 + 4) ^= 0x40;
  // The temporary stream is flushed and closed at the end of this statement, so the archive is
  // complete on disk before it is opened again.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  handle = RAROpenArchiveEx(&data);
  ASSERT_NE(handle, nullptr) << data.OpenResult;
  // The damage is reported through the comment's state alone; the handle stays valid and the entry
  // can still be listed.
  EXPECT_EQ(data.CmtState, static_cast<unsigned>(RAR_BAD_DATA));
  RARCloseArchive(handle);
  EXPECT_EQ(ListWithModule(path).entries.size(), 1u);
}

TEST_P(BothFormats, SelfExtractorStubWithinTheFirstMiB) {
  test_support::TempDir dir;
  ArchiveOptions options = OptionsFor(GetParam());
  // 921600 bytes, below the 1048576 of one MiB; the second stub, at 1126400 bytes, pushes the
  // archive's marker beyond it.
  options.sfxSize = 900 * 1024;
  Listing near = ListWithModule(Write(dir / "near.exe", options, {Entry::File("a.txt", "a")}));
  ASSERT_EQ(near.openResult, 0u);
  ASSERT_EQ(near.entries.size(), 1u);
  EXPECT_EQ(near.entries[0].name, "a.txt");

  options.sfxSize = 1100 * 1024;
  Listing far = ListWithModule(Write(dir / "far.exe", options, {Entry::File("a.txt", "a")}));
  EXPECT_EQ(far.openResult, static_cast<unsigned>(RAR_UNKNOWN_FORMAT));
}

TEST_P(BothFormats, FlagsOfEntriesAndArchive) {
  test_support::TempDir dir;
  ArchiveOptions options = OptionsFor(GetParam());
  options.solid = true;
  options.locked = true;
  options.recoveryRecord = true;
  options.quickOpen = true;
  Entry secret = Entry::File("secret.txt", "hidden");
  secret.encrypted = true;
  Listing listing = ListWithModule(Write(dir / "flags.rar", options,
                                         {Entry::File("a.txt", "a"), secret, Entry::Directory("d"),
                                          Entry::Symlink("link", "a.txt")}));
  ASSERT_EQ(listing.openResult, 0u);
  EXPECT_EQ(listing.archiveFlags & (RAR_ARCHIVE_SOLID | RAR_ARCHIVE_LOCKED | RAR_ARCHIVE_RECOVERY),
            unsigned{RAR_ARCHIVE_SOLID | RAR_ARCHIVE_LOCKED | RAR_ARCHIVE_RECOVERY});
  EXPECT_EQ(listing.endResult, RAR_END_OF_ARCHIVE);
  ASSERT_EQ(listing.entries.size(), 4u);  // recovery record and quick open are no entries
  EXPECT_EQ(listing.entries[0].flags & RAR_ENTRY_SOLID, 0u);
  EXPECT_EQ(listing.entries[1].flags & (RAR_ENTRY_SOLID | RAR_ENTRY_ENCRYPTED),
            unsigned{RAR_ENTRY_SOLID | RAR_ENTRY_ENCRYPTED});
  EXPECT_TRUE(listing.entries[2].flags & RAR_ENTRY_DIRECTORY);
  EXPECT_TRUE(listing.entries[3].flags & RAR_ENTRY_SYMLINK);
}

TEST_P(BothFormats, EncryptedHeadersRefuseToOpen) {
  test_support::TempDir dir;
  ArchiveOptions options = OptionsFor(GetParam());
  options.encryptedHeaders = true;
  // Without a deferred open the missing password is reported by the open call itself.
  Listing listing = ListWithModule(Write(dir / "enc.rar", options, {Entry::File("a.txt", "a")}));
  EXPECT_EQ(listing.openResult, static_cast<unsigned>(RAR_MISSING_PASSWORD));
}

// A deferred open succeeds and the first read asks; no answer keeps it shut.
TEST_P(BothFormats, EncryptedHeadersWithADeferredOpenAskAtTheFirstRead) {
  test_support::TempDir dir;
  ArchiveOptions options = OptionsFor(GetParam());
  options.encryptedHeaders = true;
  const std::string path = Write(dir / "enc.rar", options, {Entry::File("a.txt", "a")});
  // Filled in by the callback through its user pointer, so it has to stay alive until the handle
  // is closed.
  struct Asked {
    int count = 0;
    bool forHeaders = false;
  };
  // The outcome must be the same whether there is no callback to ask or one that declines.
  for (bool withCallback : {false, true}) {
    RAROpenArchiveDataEx open{};
    open.ArcName = path.c_str();
    open.OpenMode = RAR_OM_LIST | RAR_OM_DEFER_PASSWORD;
    RAR_HANDLE handle = RAROpenArchiveEx(&open);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(open.OpenResult, 0u);
    EXPECT_TRUE(open.Flags & RAR_ARCHIVE_ENC_HEADERS);
    Asked asked;
    if (withCallback) {
      struct Refuser {
        static int RAR_CALL Refuse(unsigned message, void* param, void* user) {
          auto* a = static_cast<Asked*>(user);
          ++a->count;
          a->forHeaders =
              message == RAR_MSG_NEED_PASSWORD && static_cast<RARPasswordRequest*>(param)->EntryName == nullptr;
          // Zero without filling in a password is the refusal.
          return 0;
        }
      };
      RARCallbackFn refuse = &Refuser::Refuse;
      EXPECT_EQ(RARSetCallbackEx(handle, refuse, &asked), 0);
    }
    RARHeaderDataEx header{};
    EXPECT_EQ(RARReadHeaderEx(handle, &header), RAR_MISSING_PASSWORD);
    EXPECT_EQ(RARReadHeaderEx(handle, &header), RAR_MISSING_PASSWORD);  // a refusal is not asked again
    // Two reads, but at most one question.
    EXPECT_EQ(asked.count, withCallback ? 1 : 0);
    EXPECT_EQ(asked.forHeaders, withCallback);
    RARCloseArchive(handle);
  }
  EXPECT_EQ(RARSetCallbackEx(nullptr, nullptr, nullptr), RAR_BAD_PARAMETER);
}

}  // namespace
}  // namespace unrar_test
