/*
 * Extracts one archive from start to finish: Run() loads it, settles the destination and extracts.
 * Loading and extraction each run as a task under their own progress dialog, sharing m_archive and
 * m_passwords. Either step reports its own failure in a message box, so a caller only needs the
 * returned bool.
 */
#include "CCommandLineExtract.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <system_error>

#include "ArchiveOnChannel.h"
#include "CProgressDialog.h"
#include "FailureMessage.h"
#include "PathSeparators.h"
#include "resource.h"

namespace {

bool EndsWithNoCase(const std::string& text, const std::string& end) {
  if (text.size() < end.size()) return false;
  // Only the character from `text` is lowered, so `end` must be given in lower case.
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// "set.part01.rar" and "set.rar" both name the set "set".
std::string SetName(std::string name) {
  if (EndsWithNoCase(name, ".rar")) name.resize(name.size() - 4);
  const size_t dot = name.rfind('.');
  // For "set.part01" the last dot is at 3, the first 8 characters end in ".part" and "01" is all
  // digits, leaving "set". A bare "set.part" has no digits and stays whole.
  if (dot != std::string::npos && EndsWithNoCase(name.substr(0, dot + 5), ".part") && dot + 5 < name.size() &&
      std::all_of(name.begin() + static_cast<std::ptrdiff_t>(dot + 5), name.end(),
                  [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
    name.resize(dot);
  // A file called just ".rar" has nothing left by now, and an empty name would put the files
  // straight into the parent folder.
  return name.empty() ? std::string("extracted") : name;
}

// Going through u8string makes the path read the bytes as UTF-8 on every platform, not in the
// native narrow encoding.
std::filesystem::path PathOf(const std::string& utf8) {
  return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

}  // namespace

// Keeps an archive from scattering files: "dir/a" and "dir/b" share one top-level name and go
// beside the archive, while "a.txt" and "b.txt" in set.rar go into a new "set" folder. An empty
// archive gets no folder of its own.
std::string ExtractHereFolder(const std::string& archivePath, const std::vector<std::string>& names) {
  std::string folder = platform::FolderOf(archivePath);
  if (folder.empty()) folder = "./";
  std::set<std::string> tops;
  for (const std::string& name : names) {
    const size_t start = name.find_first_not_of("/\\");
    if (start == std::string::npos) continue;
    // Without a later separator the length is huge, and substr cuts it at the end of the name.
    tops.insert(name.substr(start, name.find_first_of("/\\", start) - start));
  }
  if (tops.size() <= 1) return folder;
  return folder + SetName(platform::FileNameOf(archivePath));
}

// With `here` set, `folder` is ignored and the destination comes from the loaded entry names, so
// Load() has to succeed first.
bool CCommandLineExtract::Run(const CString& archivePath, const CString& folder, bool here) {
  if (!Load(archivePath)) return false;
  std::string destination = folder.str();
  if (here) {
    std::vector<std::string> names;
    for (int i = 0; i < m_archive.GetCount(); ++i) names.push_back(m_archive.GetEntry(i).name.str());
    destination = ExtractHereFolder(m_archive.GetArchivePath().str(), names);
    std::error_code ignored;  // a folder that cannot be made fails the extraction, which says so
    std::filesystem::create_directories(PathOf(destination), ignored);
  }
  return ExtractInto(CString(destination));
}

bool CCommandLineExtract::Load(const CString& archivePath) {
  CProgressDialog progress(CString(platform::FileNameOf(archivePath.str())), nullptr, CProgressDialog::Work::Load,
                           &m_passwords);
  const std::string chosen = archivePath.str();
  const bool opened = progress.RunTask([this, &chosen](CTaskChannel& channel) {
    // Lives only inside the task, so the archive lets go of the channel before the task returns.
    const ArchiveOnChannel hooked(m_archive, channel);
    return m_archive.Open(CString(chosen));
  });
  if (!opened) ShowFailure(archivePath);
  return opened;
}

bool CCommandLineExtract::ExtractInto(const CString& folder) {
  m_archive.SetDestFolder(folder);
  const CString archivePath(m_archive.GetArchivePath().str());
  CProgressDialog progress(CString(platform::FileNameOf(archivePath.str())), nullptr, CProgressDialog::Work::Extract,
                           &m_passwords, &m_questions);
  const bool extracted = progress.RunTask([this](CTaskChannel& channel) {
    const ArchiveOnChannel hooked(m_archive, channel);
    return m_archive.Extract();
  });
  if (!extracted) ShowFailure(archivePath);
  return extracted;
}

// Takes the reason from m_archive, so it is called only after RunTask() has returned.
void CCommandLineExtract::ShowFailure(const CString& archivePath) {
  CString caption;
  caption.LoadString(IDS_MESSAGE_CAPTION);
  const CString text = FailureMessage(archivePath, m_archive.GetFailure(), m_archive.GetError());
  MessageBox(nullptr, text, caption, MB_ICONWARNING | MB_OK);
}
