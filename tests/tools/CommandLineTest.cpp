// tamblo-rarwriter as shell tests and benchmarks use it: archives made from
// ITEMs extract with bsdtar to the same files; bad command lines exit 2.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "HeaderWalk.h"
#include "TempDir.h"

namespace rarwriter_test {
namespace {

// Makes one shell word of s. Inside single quotes just the quote itself is special, so it closes
// the string, adds an escaped quote and reopens: it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
  std::string out = "'";
  for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

struct Outcome {
  int status = -1;
  std::string output;
};

// Runs a command line through the shell and collects stdout and stderr in one string. Status is
// the exit code, or -1 if the pipe could not be opened or the command did not exit normally, for
// example on a signal. The UTF-8 locale lets listings show names beyond ASCII as they are.
Outcome Shell(const std::string& command) {
  Outcome run;
  FILE* pipe = popen(("LC_ALL=C.UTF-8 " + command + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) run.output.append(buf, n);
  const int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

// Each argument is quoted, so spaces, backslashes and an empty string reach the program unchanged;
// the program path itself goes in unquoted.
Outcome Writer(const std::vector<std::string>& args) {
  std::string command = TAMBLO_RARWRITER;
  for (const auto& a : args) command += " " + Quote(a);
  return Shell(command);
}

class CommandLine : public testing::TestWithParam<const char*> {};

TEST_P(CommandLine, SpecsExtractWithBsdtarToTheSameFiles) {
  test_support::TempDir dir;
  {
    // The stream is a temporary, closed at the end of this statement, so the bytes are on disk
    // before the writer reads them. The explicit length 9 keeps the leading NUL, which would
    // otherwise end the literal.
    std::ofstream(dir / "src.bin", std::ios::binary) << std::string("\0\1\2binary", 9);
  }
  const std::string archive = dir / "t.rar";
  // The doubled backslashes leave the escapes as plain text for the writer; the file+x entry must
  // decode them, as the extracted name and the newline show below.
  const Outcome made = Writer({GetParam(), archive, "dir:d", "file:d/a.txt=hello", "file+x:d/caf\\xc3\\xa9.txt=line\\n",
                           "file:empty", "file:b.bin=@" + (dir / "src.bin"), "symlink:l=d/a.txt",
                           "file+mode=0600:private=p"});
  ASSERT_EQ(made.status, 0) << made.output;

  const Outcome list = Shell(std::string(TAMBLO_BSDTAR) + " -tvf " + Quote(archive));
  ASSERT_EQ(list.status, 0) << list.output;
  EXPECT_NE(list.output.find("l -> d/a.txt"), std::string::npos) << list.output;

  std::filesystem::create_directory(dir / "out");
  const Outcome extract = Shell(std::string(TAMBLO_BSDTAR) + " -xf " + Quote(archive) + " -C " + Quote(dir / "out"));
  ASSERT_EQ(extract.status, 0) << extract.output;
  EXPECT_EQ(ReadFile(dir / "out/d/a.txt"), "hello");
  EXPECT_EQ(ReadFile(dir / "out/d/caf\xc3\xa9.txt"), "line\n");
  EXPECT_TRUE(std::filesystem::is_regular_file(dir / "out/empty"));
  EXPECT_EQ(ReadFile(dir / "out/empty"), "");
  EXPECT_EQ(ReadFile(dir / "out/b.bin"), std::string("\0\1\2binary", 9));
  EXPECT_EQ(std::filesystem::read_symlink(dir / "out/l"), "d/a.txt");
  struct stat st {};
  ASSERT_EQ(stat((dir / "out/private").c_str(), &st), 0);
  // The mask drops the file type bits and keeps the permissions with setuid, setgid and sticky.
  EXPECT_EQ(st.st_mode & 07777, 0600u);
}

TEST_P(CommandLine, GeneratorAndSparseEntriesListWithBsdtar) {
  test_support::TempDir dir;
  const std::string archive = dir / "g.rar";
  ASSERT_EQ(Writer({GetParam(), "--generate", "1000", "--folders", "10", "--file-size", "5", archive,
                    "big:huge=5G"}).status, 0);
  const Outcome list = Shell(std::string(TAMBLO_BSDTAR) + " -tvf " + Quote(archive));
  ASSERT_EQ(list.status, 0) << list.output.substr(0, 500);
  size_t lines = 0;
  for (char c : list.output) lines += c == '\n';
  // One line for the big entry, ten for the folders and a thousand for the files.
  EXPECT_EQ(lines, 1u + 10 + 1000);
  // 5G counts in powers of 1024: 5 * 1024^3 = 5368709120.
  EXPECT_NE(list.output.find("5368709120"), std::string::npos);
  EXPECT_NE(list.output.find("dossier-\xc3\xa9-07/fichier-\xc3\xbc-00997.txt"), std::string::npos);
}

// Skipping two characters drops the dashes, which are not allowed in a test name: --rar4 gives
// rar4.
INSTANTIATE_TEST_SUITE_P(Writer, CommandLine, testing::Values("--rar4", "--rar5"),
                         [](const auto& info) { return std::string(info.param + 2); });

TEST(CommandLine, PrintsTheVolumesItWrote) {
  test_support::TempDir dir;
  // Stored, 1000 bytes do not fit in three volumes of 300, so v.rar and v.r00 must be followed by
  // at least v.r01.
  const Outcome run = Writer({"--volume-size", "300", "--old-naming", "--print-volumes", dir / "v.rar",
                          "file:a=" + std::string(1000, 'a')});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.substr(0, run.output.find('\n')), dir / "v.rar");
  EXPECT_NE(run.output.find(dir / "v.r00\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(dir / "v.r01"));
}

TEST(CommandLine, BadCommandLinesExitTwoWithAReason) {
  test_support::TempDir dir;
  const std::vector<std::vector<std::string>> bad{
      {},                                   // no output
      {dir / "a.rar", "nonsense"},           // no kind
      {dir / "a.rar", "tape:x=1"},           // unknown kind
      {dir / "a.rar", "file+wat:x=1"},       // unknown modifier
      {dir / "a.rar", "big:x=lots"},         // bad size
      {dir / "a.rar", "raw:abc"},            // odd hex
      {"--volume-size", "ten", dir / "a.rar"},
      {"--frobnicate", dir / "a.rar"},
  };
  for (const auto& args : bad) {
    const Outcome run = Writer(args);
    EXPECT_EQ(run.status, 2) << run.output;
    // The reason may come on stderr; Shell merges both streams, so it is found here either way.
    EXPECT_NE(run.output.find("tamblo-rarwriter: "), std::string::npos);
  }
  EXPECT_EQ(Writer({"--help"}).status, 0);
  // A write error (RAR4 has no hard links) is status 1.
  EXPECT_EQ(Writer({"--rar4", dir / "a.rar", "hardlink:h=t"}).status, 1);
}

}  // namespace
}  // namespace rarwriter_test
