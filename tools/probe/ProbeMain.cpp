// tamblo-probe: the archive wrapper from the command line, for developers
// and benchmarks. It drives the real wrapper and the real module (the
// "unrar.dll" beside it) exactly as the program does.
//
//   tamblo-probe list ARCHIVE            one line per entry: unpacked<TAB>packed<TAB>name
//   tamblo-probe extract ARCHIVE FOLDER  extracts every entry into FOLDER
//
// Exit status 0 on success; otherwise the wrapper's error text on stderr.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "CRarArchive.h"

namespace {

int Fail(const CRarArchive& archive, const char* fallback) {
  const char* text = archive.GetError().IsEmpty() ? fallback : static_cast<const char*>(archive.GetError());
  std::fprintf(stderr, "%s\n", text);
  return 1;
}

int List(const char* path) {
  CRarArchive archive;
  if (!archive.Open(path)) return Fail(archive, "Open Error: the module lacks an entry point");
  // One buffered write per entry; the listing of a million entries should
  // cost what the module costs, not what stdio's locking costs.
  std::string out;
  out.reserve(1 << 16);
  for (int i = 0; i < archive.GetCount(); ++i) {
    const RarEntry entry = archive.GetEntry(i);
    char sizes[64];
    std::snprintf(sizes, sizeof sizes, "%" PRId64 "\t%" PRId64 "\t", entry.unpackedSize, entry.packedSize);
    out += sizes;
    out += entry.name.str();
    out += '\n';
    if (out.size() >= (1 << 16) - 2048) {
      std::fwrite(out.data(), 1, out.size(), stdout);
      out.clear();
    }
  }
  std::fwrite(out.data(), 1, out.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int Extract(const char* path, const char* folder) {
  CRarArchive archive;
  if (!archive.Open(path)) return Fail(archive, "Open Error: the module lacks an entry point");
  archive.SetDestFolder(folder);
  if (!archive.Extract()) return Fail(archive, "Extract Error: the module lacks an entry point");
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: tamblo-probe list ARCHIVE\n"
               "       tamblo-probe extract ARCHIVE FOLDER\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "list") == 0) return List(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "extract") == 0) return Extract(argv[2], argv[3]);
  return Usage();
}
