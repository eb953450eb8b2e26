/*
 * Sorts the arguments, one per ParseParam call, into an action, a folder and an archive. What
 * earlier calls stored decides how the next argument is read, so the order counts, and IsBad gives
 * its verdict only after the last one.
 */
#include "CRarCommandLine.h"

#include <cstring>

// The framework hands flags over without their first dash: "--help" is "-help".
void CRarCommandLine::ParseParam(const char* param, BOOL flag, BOOL) {
  if (flag) {
    // An option counts only before any other option or file name: "a.rar --extract-here" sets
    // m_bBad, and so do two options in a row.
    const bool first = m_action == Action::Open && m_strFileName.IsEmpty();
    if (first && (std::strcmp(param, "-help") == 0 || std::strcmp(param, "h") == 0)) {
      m_action = Action::Help;
    } else if (first && std::strcmp(param, "-version") == 0) {
      m_action = Action::Version;
    } else if (first && std::strcmp(param, "-extract-here") == 0) {
      m_action = Action::ExtractHere;
    } else if (first && std::strcmp(param, "-extract-to") == 0) {
      m_action = Action::ExtractTo;
      m_bWantFolder = true;
    } else {
      m_bBad = true;
    }
    return;
  }
  // The folder comes first: in "--extract-to out a.rar", "out" clears m_bWantFolder, "a.rar"
  // becomes the archive, and a further name would be surplus.
  if (m_bWantFolder) {
    m_strDestFolder = param;
    m_bWantFolder = false;
  } else if (m_strFileName.IsEmpty() && m_action != Action::Help && m_action != Action::Version) {
    m_strFileName = param;
  } else {
    m_bBad = true;
  }
}

bool CRarCommandLine::IsBad() const {
  const bool extracting = m_action == Action::ExtractHere || m_action == Action::ExtractTo;
  // m_bWantFolder still set means the arguments ended before the folder came. Opening needs no
  // archive, extracting does.
  return m_bBad || m_bWantFolder || (extracting && m_strFileName.IsEmpty());
}

const char* CommandLineUsage() {
  return "Usage: tamblo [ARCHIVE]\n"
         "       tamblo --extract-here ARCHIVE\n"
         "       tamblo --extract-to FOLDER ARCHIVE\n"
         "\n"
         "Without options, opens the window, with ARCHIVE loaded when one is given.\n"
         "  --extract-here ARCHIVE    extract into the archive's folder (into a folder named\n"
         "                            after the archive when it holds several entries at its top)\n"
         "  --extract-to FOLDER ARCHIVE\n"
         "                            extract into FOLDER\n"
         "  --help                    show this text\n"
         "  --version                 show the version\n";
}
