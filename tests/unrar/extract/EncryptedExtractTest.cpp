// Extracting encrypted entries through the entry points: writer-made archives
// in both formats (data only or headers too, one volume or several) against
// right, wrong and refused passwords and no callback; and the real encrypted
// archives whose makers published their passwords.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "EntryPoints.h"
#include "Fixtures.h"
#include "ModuleRun.h"
#include "RarWriter.h"
#include "ScratchDir.h"

namespace unrar::test {
namespace {

using rarwriter::ArchiveOptions;
using rarwriter::Entry;
using rarwriter::Format;

// Builds or finds an encrypted archive, extracts it through the C entry points, and compares the
// result codes, the password questions and the files on disk with what the format should allow.
// ExtractWith makes the calls in their fixed order (open, set callback, read header, process,
// close) and returns the outcome as an Extraction. An Answers object plays the user: it hands out
// its passwords in order and records each question. The parameterised tests run tables of cases
// through this path, while the single tests cover an open without deferral, an old cipher, a
// patched header and mixed passwords.
constexpr const char* kPassword = "pässwörd 12";

// A scripted password source: the n-th question gets the n-th password, and a question past the
// end of the list is refused. An empty list therefore refuses at once. The handle keeps a raw
// pointer to this object, so it must outlive the extraction.
struct Answers {
  std::vector<std::string> passwords;
  std::vector<unsigned> attempts;

