// Archives with encrypted headers through the entry points: the password
// asked through the callback, asked again while known to be wrong, refused,
// or never asked for; writer-made archives in both formats and real ones
// with their published passwords.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "EntryPoints.h"
#include "Fixtures.h"
#include "RarWriter.h"
#include "TempDir.h"

namespace unrar_test {
namespace {

using rarwriter::ArchiveOptions;
using rarwriter::Entry;
using rarwriter::Format;

// Answers the module's password questions from a list; refuses past its end.
struct Answers {
  std::vector<std::string> passwords;
  std::vector<unsigned> attempts;  // as asked
  std::vector<std::string> entries;  // EntryName as asked, "" for headers

  static int RAR_CALL Callback(unsigned message, void* param, void* user) {
    if (message != RAR_MSG_NEED_PASSWORD) return 1;
    auto* self = static_cast<Answers*>(user);
    auto* request = static_cast<RARPasswordRequest*>(param);
    self->attempts.push_back(request->Attempt);
    self->entries.push_back(request->EntryName ? request->EntryName : "");
    const size_t index = self->attempts.size() - 1;
    if (index >= self->passwords.size()) return 0;
    const std::string& answer = self->passwords[index];
    if (answer.size() + 1 > request->BufSize) return 0;
    std::memcpy(request->Buffer, answer.c_str(), answer.size() + 1);
    return 1;
  }
};

struct Walk {
  unsigned openResult = 0;
  unsigned flags = 0;
  std::vector<std::string> names;
  int end = 0;  // the result that ended the walk
};

// Lists as the archive wrapper does with a password source: a deferred open,
// then headers until one fails. Without answers no callback is registered.
Walk ListWith(const std::string& path, Answers* answers) {
  Walk walk;
  RAROpenArchiveDataEx open{};
  open.ArcName = path.c_str();
  open.OpenMode = RAR_OM_LIST | RAR_OM_DEFER_PASSWORD;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  walk.openResult = open.OpenResult;
  walk.flags = open.Flags;
  if (handle == nullptr) return walk;
  if (answers != nullptr) {
    EXPECT_EQ(RARSetCallbackEx(handle, &Answers::Callback, answers), RAR_SUCCESS);
  }
  auto header = std::make_unique<RARHeaderDataEx>();
  while ((walk.end = RARReadHeaderEx(handle, header.get())) == RAR_SUCCESS && walk.names.size() < 100000) {
    walk.names.push_back(header->FileName);
    RARProcessFile(handle, RAR_SKIP, nullptr, nullptr);
  }
  RARCloseArchive(handle);
  return walk;
}

std::vector<std::string> WriteSealed(const std::string& path, Format format, uint64_t volumeSize = 0) {
  ArchiveOptions options;
  options.format = format;
  options.password = "correct horse";
  options.encryptEveryFile = true;
  options.encryptedHeaders = true;
  options.volumeSize = volumeSize;
  rarwriter::RarWriter writer;
  bool ok = writer.Open(path, options);
  ok = ok && writer.Add(Entry::Directory("dir"));
  for (int i = 0; ok && i < 12; ++i) {
    ok = writer.Add(Entry::File("dir/file" + std::to_string(i) + ".txt", std::string(300 + i * 37, char('a' + i))));
  }
  ok = ok && writer.Close();
  EXPECT_TRUE(ok) << writer.Error();
  return writer.VolumePaths();
}

struct HeaderCase {
  const char* name;
  std::vector<std::string> answers;  // empty with callback false: none registered
  bool callback;
  int firstRead;                     // result of the first header read
  std::vector<unsigned> attempts;    // as the module asked
};

class EncryptedHeaders : public testing::TestWithParam<std::tuple<Format, HeaderCase>> {};

TEST_P(EncryptedHeaders, ListOnlyWithTheRightPassword) {
  const auto& [format, c] = GetParam();
  test_support::TempDir dir;
  const std::vector<std::string> volumes = WriteSealed(dir / "sealed.rar", format);
  Answers answers{c.answers, {}, {}};
  const Walk walk = ListWith(volumes.front(), c.callback ? &answers : nullptr);
  ASSERT_EQ(walk.openResult, 0u);
  EXPECT_TRUE(walk.flags & RAR_ARCHIVE_ENC_HEADERS);
  EXPECT_EQ(answers.attempts, c.attempts);
  for (const std::string& entry : answers.entries) EXPECT_EQ(entry, "");  // asked for headers
  if (c.firstRead == RAR_SUCCESS) {
    ASSERT_EQ(walk.names.size(), 13u);
    EXPECT_EQ(walk.names[0], "dir");
    EXPECT_EQ(walk.names[12], "dir/file11.txt");
    EXPECT_EQ(walk.end, RAR_END_OF_ARCHIVE);
  } else {
    EXPECT_TRUE(walk.names.empty());
    EXPECT_EQ(walk.end, c.firstRead);
  }
}

const HeaderCase kHeaderCases[] = {
    {"Right", {"correct horse"}, true, RAR_SUCCESS, {0}},
    {"WrongThenRight", {"wrong", "Correct horse", "correct horse"}, true, RAR_SUCCESS, {0, 1, 2}},
    {"WrongThrice", {"a", "b", "c", "correct horse"}, true, RAR_BAD_PASSWORD, {0, 1, 2}},
    {"Refused", {}, true, RAR_MISSING_PASSWORD, {0}},
    {"NoCallback", {}, false, RAR_MISSING_PASSWORD, {}},
};

INSTANTIATE_TEST_SUITE_P(Writer, EncryptedHeaders,
                         testing::Combine(testing::Values(Format::Rar4, Format::Rar5), testing::ValuesIn(kHeaderCases)),
                         [](const auto& info) {
                           return std::string(std::get<0>(info.param) == Format::Rar4 ? "Rar4" : "Rar5") +
                                  std::get<1>(info.param).name;
                         });

// Every volume of a set has its own encrypted headers; one answer opens all.
TEST(EncryptedHeaderVolumes, OnePasswordWalksTheWholeSet) {
  for (Format format : {Format::Rar4, Format::Rar5}) {
    test_support::TempDir dir;
    const std::vector<std::string> volumes = WriteSealed(dir / "set.rar", format, 1500);
    ASSERT_GE(volumes.size(), 3u);
    Answers answers{{"correct horse"}, {}, {}};
    const Walk walk = ListWith(volumes.front(), &answers);
    EXPECT_EQ(walk.names.size(), 13u);
    EXPECT_EQ(walk.end, RAR_END_OF_ARCHIVE);
    EXPECT_EQ(answers.attempts.size(), 1u);
  }
}

// The archive encryption header right after the signature: CRC, size 33,
// type 4, flags 0, version, flags 1 (check value), n, salt, check value.
constexpr size_t kCryptVersion = 15, kCryptRounds = 17, kCryptCheck = 34;

void PatchCryptHeader(const std::string& path, size_t offset, uint8_t value) {
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  ASSERT_EQ(static_cast<uint8_t>(bytes[12]), 33u);
  bytes[offset] = static_cast<char>(value);
  const uint32_t crc = static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + 12), 34));
  for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<char>(crc >> (8 * i));
  file.seekp(0);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// What the module will not try (an unknown version, a work factor above
