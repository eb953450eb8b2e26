#include "CodePage.h"

#include <cstring>

namespace {
BOOL CopyText(LPCSTR source, LPSTR destination) {
  if (!source || !destination) return FALSE;
  // memmove: converting in place (source == destination) is allowed.
  std::memmove(destination, source, std::strlen(source) + 1);
  return TRUE;
}
}  // namespace

BOOL CharToOem(LPCSTR source, LPSTR destination) { return CopyText(source, destination); }
BOOL OemToChar(LPCSTR source, LPSTR destination) { return CopyText(source, destination); }