  static int RAR_CALL Callback(unsigned message, void* param, void* user) {
    // Other messages, such as progress reports, are answered 1 so that the extraction goes on.
    if (message != RAR_MSG_NEED_PASSWORD) return 1;
    auto* self = static_cast<Answers*>(user);
    auto* request = static_cast<RARPasswordRequest*>(param);
    // Recorded before the list is checked, so a refused question counts too: with no passwords,
    // one question leaves one attempt.
    self->attempts.push_back(request->Attempt);
    if (self->attempts.size() > self->passwords.size()) return 0;
    const std::string& answer = self->passwords[self->attempts.size() - 1];
    // The extra byte copies the terminating zero, which marks where the password ends in the
    // buffer.
    std::memcpy(request->Buffer, answer.c_str(), answer.size() + 1);
    return 1;
  }
};

// If the open fails, entries stays empty and end stays 0, so openResult has to be checked first.
// Otherwise end holds the last RARReadHeaderEx result, either the end of the archive or the reason
// a header could not be read.
struct Extraction {
  int openResult = 0;
  std::vector<std::pair<std::string, int>> entries;  // name, RARProcessFile result
  int end = 0;
};

// As the program does with a password source: deferred open, callback, then
// every entry extracted (going on past failures to see each outcome).
Extraction ExtractWith(const std::string& path, const std::string& dest, Answers* answers, bool defer = true) {
  Extraction run;
  RAROpenArchiveDataEx open{};
  open.ArcName = path.c_str();
  // The callback can only be set on an open handle, so an archive with encrypted headers has
  // nobody to ask during the open. Deferring moves the question to the first header read.
  open.OpenMode = RAR_OM_EXTRACT | (defer ? RAR_OM_DEFER_PASSWORD : 0u);
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  // Taken before the handle is checked, so that a failed open still reports its code.
  run.openResult = static_cast<int>(open.OpenResult);
  if (handle == nullptr) return run;
  if (answers != nullptr) RARSetCallbackEx(handle, &Answers::Callback, answers);
  auto header = std::make_unique<RARHeaderDataEx>();
  // The cap of 1000 entries stops a reader that never reaches an end. In that case end is left at
  // RAR_SUCCESS, which the comparisons with RAR_END_OF_ARCHIVE then catch.
  while ((run.end = RARReadHeaderEx(handle, header.get())) == RAR_SUCCESS && run.entries.size() < 1000) {
    run.entries.emplace_back(header->FileName, RARProcessFile(handle, RAR_EXTRACT, dest.c_str(), nullptr));
  }
  RARCloseArchive(handle);
  return run;
}

// A linear congruential generator, so a seed gives the same bytes on every run and the data barely
// compresses. The top byte is used because the low bits of such a generator repeat after short
// periods. Seed 7 steps to 3429651764, whose top byte is 204.
std::string Noise(size_t size, uint32_t seed) {
  std::string out(size, '\0');
  for (char& c : out) {
    seed = seed * 1103515245u + 12345u;
    c = static_cast<char>(seed >> 24);
  }
  return out;
}

const std::vector<Entry>& Contents() {
  // The sizes surround the 16-byte AES block: a.txt has 45 bytes (two blocks and 13 over),
  // block.bin has 64 (exactly four) and empty.txt none. At 70000 bytes, big.bin is larger than two
  // 25000-byte volumes, so a split set has at least three.
  static const std::vector<Entry> entries = {
      Entry::Directory("d"),
      Entry::File("d/a.txt", "first file, not a whole number of AES blocks\n"),
      Entry::File("big.bin", Noise(70000, 7)),
      Entry::File("empty.txt", ""),
      Entry::File("d/block.bin", std::string(64, 'x')),
  };
  return entries;
}

// Returns the volume paths in order, and callers open the first one. A writer failure is reported
// as a test failure here, but the function still returns.
std::vector<std::string> WriteArchive(const std::string& path, Format format, bool headers, bool volumes,
                                      bool compress = false) {
  ArchiveOptions options;
  options.compress = compress;
  options.format = format;
  options.password = kPassword;
  options.encryptEveryFile = true;
  options.encryptedHeaders = headers;
  options.volumeSize = volumes ? 25000 : 0;
  rarwriter::RarWriter writer;
  bool ok = writer.Open(path, options);
  // Once a step fails, the && skips the later ones, so writer.Error() describes the first failure.
  for (const Entry& e : Contents()) ok = ok && writer.Add(e);
  ok = ok && writer.Close();
  EXPECT_TRUE(ok) << writer.Error();
  return writer.VolumePaths();
}

enum class Answer { Right, WrongThenRight, Wrong, Refused, NoCallback };

// compress comes last and has a default, so the four-value initialisers in AllCases mean
// uncompressed.
struct Case {
  Format format;
  bool headers;
  bool volumes;
  Answer answer;
  bool compress = false;  // the writer compresses RAR4 only
};

// Builds the test's name, which must be unique and made of letters and digits. A compressed RAR4
// case with plain headers, volumes and the right password becomes Rar4CompressedDataVolumesRight.
std::string CaseName(const Case& c) {
  // Indexed by the enumerator's value, so the order must match Answer.
  static const char* answers[] = {"Right", "WrongThenRight", "Wrong", "Refused", "NoCallback"};
  return std::string(c.format == Format::Rar4 ? "Rar4" : "Rar5") + (c.compress ? "Compressed" : "") +
         (c.headers ? "Headers" : "Data") + (c.volumes ? "Volumes" : "") + answers[static_cast<int>(c.answer)];
}

// Holds no state, as each case works in its own scratch folder. The plain TEST cases below share
// only the suite name and do not derive from this class.
class EncryptedExtract : public testing::TestWithParam<Case> {};

TEST_P(EncryptedExtract, OnlyTheRightPasswordWritesAndNothingIsLeftOtherwise) {
  const Case& c = GetParam();
  ScratchDir dir;
  const std::vector<std::string> volumes = WriteArchive(dir / "enc.rar", c.format, c.headers, c.volumes, c.compress);
  if (c.volumes) {
    // Makes sure the set really is split, so that big.bin has to be decrypted across volume
    // boundaries.
    ASSERT_GE(volumes.size(), 3u);
  }
  const std::string out = dir / "out";
  std::filesystem::create_directory(out);

  Answers answers;
  switch (c.answer) {
    case Answer::Right: answers.passwords = {kPassword}; break;
    case Answer::WrongThenRight: answers.passwords = {"wrong", kPassword}; break;
    // The last two are near misses, one differing in the case of its first letter and one lacking
    // the final character. They would be accepted if passwords were case-folded or cut short.
    case Answer::Wrong: answers.passwords = {"wrong", "Pässwörd 12", "pässwörd 1"}; break;
    // Refused and NoCallback both leave the list empty. Refused still registers the callback,
    // which answers 0, while NoCallback passes a null pointer to ExtractWith.
    default: break;
  }
  const Extraction run = ExtractWith(volumes.front(), out, c.answer == Answer::NoCallback ? nullptr : &answers);
  ASSERT_EQ(run.openResult, 0);

  // RAR5 check values and RAR4 encrypted headers tell a wrong password; RAR4
  // data alone cannot, so its first answer is taken and the data fails.
  const bool tells = c.format == Format::Rar5 || c.headers;
  // WrongThenRight succeeds only where a wrong password is noticed. With RAR4 data alone, "wrong"
  // is accepted, the second answer is never requested, and the case is checked as a failure below.
  const bool right = c.answer == Answer::Right || (c.answer == Answer::WrongThenRight && tells);
  if (right) {
    ASSERT_EQ(run.entries.size(), Contents().size());
    for (const auto& [name, result] : run.entries) EXPECT_EQ(result, RAR_SUCCESS) << name;
    EXPECT_EQ(run.end, RAR_END_OF_ARCHIVE);
    for (const Entry& e : Contents()) {
      if (e.type == rarwriter::EntryType::File) {
        EXPECT_EQ(ReadFile(out + "/" + e.name), e.data) << e.name;
      }
    }
    // Attempt counts from 0. A single question serves all five entries, so the accepted password
    // must be kept for the later ones.
    const std::vector<unsigned> asked = c.answer == Answer::Right ? std::vector<unsigned>{0} : std::vector<unsigned>{0, 1};
    EXPECT_EQ(answers.attempts, asked);
    return;
  }

  // No password at all gives RAR_MISSING_PASSWORD. A wrong one gives RAR_BAD_PASSWORD where the
  // format can tell, and RAR_BAD_DATA for RAR4 with plain headers.
  const int failure = c.answer == Answer::Refused || c.answer == Answer::NoCallback ? RAR_MISSING_PASSWORD
                      : tells                                                      ? RAR_BAD_PASSWORD
                                                                                   : RAR_BAD_DATA;
  // Encrypted headers hide even the names, so the first header read fails and no entry is reached.
  // With plain headers each entry is listed and fails on its own.
  if (c.headers) {
    EXPECT_TRUE(run.entries.empty());
    EXPECT_EQ(run.end, failure);
  } else {
    for (const auto& [name, result] : run.entries) {
      // The folder has no data; an empty file decrypts to nothing whatever the key.
      if (name == "d" || (name == "empty.txt" && failure == RAR_BAD_DATA)) continue;
      EXPECT_EQ(result, failure) << name;
    }
  }
  const auto left = Snapshot(out);
  for (const auto& [name, what] : left) {
    EXPECT_TRUE(name == "d" || (name == "empty.txt" && failure == RAR_BAD_DATA)) << "left behind: " << name;
  }
  EXPECT_EQ(CountTemporaries(out), 0);
  // A wrong password that is noticed uses up all three answers, and the entries after that must
  // fail without a new question. A refusal ends the asking after one question, and so does RAR4
  // data alone, which takes its first answer.
  const size_t asked = c.answer == Answer::NoCallback ? 0 : c.answer == Answer::Wrong && tells ? 3 : 1;
  EXPECT_EQ(answers.attempts.size(), asked);
}

// Gives 29 cases: 20 for both formats, both header kinds and all five answers, then 4 split sets,
// 4 compressed RAR4 archives and 1 that is both compressed and split. Split sets are only tried
// with the right password.
std::vector<Case> AllCases() {
  std::vector<Case> cases;
  for (Format format : {Format::Rar4, Format::Rar5})
    for (bool headers : {false, true})
      for (Answer answer : {Answer::Right, Answer::WrongThenRight, Answer::Wrong, Answer::Refused, Answer::NoCallback})
        cases.push_back({format, headers, false, answer});
  for (Format format : {Format::Rar4, Format::Rar5})
    for (bool headers : {false, true}) cases.push_back({format, headers, true, Answer::Right});
  for (bool headers : {false, true})
    for (Answer answer : {Answer::Right, Answer::Wrong}) cases.push_back({Format::Rar4, headers, false, answer, true});
  cases.push_back({Format::Rar4, false, true, Answer::Right, true});
  return cases;
}

INSTANTIATE_TEST_SUITE_P(Writer, EncryptedExtract, testing::ValuesIn(AllCases()),
                         [](const auto& info) { return CaseName(info.param); });

// Without the deferring open, encrypted headers fail the open as they always did.
TEST(EncryptedExtract, HeadersWithoutADeferredOpenFailTheOpen) {
  for (Format format : {Format::Rar4, Format::Rar5}) {
    ScratchDir dir;
    const auto volumes = WriteArchive(dir / "enc.rar", format, true, false);
    // A null Answers sets no callback, and the last argument turns deferral off. The destination
    // is never created because the open itself must fail.
    const Extraction run = ExtractWith(volumes.front(), dir / "out", nullptr, false);
    EXPECT_EQ(run.openResult, RAR_MISSING_PASSWORD);
  }
}

// RAR 2.0's cipher, over its LZ data, solid and across volumes: the right
// password extracts every entry, a wrong one fails each on its checksum and
// leaves nothing.
TEST(EncryptedExtract, Rar20CipherTakesTheRightPasswordOnly) {
  ScratchDir dir;
  ArchiveOptions options;
  options.format = Format::Rar4;
  options.compress = true;
  options.rar4Method = 20;
  options.solid = true;
  options.volumeSize = 4096;
  // With the old naming the first volume keeps the plain .rar name, so the set can be opened
  // through the path it was written to.
  options.naming = rarwriter::VolumeNaming::Old;
  options.password = kPassword;
  options.encryptEveryFile = true;
  std::string text;
  for (int i = 0; i < 400; ++i) text += "line " + std::to_string(i * 7919 % 1000) + " of the old cipher\n";
  // b.txt repeats a.txt and adds one byte, so in a solid archive its matches can reach back into
  // the previous file's data.
  const std::vector<Entry> entries = {Entry::File("a.txt", text), Entry::File("b.txt", text + "b"),
                                      Entry::File("c.txt", "short")};
  ASSERT_TRUE(rarwriter::WriteArchive(dir / "old.rar", options, entries));

  Answers right{{kPassword}, {}};
  const Extraction good = ExtractWith(dir / "old.rar", dir / "good", &right);
  ASSERT_EQ(good.entries.size(), entries.size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(good.entries[i].second, RAR_SUCCESS) << entries[i].name;
    std::ifstream in(dir / ("good/" + entries[i].name), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), entries[i].data) << entries[i].name;
  }