// 2^24) fails the open; a damaged check value only stops telling wrong
// passwords early: the main header's CRC still decides.
TEST(Rar5CryptHeader, UnknownOrDamagedRecordsEndSafely) {
  struct Patch {
    size_t offset;
    uint8_t value;
    int right;  // first read with the right password
    int wrong;  // and with three wrong ones
  } patches[] = {
      {kCryptVersion, 1, -RAR_NOT_SUPPORTED, -RAR_NOT_SUPPORTED},
      {kCryptRounds, 25, -RAR_NOT_SUPPORTED, -RAR_NOT_SUPPORTED},
      {kCryptCheck, 0x5A, RAR_SUCCESS, RAR_BAD_PASSWORD},
  };
  for (const Patch& patch : patches) {
    test_support::TempDir dir;
    const std::string path = WriteSealed(dir / "p.rar", Format::Rar5).front();
    PatchCryptHeader(path, patch.offset, patch.value);
    for (bool right : {true, false}) {
      Answers answers{right ? std::vector<std::string>{"correct horse"} : std::vector<std::string>{"a", "b", "c"}, {}, {}};
      const Walk walk = ListWith(path, &answers);
      const int expected = right ? patch.right : patch.wrong;
      if (expected < 0) {
        EXPECT_EQ(walk.openResult, static_cast<unsigned>(-expected)) << patch.offset;
        continue;
      }
      EXPECT_EQ(walk.names.empty() ? walk.end : RAR_SUCCESS, expected) << patch.offset << " " << right;
      if (right) {
        EXPECT_EQ(walk.names.size(), 13u);
      }
    }
  }
}

