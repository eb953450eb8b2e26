/*
 * Keeps the first argument that is not a flag and ignores flags and later names; an empty argument
 * leaves the field empty, so the next one can still fill it.
 */
#include "CCommandLineInfo.h"

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL) {
  if (!flag && m_strFileName.IsEmpty()) m_strFileName = param;
}