  Answers wrong{{"not it"}, {}};
  // A separate destination, so that files from the good run cannot be mistaken for leftovers of
  // this one.
  const Extraction bad = ExtractWith(dir / "old.rar", dir / "bad", &wrong);
  ASSERT_EQ(bad.entries.size(), entries.size());
  for (const auto& [name, result] : bad.entries) {
    EXPECT_EQ(result, RAR_BAD_DATA) << name;
    EXPECT_FALSE(std::filesystem::exists(dir / ("bad/" + name))) << name;
  }
}

// An encrypted entry of a version with no known cipher is refused before a
// password is asked.
TEST(EncryptedExtract, AnOldVersionWithoutACipherIsNotSupported) {
  ScratchDir dir;
  const std::string path = dir / "old.rar";
  ArchiveOptions options;
  options.format = Format::Rar4;
  options.password = kPassword;
  options.encryptEveryFile = true;
  ASSERT_TRUE(rarwriter::WriteArchive(path, options, {Entry::File("old.txt", "sealed the old way")}));
  // Opened for reading and writing without truncation, so the archive can be patched in place.
  // Reading through stream buffer iterators leaves the stream's end flag unset, so the later seek
  // and write still work.
  std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  // The entry's header follows the 7-byte marker and the 13-byte main header.
  constexpr size_t kHeader = 20;
  // Confirms that the offset lands on a file header before any byte is changed.
  ASSERT_EQ(static_cast<uint8_t>(bytes[kHeader + 2]), 0x74u);
  // The header's size is stored low byte first: bytes 0x34 0x12 would mean 0x1234.
  const size_t size = static_cast<uint8_t>(bytes[kHeader + 5]) | static_cast<uint8_t>(bytes[kHeader + 6]) << 8;
  bytes[kHeader + 24] = 17;  // version needed: none that had a cipher of its own
  // Computed after the version byte is changed, over the header without its own two checksum
  // bytes. With a stale checksum the header would count as damaged, and the version would not be
  // what decides the result.
  const auto crc = crc32(0, reinterpret_cast<const Bytef*>(bytes.data() + kHeader + 2), static_cast<uInt>(size - 2));
  // The header keeps only the low 16 bits of the CRC32, low byte first: 0x12345678 would be stored
  // as 0x78 0x56.
  bytes[kHeader] = static_cast<char>(crc);
  bytes[kHeader + 1] = static_cast<char>(crc >> 8);
  file.seekp(0);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  file.close();

  Answers answers{{kPassword}, {}};
  const Extraction run = ExtractWith(path, dir / "out", &answers);
  ASSERT_EQ(run.entries.size(), 1u);
  EXPECT_EQ(run.entries[0].second, RAR_NOT_SUPPORTED);
  EXPECT_TRUE(answers.attempts.empty());
  EXPECT_FALSE(std::filesystem::exists(dir / "out/old.txt"));
}

// Members encrypted with different passwords: each check value mismatch asks
// again, and a confirmed answer starts the count of wrong ones afresh.
TEST(EncryptedExtract, MembersWithDifferentPasswordsAskForEach) {
  const std::string path = test_support::MoreFixturePath("target_strelka__test_mixed.rar");
  TAMBLO_REQUIRE_FIXTURE(path);
  // Unlike Answers, this source never refuses; it alternates between two passwords by attempt
  // number. For the member that neither one opens, the module itself has to stop asking.
  struct Candidates {
    std::vector<std::string> names;
    static int RAR_CALL Callback(unsigned message, void* param, void* user) {
      if (message != RAR_MSG_NEED_PASSWORD) return 1;
      auto* request = static_cast<RARPasswordRequest*>(param);
      // A missing entry name is stored as an empty string, which the last loop of the test
      // rejects.
      static_cast<Candidates*>(user)->names.push_back(request->EntryName ? request->EntryName : "");
      const char* answer = request->Attempt % 2 == 0 ? "password" : "infected";
      std::memcpy(request->Buffer, answer, std::strlen(answer) + 1);
      return 1;
    }
  } candidates;
  ScratchDir dir;
  RAROpenArchiveDataEx open{};
  open.ArcName = path.c_str();
  open.OpenMode = RAR_OM_EXTRACT | RAR_OM_DEFER_PASSWORD;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  ASSERT_NE(handle, nullptr);
  RARSetCallbackEx(handle, &Candidates::Callback, &candidates);
  RARHeaderDataEx header{};
  int files = 0;
  while (RARReadHeaderEx(handle, &header) == RAR_SUCCESS) {
    // This member's password is neither of the two published.
    const bool unknown = std::string(header.FileName) == "hidden/lorem-readonly.txt";
    const int result = RARProcessFile(handle, RAR_EXTRACT, dir.Path().c_str(), nullptr);
    EXPECT_EQ(result, unknown ? RAR_BAD_PASSWORD : RAR_SUCCESS) << header.FileName;
    // Adds 1 for each entry that succeeded and is not a folder.
    files += result == RAR_SUCCESS && (header.Flags & RAR_ENTRY_DIRECTORY) == 0;
  }
  RARCloseArchive(handle);
  EXPECT_EQ(files, 3);
  EXPECT_GE(candidates.names.size(), 2u);  // asked again for another member
  for (const std::string& name : candidates.names) EXPECT_FALSE(name.empty());
}

struct RealArchive {
  const char* file;
  const char* password;
  size_t files;  // regular files written
};

class RealEncryptedExtract : public testing::TestWithParam<RealArchive> {};

// The module checks every entry's CRC32/BLAKE2sp (or their MACs) itself, so
// success is byte-exactness.
TEST_P(RealEncryptedExtract, EveryEntryExtractsWithThePublishedPassword) {
  const RealArchive& a = GetParam();
  // Looked for in the hand-collected folder last, so a skip names the folder a lone clone lacks.
  std::string path = test_support::FixturePath(a.file);
  if (!test_support::MissingFixture(path).empty()) path = test_support::MoreFixturePath(a.file);
  TAMBLO_REQUIRE_FIXTURE(path);
  ScratchDir dir;
  // Only one password is listed, so a second question would be refused as well as break the limit
  // on attempts below.
  Answers answers{{a.password}, {}};
  const Extraction run = ExtractWith(path, dir.Path(), &answers);
  ASSERT_EQ(run.openResult, 0);
  EXPECT_EQ(run.end, RAR_END_OF_ARCHIVE);
  for (const auto& [name, result] : run.entries) EXPECT_EQ(result, RAR_SUCCESS) << name;
  size_t files = 0;
  // Counts the names whose description starts with "file", leaving out folders and links.
  for (const auto& [name, what] : Snapshot(dir.Path(), false)) files += what.rfind("file", 0) == 0;
  EXPECT_EQ(files, a.files);
  EXPECT_LE(answers.attempts.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, RealEncryptedExtract,
    testing::Values(RealArchive{"test_read_format_rar_encryption_data.rar", "12345678", 2},
                    RealArchive{"test_read_format_rar_encryption_header.rar", "12345678", 2},
                    RealArchive{"doom-fish_rar-stream__rar4-encrypted.rar", "testpass", 1},
                    RealArchive{"doom-fish_rar-stream__rar4-encrypted-stored.rar", "testpass", 1},
                    RealArchive{"doom-fish_rar-stream__rar5-encrypted-stored.rar", "testpass", 1},
                    RealArchive{"doom-fish_rar-stream__rar5-encrypted-v5.rar", "testpass", 1},
                    RealArchive{"doom-fish_rar-stream__rar5-encrypted-headers.rar", "testpass", 1},
                    RealArchive{"leafo_dmc_unrar__encrypted-data.rar", "passwd", 1},
                    RealArchive{"leafo_dmc_unrar__encrypted-hdr.rar", "passwd", 1},
                    RealArchive{"mxmlnkn_ratarmount__encrypted-nested-tar-rar4.rar", "foo", 2},
                    RealArchive{"nzbget_nzbget__testfile3encdata.part01.rar", "123", 1},
                    RealArchive{"nzbget_nzbget__testfile3encnam.part01.rar", "123", 1},
                    RealArchive{"nzbget_nzbget__testfile5encdata.part01.rar", "123", 1},
                    RealArchive{"nzbget_nzbget__testfile5encnam.part01.rar", "123", 1},
                    RealArchive{"frosthoar_hoarder__v4_encrypted.rar", "secret", 45},
                    RealArchive{"frosthoar_hoarder__v4_split_headers_encrypted.rar", "password", 45},
                    RealArchive{"frosthoar_hoarder__v5_headers_encrypted.rar", "dragon", 45},
                    RealArchive{"frosthoar_hoarder__v5_split_headers_encrypted.part01.rar", "ninja", 45}),
    [](const auto& info) {
      std::string name = info.param.file;
      // Cuts at the first dot, which also drops a volume suffix, then replaces what a test name
      // may not contain: a-b.part01.rar becomes a_b. Two fixtures with the same stem would clash.
      name = name.substr(0, name.find('.'));
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
}  // namespace unrar::test
