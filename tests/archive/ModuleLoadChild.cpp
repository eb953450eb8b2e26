// Started by ModuleSearchTest with a chosen working directory and
// environment: loads the module the way the program does and prints what
// came of it (the wrapper's error text, or "loaded").
#include <cstdio>

#include "CRarArchive.h"

int main() {
  CRarArchive archive;
  const CString& error = archive.GetError();
  std::puts(error.IsEmpty() ? "loaded" : static_cast<const char*>(error));
  return error.IsEmpty() ? 0 : 1;
}
