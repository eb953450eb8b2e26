// RAR 1.5/2.x blocks whose bytes are not all under the header CRC: a file
// comment embedded in a file header, and old subblocks. Built byte by byte,
// since no current archiver writes them.
#include <gtest/gtest.h>
#include <zlib.h>

#include <fstream>

#include "ModuleListing.h"
#include "TempDir.h"

namespace unrar_test {
namespace {

void Le16(std::string& s, uint16_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>(v >> 8);
}
void Le32(std::string& s, uint32_t v) {
  Le16(s, static_cast<uint16_t>(v & 0xFFFF));
  Le16(s, static_cast<uint16_t>(v >> 16));
}
uint16_t Crc16(const std::string& header, size_t end) {
  return static_cast<uint16_t>(crc32(0, reinterpret_cast<const Bytef*>(header.data()) + 2, end - 2) & 0xFFFF);
}
void SetCrc(std::string& header, uint16_t crc) {
  header[0] = static_cast<char>(crc & 0xFF);
  header[1] = static_cast<char>(crc >> 8);
}

// A stored file header; `comment` is embedded after the name (flag 0x0008) and left out of the CRC.
std::string FileBlock(const std::string& name, const std::string& data, const std::string& comment, bool goodCrc) {
  std::string h(2, '\0');
  h += '\x74';
  Le16(h, static_cast<uint16_t>(0x8000 | (comment.empty() ? 0 : 0x0008)));
  Le16(h, 0);  // size, set below
  Le32(h, static_cast<uint32_t>(data.size()));
  Le32(h, static_cast<uint32_t>(data.size()));
  h += '\x00';  // MS-DOS
  Le32(h, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), data.size())));
  Le32(h, 0x576EB1AA);
  h += '\x14';
  h += '\x30';
  Le16(h, static_cast<uint16_t>(name.size()));
  Le32(h, 0x20);
  h += name;
  const size_t nameEnd = h.size();
  if (!comment.empty()) {
    std::string c(2, '\0');
    c += '\x75';
    Le16(c, 0);
    Le16(c, static_cast<uint16_t>(13 + comment.size()));
    Le16(c, static_cast<uint16_t>(comment.size()));
    c += '\x0F';
    c += '\x30';
    Le16(c, 0);
    h += c + comment;
  }
  h[5] = static_cast<char>(h.size() & 0xFF);
  h[6] = static_cast<char>(h.size() >> 8);
  SetCrc(h, static_cast<uint16_t>(Crc16(h, nameEnd) ^ (goodCrc ? 0 : 0x5A5A)));
  return h + data;
}

std::string Archive(const std::string& blocks) {
  std::string a("Rar!\x1a\x07\x00", 7);
  std::string main(2, '\0');
  main += '\x73';
  Le16(main, 0);
  Le16(main, 13);
  main.append(6, '\0');
  SetCrc(main, Crc16(main, main.size()));
  return a + main + blocks;
}

std::string OldSubblock() {
  std::string b(2, '\x77');  // the CRC of these old blocks covers their data too; it is not checked
  b += '\x77';
  Le16(b, 0x8000);
  Le16(b, 11);
  Le32(b, 4);
  return b + "DATA";
}

Listing ListBytes(const test_support::TempDir& dir, const std::string& bytes) {
  std::string path = dir / "old.rar";
  std::ofstream(path, std::ios::binary) << bytes;
  return ListWithModule(path);
}

TEST(OldBlocks, FileCommentOutsideTheCrcIsAccepted) {
  test_support::TempDir dir;
  Listing listing = ListBytes(dir, Archive(FileBlock("a.txt", "hello", "a comment", true) + OldSubblock() +
                                           FileBlock("DIR\\b.txt", "bye", "", true)));
  ASSERT_EQ(listing.openResult, 0u);
  EXPECT_EQ(listing.endResult, RAR_END_OF_ARCHIVE);
  ASSERT_EQ(listing.entries.size(), 2u);
  EXPECT_EQ(listing.entries[0].name, "a.txt");
  EXPECT_EQ(listing.entries[0].unpacked, 5u);
  EXPECT_EQ(listing.entries[1].name, "DIR/b.txt");
}

TEST(OldBlocks, WrongCrcIsStillDamage) {
  test_support::TempDir dir;
  Listing listing = ListBytes(dir, Archive(FileBlock("a.txt", "hello", "", true) +
                                           FileBlock("b.txt", "bye", "a comment", false)));
  ASSERT_EQ(listing.openResult, 0u);
  EXPECT_EQ(listing.endResult, RAR_BAD_ARCHIVE);
  ASSERT_EQ(listing.entries.size(), 1u);
}

}  // namespace
}  // namespace unrar_test
