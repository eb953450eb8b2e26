// Every recognise-only feature and damage knob lands in the bytes as the
// format notes describe, checked with the small independent walker.
#include <gtest/gtest.h>
#include <blake2.h>

#include <filesystem>
#include <functional>
#include <map>

#include "Checksum.h"
#include "HeaderWalk.h"
#include "LibarchiveRead.h"
#include "RarWriter.h"
#include "TempDir.h"

namespace rarwriter_test {
namespace {

using rarwriter::ArchiveOptions;
using rarwriter::Entry;
using rarwriter::Format;

// What a check gets to see: the first volume as raw bytes, the same bytes as walked blocks, and
// the paths of the volumes the writer reports.
struct Written {
  std::string path;
  std::string bytes;
  size_t signatureAt = 0;
  std::vector<Block> blocks;  // blocks[0] = main header (RAR5: or encryption header)
  std::vector<std::string> volumes;
};

// One row of the test table. LandInTheBytes applies options, adds the entries in order, closes the
// archive and hands the result to check; the label becomes part of the test name.
struct Knob {
  const char* label;
  Format format;
  std::function<void(ArchiveOptions&)> options;
  std::vector<Entry> entries;
  std::function<void(const Written&)> check;
};

// Takes the entry by value and returns it changed, so a row can build and adjust an entry within
// one initializer list.
Entry With(Entry e, const std::function<void(Entry&)>& change) {
  change(e);
  return e;
}

Entry Hello() { return Entry::File("a.txt", "hello"); }

// RAR5 extra area -> type -> record data.
std::map<uint64_t, std::string> Records(const std::string& extra) {
  std::map<uint64_t, std::string> out;
  size_t p = 0;
  // Shares p with the loop below, so each call moves on to the next field. It stops at the end of
  // the area even if the last byte asks for more.
  auto vint = [&](uint64_t& v) {
    v = 0;
    for (int shift = 0; p < extra.size(); shift += 7) {
      const auto b = static_cast<uint8_t>(extra[p++]);
      v |= static_cast<uint64_t>(b & 0x7F) << shift;
      if (!(b & 0x80)) return;
    }
  };
  while (p < extra.size()) {
    uint64_t size = 0, type = 0;
    vint(size);
    // A record's size counts from just after the size field, so it includes the type; what is left
    // after reading the type is the data. A size of 3 with a one-byte type leaves two data bytes.
    const size_t end = p + size;
    vint(type);
    // A later record of the same type replaces the earlier one.
    out[type] = extra.substr(p, end - p);
    p = end;
  }
  return out;
}

// The name with a NUL needs its length of 6, or the string would stop after "nul". The last name
// is long enough to need a header size well beyond one byte.
const std::string kHostileNames[] = {"../x", "/abs", "C:\\x", "a\\..\\..\\b", std::string("nul\0in", 6),
                                     "ctl\x01\x1b[2J", std::string(5000, 'n')};

// rawName asks the writer to store each name as given; ExpectHostileNames then compares the name
// fields byte for byte.
std::vector<Entry> HostileNameEntries() {
  std::vector<Entry> out;
  for (const auto& name : kHostileNames)
    out.push_back(With(Entry::File(name, "x"), [](Entry& e) { e.rawName = true; }));
  return out;
}

void ExpectHostileNames(const Written& w) {
  // The main header, one block for each of the seven names and the end block make nine.
  ASSERT_EQ(w.blocks.size(), 1 + std::size(kHostileNames) + 1);
  for (size_t i = 0; i < std::size(kHostileNames); ++i) {
    EXPECT_EQ(w.blocks[1 + i].name, kHostileNames[i]) << i;
    EXPECT_TRUE(w.blocks[1 + i].crcOk);
  }
}

// Builds the table for LandInTheBytes. Rows in the loop are made once for each format, with rar5
// captured where the expected bytes differ; rows after the loop belong to a single format. To add
// a knob, add a row whose check looks at the fields it changes.
std::vector<Knob> AllKnobs() {
  const auto none = [](ArchiveOptions&) {};
  std::vector<Knob> k;
  for (Format f : {Format::Rar4, Format::Rar5}) {
    const bool rar5 = f == Format::Rar5;
    k.push_back({"bad_header_crc", f, none,
                 {With(Hello(), [](Entry& e) { e.forced.badHeaderCrc = true; })}, [](const Written& w) {
                   // Damage must stay in the entry's header: the main header before it still
                   // matches its CRC. The walker records the mismatch, while libarchive has to
                   // report an error.
                   EXPECT_TRUE(w.blocks[0].crcOk);
                   EXPECT_FALSE(w.blocks[1].crcOk);
                   EXPECT_NE(ReadWithLibarchive({w.path}).error, "");
                 }});
    k.push_back({"bad_and_given_data_crc", f, none,
                 {With(Hello(), [](Entry& e) { e.forced.badDataCrc = true; }),
                  With(Hello(), [](Entry& e) { e.forced.dataCrc = 0x12345678; })},
                 [](const Written& w) {
                   // Both entries lie about the data in a header whose own CRC is right, so the
                   // wrong value is read as a real field and not as header damage.
                   EXPECT_NE(w.blocks[1].dataCrc, rarwriter::Crc32("hello"));
                   EXPECT_TRUE(w.blocks[1].crcOk);
                   EXPECT_EQ(w.blocks[2].dataCrc, 0x12345678u);
                 }});
    k.push_back({"declared_sizes_lie", f, none,
                 {With(Hello(), [](Entry& e) { e.forced.unpackedSize = 1000; }),
                  With(Hello(), [](Entry& e) { e.forced.packedSize = 1ull << 40; })},
                 [rar5](const Written& w) {
                   ASSERT_EQ(w.blocks.size(), 3u);  // the walk stops at the impossible data size
                   EXPECT_EQ(w.blocks[1].unpacked, 1000u);
                   // A false unpacked size leaves the packed size at the true 5 bytes, so the walk
                   // finds the second entry.
                   EXPECT_EQ(w.blocks[1].packed, 5u);
                   EXPECT_EQ(w.blocks[2].packed, 1ull << 40);
                   if (!rar5) {
                     EXPECT_EQ(w.blocks[2].flags & 0x0100, 0x0100u);  // LHD_LARGE
                   }
                   // The declared 2^40 bytes are just a number in the header; the archive itself
                   // stays tiny.
                   EXPECT_LT(w.bytes.size(), 200u);
                 }});
    k.push_back({"huge_header_size", f, none,
                 {With(Hello(), [rar5](Entry& e) { e.forced.headerSize = rar5 ? 1ull << 40 : 0xFFFF; })},
                 [rar5](const Written& w) {
                   ASSERT_EQ(w.blocks.size(), 1u);  // nothing whole after the main header
                   // The entry starts after the signature and the main header: 8 + 8 bytes in
                   // RAR5, 7 + 13 in RAR4.
                   const size_t at = w.signatureAt + (rar5 ? 16 : 20);
                   // The size field follows a 4-byte CRC in RAR5, and CRC, type and flags, 5 bytes
                   // together, in RAR4. As a vint, 2^40 takes five empty groups of 7 bits, then
                   // 2^40 >> 35 = 0x20, hence 80 five times and 20.
                   if (rar5)
                     EXPECT_EQ(Hex(w.bytes.substr(at + 4, 6)), "808080808020");
                   else
                     EXPECT_EQ(Hex(w.bytes.substr(at + 5, 2)), "ffff");
                 }});
    k.push_back({"short_header_size_keeps_a_valid_crc", f, none,
                 {With(Hello(), [](Entry& e) { e.forced.headerSize = 10; })}, [](const Written& w) {
                   // The count is a lower bound because the walk goes on from inside the real
                   // header, where the leftover bytes may or may not look like another block.
                   ASSERT_GE(w.blocks.size(), 2u);
                   EXPECT_EQ(w.blocks[1].declaredSize, 10u);
                   EXPECT_TRUE(w.blocks[1].crcOk);
                 }});
    k.push_back({"truncated_archive", f, [](ArchiveOptions& o) { o.truncateAt = 30; }, {Hello()},
                 [](const Written& w) { EXPECT_EQ(w.bytes.size(), 30u); }});
    k.push_back({"no_end_block", f, [](ArchiveOptions& o) { o.endBlock = false; }, {Hello()},
                 [rar5](const Written& w) {
                   ASSERT_EQ(w.blocks.size(), 2u);
                   EXPECT_EQ(w.blocks[1].type, rar5 ? 2u : 0x74u);
                   // Nothing may follow the data. For RAR4 the entry is 32 fixed bytes, 5 of name
                   // and 5 of data, which is 42; the RAR5 entry has a 29-byte header and the same
                   // 5 bytes of data.
                   EXPECT_EQ(w.bytes.size(), w.blocks[1].offset + (rar5 ? 34 : 42));
                 }});
    // libarchive looks for the signature after an "MZ" stub past 64 KiB only.
    k.push_back({"sfx_stub", f, [](ArchiveOptions& o) { o.sfxSize = 66048; }, {Hello()},
                 [](const Written& w) {
                   EXPECT_EQ(w.signatureAt, 66048u);
                   EXPECT_EQ(w.bytes.substr(0, 2), "MZ");
                   const ReadResult read = ReadWithLibarchive({w.path});
                   ASSERT_EQ(read.entries.size(), 1u) << read.error;
                   EXPECT_EQ(read.entries[0].data, "hello");
                 }});
    // Unix modes in octal, type bits included: a character device, a FIFO, and a regular file with
    // setuid and setgid over 0755. The checks want them in the attributes unchanged.
    k.push_back({"special_modes", f, none,
                 {With(Entry::File("chr", ""), [](Entry& e) { e.attributes = 020644; }),
                  With(Entry::File("fifo", ""), [](Entry& e) { e.attributes = 010644; }),
                  With(Entry::File("suid", "x"), [](Entry& e) { e.attributes = 0106755; })},
                 [](const Written& w) {
                   EXPECT_EQ(w.blocks[1].attributes, 020644u);
                   EXPECT_EQ(w.blocks[2].attributes, 010644u);
                   EXPECT_EQ(w.blocks[3].attributes, 0106755u);
                 }});
    k.push_back({"hostile_raw_names", f, none, HostileNameEntries(), ExpectHostileNames});
    k.push_back({"duplicate_then_directory", f, none,
                 {Entry::File("x", "1"), Entry::File("x", "2"), Entry::Directory("x")},
                 [rar5](const Written& w) {
                   // Repeated names are neither merged nor refused: main header, three entries and
                   // the end block. A directory is marked by bit 1 of the file flags in RAR5, and
                   // by all three bits of 0x00E0 in RAR4.
                   ASSERT_EQ(w.blocks.size(), 5u);
                   for (int i = 1; i <= 3; ++i) EXPECT_EQ(w.blocks[i].name, "x");
                   if (rar5)
                     EXPECT_EQ(w.blocks[3].fileFlags & 1, 1u);
                   else
                     EXPECT_EQ(w.blocks[3].flags & 0x00E0, 0x00E0u);
                 }});
    k.push_back({"encrypted_data", f, none,
                 {With(Hello(), [](Entry& e) { e.encrypted = true; })}, [rar5](const Written& w) {
                   // The 5 bytes of "hello" are padded to one 16-byte cipher block, while the
                   // unpacked size keeps the true length.
                   EXPECT_EQ(w.blocks[1].packed, 16u);  // AES blocks
                   EXPECT_EQ(w.blocks[1].unpacked, 5u);
                   if (rar5) {
                     // Record type 1 in the extra area holds the encryption parameters.
                     EXPECT_EQ(Records(w.blocks[1].extra).count(1), 1u);
                   } else {
                     // 0x0004 marks the entry as encrypted and 0x0400 says that a salt follows the
                     // name, which accounts for the 8 bytes added to the 32 fixed and 5 name bytes
                     // below.
                     EXPECT_EQ(w.blocks[1].flags & 0x0404, 0x0404u);
                     EXPECT_EQ(w.blocks[1].declaredSize, 32u + 5 + 8);
                   }
                   EXPECT_EQ(w.bytes.find("hello"), std::string::npos);
                 }});
    k.push_back({"encrypted_headers", f, [](ArchiveOptions& o) { o.encryptedHeaders = true; }, {Hello()},
                 [rar5](const Written& w) {
                   // The checks stop at the first block because the headers after it are
                   // ciphertext, which the walker can't decode. RAR5 puts a separate encryption
                   // header in front; RAR4 sets a flag in the main header.
                   if (rar5) {
                     EXPECT_EQ(w.blocks[0].type, 4u);  // archive encryption header first
                     EXPECT_TRUE(w.blocks[0].crcOk);
                   } else {
                     EXPECT_EQ(w.blocks[0].flags & 0x0080, 0x0080u);
                   }
                   EXPECT_EQ(w.bytes.find("a.txt"), std::string::npos);
                 }});
    k.push_back({"solid", f, [](ArchiveOptions& o) { o.solid = true; }, {Hello(), Hello()},
                 [rar5](const Written& w) {
                   if (rar5) {
                     EXPECT_EQ(w.blocks[0].archiveFlags & 0x0004, 0x0004u);
                     // The first entry has no earlier data to build on, so the solid bit belongs
                     // to the second one, though the archive as a whole is marked solid.
                     EXPECT_EQ(w.blocks[1].compression & 0x40, 0u);
                     EXPECT_EQ(w.blocks[2].compression & 0x40, 0x40u);
                   } else {
                     EXPECT_EQ(w.blocks[0].flags & 0x0008, 0x0008u);
                     EXPECT_EQ(w.blocks[1].flags & 0x0010, 0u);
                     EXPECT_EQ(w.blocks[2].flags & 0x0010, 0x0010u);
                   }
                 }});
    k.push_back({"comment_block", f, [](ArchiveOptions& o) { o.comment = "a comment"; }, {Hello()},
                 [rar5](const Written& w) {
                   // The comment is a service block placed before the files, so the entry moves to
                   // index 2. Its 9 bytes are stored as they are, which is why the packed size and
                   // the CRC match the plain text.
                   EXPECT_EQ(w.blocks[1].type, rar5 ? 3u : 0x7Au);
                   EXPECT_EQ(w.blocks[1].name, "CMT");
                   EXPECT_EQ(w.blocks[1].packed, 9u);
                   EXPECT_EQ(w.blocks[1].dataCrc, rarwriter::Crc32("a comment"));
                   EXPECT_EQ(w.blocks[2].name, "a.txt");
                 }});
    k.push_back({"recovery_quick_open_locked", f,
                 [](ArchiveOptions& o) { o.recoveryRecord = o.quickOpen = o.locked = true; }, {Hello()},
                 [rar5](const Written& w) {
                   // In order: main header, file, quick open, recovery record, end block.
                   ASSERT_EQ(w.blocks.size(), 5u);
                   EXPECT_EQ(w.blocks[2].name, "QO");
                   EXPECT_EQ(w.blocks[3].name, "RR");
                   if (!rar5) {
                     // 0x0004 is the lock bit and 0x0040 the recovery bit. RAR4 has no locator
                     // record, so its check ends here.
                     EXPECT_EQ(w.blocks[0].flags & 0x0044, 0x0044u);
                     return;
                   }
                   EXPECT_EQ(w.blocks[0].archiveFlags & 0x0018, 0x0018u);
                   // Locator: flags 3, then both offsets from the main header.
                   const std::string locator = Records(w.blocks[0].extra)[1];
                   // One byte of flags and two offsets of eight bytes each.
                   ASSERT_EQ(locator.size(), 17u);
                   EXPECT_EQ(locator[0], 3);
                   // Reads an offset stored as a vint of fixed width: eight groups of 7 bits,
                   // lowest first, with the continuation bits masked off. AC 81 followed by groups
                   // of zero gives 0x2C + (1 << 7) = 172.
                   auto padded = [&](size_t at) {
                     uint64_t v = 0;
                     for (int i = 7; i >= 0; --i) v = v << 7 | (static_cast<uint8_t>(locator[at + i]) & 0x7F);
                     return v;
                   };
                   // The quick open offset comes first and the recovery record second, both
                   // counted from the start of the main header and not from the start of the file.
                   EXPECT_EQ(padded(1), w.blocks[2].offset - w.blocks[0].offset);
                   EXPECT_EQ(padded(9), w.blocks[3].offset - w.blocks[0].offset);
                   EXPECT_TRUE(w.blocks[0].crcOk);
                 }});
    k.push_back({"next_volume_names_itself", f, [](ArchiveOptions& o) { o.nextVolumeIsSelf = true; },
                 {With(Hello(), [](Entry& e) { e.forced.continuesInNext = true; })},
                 [rar5](const Written& w) {
                   // The writer made a single volume, yet the name of the second one exists as a
                   // link back to the first, so a reader that follows volumes meets the same file
                   // again. The entry and the end block must both claim a continuation, or a
                   // reader would have no cause to look for it.
                   ASSERT_EQ(w.volumes.size(), 1u);
                   const std::filesystem::path next = std::filesystem::path(w.path).parent_path() / "k.part2.rar";
                   EXPECT_EQ(std::filesystem::read_symlink(next), "k.part1.rar");
                   EXPECT_EQ(w.blocks[1].flags & (rar5 ? 0x0010 : 0x0002), rar5 ? 0x0010u : 0x0002u);
                   EXPECT_EQ(w.blocks.back().endFlags & 1, 1u);  // "a next volume exists"
                 }});
    k.push_back({"windows_host", f, [](ArchiveOptions& o) { o.host = rarwriter::Host::Windows; },
                 {Hello(), Entry::Directory("d")}, [rar5](const Written& w) {
                   // The number for Windows differs by format: 0 in RAR5 and 2 in RAR4. The
                   // attributes are then DOS bits instead of Unix modes, 0x20 for archive and 0x10
                   // for directory.
                   EXPECT_EQ(w.blocks[1].host, rar5 ? 0u : 2u);
                   EXPECT_EQ(w.blocks[1].attributes, 0x20u);
                   EXPECT_EQ(w.blocks[2].attributes, 0x10u);
                 }});
  }
  k.push_back({"name_encodings", Format::Rar4, none,
               {Entry::File("\xc3\xbc.txt", ""),
                With(Entry::File("\x81.txt", ""), [](Entry& e) { e.nameEncoding = rarwriter::NameEncoding::Raw; }),
                With(Entry::File("\xc3\xbc.txt", ""),
                     [](Entry& e) { e.nameEncoding = rarwriter::NameEncoding::Compact; }),
                With(Entry::File("a/b", ""), [](Entry& e) { e.rawName = true; })},
               [](const Written& w) {
                 // The 0x0200 bit marks a Unicode name and 0x8000 is the bit common to file
                 // blocks. The raw entry below lacks 0x0200, so its byte 81 has no declared
                 // encoding.
                 EXPECT_EQ(w.blocks[1].flags, 0x8200u);  // from the format notes
                 EXPECT_EQ(Hex(w.blocks[1].name), "c3bc2e747874");
                 EXPECT_EQ(w.blocks[2].flags, 0x8000u);
                 EXPECT_EQ(w.blocks[2].name, "\x81.txt");
                 EXPECT_EQ(w.blocks[3].flags, 0x8200u);
                 // The compact form begins with a single-byte name and a NUL, then the packed
                 // Unicode part. Those first six bytes are compared here, with an explicit length
                 // to keep the NUL.
                 EXPECT_EQ(w.blocks[3].name.substr(0, 6), std::string("\xfc.txt\0", 6));
                 EXPECT_EQ(w.blocks[4].name, "a/b");
               }});
  k.push_back({"old_style_comment", Format::Rar4,
               [](ArchiveOptions& o) { o.oldComment = "old"; }, {Hello()}, [](const Written& w) {
                 EXPECT_EQ(w.blocks[0].flags & 0x0002, 0x0002u);
                 // The comment sits inside the main header: 13 bytes of header, 13 of comment
                 // block header and the 3 bytes of "old".
                 EXPECT_EQ(w.blocks[0].declaredSize, 13u + 13 + 3);
                 EXPECT_TRUE(w.blocks[0].crcOk);  // over the first 13 bytes only
                 // Past the 7-byte signature, the 13-byte main header and the 2 CRC bytes of the
                 // nested block comes its type byte.
                 EXPECT_EQ(w.bytes[w.signatureAt + 7 + 13 + 2], '\x75');
                 EXPECT_EQ(w.blocks[1].name, "a.txt");
               }});
  k.push_back({"links", Format::Rar5, none,
               {Entry::Symlink("s", "target"), Entry::HardLink("h", "a.txt"),
                With(Entry::Symlink("j", "dir"), [](Entry& e) {
                  e.type = rarwriter::EntryType::Junction;
                  e.linkToDirectory = true;
                })},
               [](const Written& w) {
                 // Redirection records have type 5 and hold the link kind, flags, target length
                 // and target. Kind 1 is a Unix symlink, 4 a hard link and 3 a junction, whose
                 // flag 1 says that the target is a directory.
                 EXPECT_EQ(Hex(Records(w.blocks[1].extra)[5]), "0100" "06" + Hex("target"));
                 EXPECT_EQ(Hex(Records(w.blocks[2].extra)[5]), "0400" "05" + Hex("a.txt"));
                 EXPECT_EQ(Hex(Records(w.blocks[3].extra)[5]), "0301" "03" + Hex("dir"));
                 EXPECT_EQ(w.blocks[1].attributes, 0120777u);
                 // The target lives in the header, so a link has no data area.
                 EXPECT_EQ(w.blocks[1].packed, 0u);
               }});
  k.push_back({"blake2sp", Format::Rar5, none,
               {With(Hello(), [](Entry& e) { e.hash = rarwriter::HashKind::Blake2sp; }),
                With(Hello(), [](Entry& e) { e.hash = rarwriter::HashKind::Both; }),
                With(Hello(), [](Entry& e) {
                  e.hash = rarwriter::HashKind::Blake2sp;
                  e.forced.badHash = true;
                })},
               [](const Written& w) {
                 uint8_t digest[32];
                 // The expected digest comes from the blake2 library: 32 bytes out, 5 bytes in and
                 // no key. In the record a 00 byte naming the hash kind precedes it.
                 ASSERT_EQ(blake2sp(digest, "hello", nullptr, 32, 5, 0), 0);
                 const std::string expected = "00" + Hex(std::string(reinterpret_cast<char*>(digest), 32));
                 EXPECT_EQ(Hex(Records(w.blocks[1].extra)[2]), expected);
                 EXPECT_EQ(w.blocks[1].fileFlags & 4, 0u);  // no CRC32
                 EXPECT_EQ(Hex(Records(w.blocks[2].extra)[2]), expected);
                 EXPECT_EQ(w.blocks[2].dataCrc, rarwriter::Crc32("hello"));
                 const std::string bad = Hex(Records(w.blocks[3].extra)[2]);
                 EXPECT_EQ(bad.size(), expected.size());
                 EXPECT_NE(bad, expected);
                 // The damaged hash must not hide its entry: libarchive still returns all three.
                 EXPECT_EQ(ReadWithLibarchive({w.path}).entries.size(), 3u);
               }});
  return k;
}

class Knobs : public testing::TestWithParam<Knob> {};

// Writes one archive for the row, closes it so that the file is complete, then reads it back for
// the check. The part1 name matters: the next_volume_names_itself row expects its link beside it
// as k.part2.rar.
TEST_P(Knobs, LandInTheBytes) {
  const Knob& knob = GetParam();
  test_support::TempDir dir;
  ArchiveOptions options;
  options.format = knob.format;
  knob.options(options);
  rarwriter::RarWriter writer;
  Written w;
  w.path = dir / "k.part1.rar";
  ASSERT_TRUE(writer.Open(w.path, options)) << writer.Error();
  for (const Entry& e : knob.entries) ASSERT_TRUE(writer.Add(e)) << writer.Error();
  ASSERT_TRUE(writer.Close()) << writer.Error();
  w.volumes = writer.VolumePaths();
  w.bytes = ReadFile(w.path);
  const bool rar5 = knob.format == Format::Rar5;
  // The signature is searched for because a stub may come before it. Explicit lengths keep its
  // final NUL, without which the RAR5 and RAR4 marks would be cut short.
  w.signatureAt = w.bytes.find(rar5 ? std::string("Rar!\x1a\x07\x01\x00", 8) : std::string("Rar!\x1a\x07\x00", 7));
  ASSERT_NE(w.signatureAt, std::string::npos);
  w.blocks = rar5 ? WalkRar5(w.bytes, w.signatureAt + 8) : WalkRar4(w.bytes, w.signatureAt + 7);
  ASSERT_FALSE(w.blocks.empty());
  knob.check(w);
}

// Most labels occur once for each format, so the prefix keeps the test names unique. Labels may
// hold just letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Writer, Knobs, testing::ValuesIn(AllKnobs()), [](const auto& info) {
  return std::string(info.param.format == Format::Rar4 ? "rar4_" : "rar5_") + info.param.label;
});