struct RealArchive {
  const char* file;
  bool more;  // in rar-more rather than rar
  const char* password;
  size_t entries;
  const char* first;
};

class RealEncryptedHeaders : public testing::TestWithParam<RealArchive> {};

TEST_P(RealEncryptedHeaders, ListWithThePublishedPasswordAndNotWithAnother) {
  const RealArchive& a = GetParam();
  const std::string path = a.more ? test_support::MoreFixturePath(a.file) : test_support::FixturePath(a.file);
  TAMBLO_REQUIRE_FIXTURE(path);
  Answers right{{a.password}, {}, {}};
  const Walk walk = ListWith(path, &right);
  ASSERT_EQ(walk.names.size(), a.entries);
  EXPECT_EQ(walk.names.front(), a.first);
  EXPECT_EQ(walk.end, RAR_END_OF_ARCHIVE);

  Answers wrong{{"not it", "nor this", "nope"}, {}, {}};
  const Walk refused = ListWith(path, &wrong);
  EXPECT_EQ(refused.end, RAR_BAD_PASSWORD);
  EXPECT_TRUE(refused.names.empty());
}

const char kFrostFirst[] = "files/(2XVR83rF)environmental[EwI!EhWI]/(JlDa p9I)worker[DQ UvjJa]/friend.dat";

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RealEncryptedHeaders,
    testing::Values(RealArchive{"test_read_format_rar_encryption_header.rar", false, "12345678", 2, "foo.txt"},
                    RealArchive{"test_read_format_rar4_encrypted_filenames.rar", false, "password", 4, "a.txt"},
                    RealArchive{"test_read_format_rar5_encrypted_filenames.rar", false, "password", 4, "a.txt"},
                    RealArchive{"leafo_dmc_unrar__encrypted-hdr.rar", true, "passwd", 1, "secret.txt"},
                    RealArchive{"doom-fish_rar-stream__rar5-encrypted-headers.rar", true, "testpass", 1, "testfile.txt"},
                    RealArchive{"mxmlnkn_ratarmount__encrypted-headers-nested-tar.rar", true, "foo", 4,
                                "foo/fighter/ufo"},
                    RealArchive{"nzbget_nzbget__testfile3encnam.part01.rar", true, "123", 1, "testfile3encnam.dat"},
                    RealArchive{"nzbget_nzbget__testfile5encnam.part01.rar", true, "123", 1, "testfile5encnam.dat"},
                    RealArchive{"frosthoar_hoarder__v4_split_headers_encrypted.rar", true, "password", 100, kFrostFirst},
                    RealArchive{"frosthoar_hoarder__v5_split_headers_encrypted.part01.rar", true, "ninja", 101,
                                kFrostFirst}),
    [](const auto& info) {
      std::string name = info.param.file;
      name = name.substr(0, name.find('.'));
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
}  // namespace unrar_test
