// A fresh folder under the system temp folder, removed with everything in it
// when the test ends; and a listing of a tree (names, types, contents) to
// prove that a tree was left exactly as it was.
#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "TempDir.h"

namespace unrar::test {

using ScratchDir = test_support::TempDir;

// Every name below root (relative, '/' separated) mapped to a fingerprint of
// what it is: type, permission bits, link target or file contents' CRC and
// size. Links are not followed. Without modes only the file type is kept
// (to compare trees written by different extractors).
std::map<std::string, std::string> Snapshot(const std::string& root, bool withModes = true);

// Names below root that look like the extractor's temporary files.
int CountTemporaries(const std::string& root);

// Whether this system refuses to make a symbolic link for this process
// (Windows without the privilege or developer mode; Wine). Entries that are
// links are then refused by the extractor (RAR_UNSAFE_ENTRY).
bool SymlinksRefusedHere();

// A UTF-8 path as the system's file calls take it (on Windows, not through the ANSI code page).
std::filesystem::path NativePath(const std::string& utf8);

void WriteFile(const std::string& path, const std::string& contents);
std::string ReadFile(const std::string& path);

}  // namespace unrar::test