TEST(Knobs, ServiceBlocksAndRawBytesStream) {
  test_support::TempDir dir;
  rarwriter::RarWriter writer;
  ASSERT_TRUE(writer.Open(dir / "s.rar", {}));
  ASSERT_TRUE(writer.AddRaw("JUNK"));
  // Many small blocks show that the writer keeps its output whole over a long run of calls, not
  // just for one or two.
  for (int i = 0; i < 10000; ++i) ASSERT_TRUE(writer.AddService({"XX", "x", {}}));
  ASSERT_TRUE(writer.Close());
  const std::string bytes = ReadFile(dir / "s.rar");
  // With default options the archive is RAR5, so raw bytes added first land after the 8-byte
  // signature and the 8-byte main header.
  EXPECT_EQ(bytes.substr(16, 4), "JUNK");
  // The walker would take JUNK for a header, so bytes 16 to 19 are cut out before the walk. What
  // remains is the main header, the service blocks and the end block.
  EXPECT_EQ(WalkRar5(bytes.substr(0, 16) + bytes.substr(20)).size(), 1u + 10000 + 1);
}

TEST(Knobs, Rar4RefusesWhatItCannotStore) {
  test_support::TempDir dir;
  ArchiveOptions options;
  options.format = Format::Rar4;
  rarwriter::RarWriter writer;
  ASSERT_TRUE(writer.Open(dir / "r.rar", options));
  EXPECT_FALSE(writer.Add(Entry::HardLink("h", "t")));
  EXPECT_NE(writer.Error().find("RAR4"), std::string::npos);
  // A name of 70000 bytes exceeds the largest header size of 65535, so the entry has to be refused
  // rather than written with a wrapped size.
  EXPECT_FALSE(writer.Add(Entry::File(std::string(70000, 'n'), "")));  // HEAD_SIZE is 16 bit
  // A refused entry must leave the writer usable, so closing the archive still succeeds.
  EXPECT_TRUE(writer.Close());
}

}  // namespace
}  // namespace rarwriter_test
