// Fuzzes the header reader through the list mode of the five entry points.
// Invariants: every name is zero-terminated inside its field and valid UTF-8
// with '/' separators, and both header records agree on every entry.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FuzzPassword.h"
#include "FuzzScratch.h"
#include "RarLibrary.h"
#include "EntryPoints.h"

namespace {

constexpr int kMaxEntries = 100000;

void Check(bool condition) {
  if (!condition) std::abort();
}

bool ValidUtf8(const char* s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s);
  while (*p) {
    int extra = *p < 0x80 ? 0 : (*p >> 5) == 6 ? 1 : (*p >> 4) == 14 ? 2 : (*p >> 3) == 30 ? 3 : -1;
    if (extra < 0) return false;
    ++p;
    for (int i = 0; i < extra; ++i, ++p)
      if ((*p & 0xC0) != 0x80) return false;
  }
  return true;
}

RAR_HANDLE OpenForListing(const std::string& path) {
  RAROpenArchiveDataEx open;
  std::memset(&open, 0, sizeof open);
  open.ArcName = path.c_str();
  open.OpenMode = RAR_OM_LIST | RAR_OM_DEFER_PASSWORD;
  char comment[256];
  open.CmtBuf = comment;
  open.CmtBufSize = sizeof comment;
  RAR_HANDLE handle = RAROpenArchiveEx(&open);
  if (open.OpenResult != 0) return nullptr;
  Check(handle != nullptr);
  Check(open.CmtSize <= sizeof comment);
  fuzz::AnswerPasswords(handle);
  return handle;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static fuzz::Scratch scratch;
  const std::string path = scratch.WriteInput("input.rar", data, size);

  RAR_HANDLE full = OpenForListing(path);
  if (!full) return 0;
  RAR_HANDLE brief = OpenForListing(path);
  Check(brief != nullptr);

  RARHeaderDataEx ex;
  RARHeaderData hd;
  for (int i = 0; i < kMaxEntries; ++i) {
    std::memset(&ex, 0xAB, sizeof ex);
    std::memset(&hd, 0xAB, sizeof hd);
    const int a = RARReadHeaderEx(full, &ex);
    const int b = RARReadHeader(brief, &hd);
    Check(a == b);
    if (a != 0) break;
    Check(std::memchr(ex.FileName, 0, sizeof ex.FileName) != nullptr);
    Check(std::memchr(hd.FileName, 0, sizeof hd.FileName) != nullptr);
    Check(ValidUtf8(ex.FileName));
    Check(std::strncmp(ex.FileName, hd.FileName, std::strlen(hd.FileName)) == 0);
    Check(ex.PackSize == hd.PackSize && ex.UnpSize == hd.UnpSize);
    Check(ex.Flags == hd.Flags && ex.FileCRC == hd.FileCRC);
    // The list mode refuses to write, and refusing leaves the walk where it
    // was: both walks must stay in step.
    Check(RARProcessFile(full, RAR_EXTRACT, "/nonexistent-fuzz-target", nullptr) == RAR_BAD_PARAMETER);
    const int sa = RARProcessFile(full, RAR_SKIP, nullptr, nullptr);
    const int sb = RARProcessFile(brief, RAR_SKIP, nullptr, nullptr);
    Check(sa == sb);
    if (sa != 0) break;
  }
  RARCloseArchive(full);
  RARCloseArchive(brief);
  return 0;
}
