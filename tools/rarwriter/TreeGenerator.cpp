/*
 * Builds names and contents purely from an index and the tree's shape, so the same shape gives the
 * same entries on every run. GenerateTree feeds them to an already open writer, folders first,
 * holding one entry at a time, and leaves closing to the caller.
 */
#include "TreeGenerator.h"

#include <cstdio>

namespace rarwriter {

namespace {

int Digits(uint64_t count) {
  int digits = 1;
  while (count > 9) count /= 10, ++digits;
  return digits;
}

}  // namespace

std::string GeneratedFolderName(uint64_t folder, const TreeShape& shape) {
  char buf[64];
  // The width comes from the highest index, not the count: 100 folders end at 99 and need 2
  // digits, 101 need 3.
  const int width = Digits(shape.folders > 0 ? shape.folders - 1 : 0);
  std::snprintf(buf, sizeof buf, "dossier-\xc3\xa9-%0*llu", width < 2 ? 2 : width,
                static_cast<unsigned long long>(folder));
  return buf;
}

std::string GeneratedFileName(uint64_t index, const TreeShape& shape) {
  char buf[64];
  const int width = Digits(shape.files > 0 ? shape.files - 1 : 0);
  std::snprintf(buf, sizeof buf, "fichier-\xc3\xbc-%0*llu.txt", width < 5 ? 5 : width,
                static_cast<unsigned long long>(index));
  if (shape.folders == 0) return buf;
  // Files are dealt round the folders in turn: with 3 folders, file 4 lands in folder 1.
  return GeneratedFolderName(index % shape.folders, shape) + "/" + buf;
}

std::string GeneratedContent(uint64_t index, uint64_t size) {
  std::string content(size, '\0');
  char stamp[32];
  const int n = std::snprintf(stamp, sizeof stamp, "file %llu\n", static_cast<unsigned long long>(index));
  // Past the stamp the alphabet repeats, shifted by the index: file 2 has a 7-byte stamp, so byte
  // 7 is 'a' + 9, 'j'. A shorter size cuts the stamp.
  for (uint64_t i = 0; i < size; ++i)
    content[i] = i < static_cast<uint64_t>(n) ? stamp[i] : static_cast<char>('a' + (i + index) % 26);
  return content;
}

bool GenerateTree(RarWriter& writer, const TreeShape& shape) {
  Entry folder = Entry::Directory({});
  folder.nameEncoding = shape.nameEncoding;
  for (uint64_t f = 0; shape.directoryEntries && f < shape.folders; ++f) {
    folder.name = GeneratedFolderName(f, shape);
    if (!writer.Add(folder)) return false;
  }
  Entry entry;
  entry.nameEncoding = shape.nameEncoding;
  for (uint64_t i = 0; i < shape.files; ++i) {
    entry.name = GeneratedFileName(i, shape);
    entry.data = GeneratedContent(i, shape.fileSize);
    if (!writer.Add(entry)) return false;
  }
  return true;
}

}  // namespace rarwriter
