// tamblo-probe: the archive wrapper from the command line, for developers
// and benchmarks. It drives the real wrapper and the real module (the
// "unrar.dll" beside it) exactly as the program does.
//
//   tamblo-probe list ARCHIVE            one line per entry: unpacked<TAB>packed<TAB>name
//   tamblo-probe extract ARCHIVE FOLDER  extracts every entry into FOLDER
//
// Either takes --password-file FILE before ARCHIVE ("-" reads standard
// input): its first line is the password, given when the module asks. It is
// read once, offered once (a wrong one is not retried) and wiped at exit.
//
// Exit status 0 on success; otherwise the wrapper's error text on stderr,
// and for data the module refused, a line "reason: ..." naming the check.
//
// TAMBLO_EXTRACT_AHEAD=N in the environment, for benchmarks and tests, sets
// the module's threads ahead of extraction (0: none; unset: the module's choice).
#include <string.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CRarArchive.h"
#include "Utf8Arguments.h"
#include "Wipe.h"

namespace {

class FilePassword final : public PasswordSource {
public:
  ~FilePassword() override { platform::Wipe(password_.data(), password_.size()); }

  // False when the file cannot be read.
  bool Load(const char* path) {
    std::FILE* file = std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
    if (file == nullptr) return false;
    char chunk[256];
    size_t got = 0;
    while ((got = std::fread(chunk, 1, sizeof chunk, file)) > 0) password_.append(chunk, got);
    platform::Wipe(chunk, sizeof chunk);
    const bool ok = !std::ferror(file);
    if (file != stdin) std::fclose(file);
    const size_t end = password_.find_first_of("\r\n");
    if (end != std::string::npos) {
      platform::Wipe(password_.data() + end, password_.size() - end);
      password_.resize(end);
    }
    return ok;
  }

  bool GetPassword(const CString&, unsigned attempt, std::string& password) override {
    if (attempt > 0) return false;
    password = password_;
    return true;
  }

private:
  std::string password_;
};

int Fail(const CRarArchive& archive, const char* fallback) {
  const char* text = archive.GetError().IsEmpty() ? fallback : static_cast<const char*>(archive.GetError());
  std::fprintf(stderr, "%s\n", text);
  return 1;
}

// printf parses its format again for every number, two a row: plain
// digits keep the printing of a million rows below the listing itself.
void AppendDecimal(std::string& out, int64_t value) {
  char digits[24];
  char* end = digits + sizeof digits;
  char* at = end;
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    *--at = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--at = '-';
  out.append(at, end);
}

int List(const char* path, PasswordSource* source) {
  CRarArchive archive;
  archive.SetPasswordSource(source);
  if (!archive.Open(path)) return Fail(archive, "Open Error: the module lacks an entry point");
  // One buffered write per entry; the listing of a million entries should
  // cost what the module costs, not what stdio's locking costs.
  std::string out;
  out.reserve(1 << 16);
  for (int i = 0; i < archive.GetCount(); ++i) {
    const RarEntryView entry = archive.GetEntryView(i);
    AppendDecimal(out, entry.unpackedSize);
    out += '\t';
    AppendDecimal(out, entry.packedSize);
    out += '\t';
    out += entry.name;
    out += '\n';
    if (out.size() >= (1 << 16) - 2048) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int Extract(const char* path, const char* folder, PasswordSource* source) {
  CRarArchive archive;
  archive.SetPasswordSource(source);
  archive.KeepFailureReasons(true);
  if (const char* asked = std::getenv("TAMBLO_EXTRACT_AHEAD"); asked != nullptr && *asked != '\0') {
    const unsigned threads = static_cast<unsigned>(std::strtoul(asked, nullptr, 10));
    archive.SetAheadThreads(threads == 0 ? RAR_AHEAD_OFF : threads);
  }
  if (!archive.Open(path)) return Fail(archive, "Open Error: the module lacks an entry point");
  archive.SetDestFolder(folder);
  if (!archive.Extract()) {
    Fail(archive, "Extract Error: the module lacks an entry point");
    // Which check fired, where the module says: for whoever debugs the archive.
    if (!archive.GetFailureReason().empty()) std::fprintf(stderr, "reason: %s\n", archive.GetFailureReason().c_str());
    return 1;
  }
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: tamblo-probe list [--password-file FILE] ARCHIVE\n"
               "       tamblo-probe extract [--password-file FILE] ARCHIVE FOLDER\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
  std::vector<const char*> args;
  for (const std::string& a : arguments) args.push_back(a.c_str());
  FilePassword filePassword;
  PasswordSource* source = nullptr;
  if (args.size() >= 3 && std::strcmp(args[1], "--password-file") == 0) {
    if (!filePassword.Load(args[2])) {
      std::fprintf(stderr, "tamblo-probe: cannot read the password file\n");
      return 2;
    }
    source = &filePassword;
    args.erase(args.begin() + 1, args.begin() + 3);
  }
  if (args.size() == 2 && std::strcmp(args[0], "list") == 0) return List(args[1], source);
  if (args.size() == 3 && std::strcmp(args[0], "extract") == 0) return Extract(args[1], args[2], source);
  return Usage();
}
