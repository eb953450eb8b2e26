// The wrapper's reports and questions sent to a task's channel for one call
// on the worker, and taken back before the channel goes: the wrapper is the
// worker's alone until RunTask returns, and must never outlive the channel
// with a pointer to it.
#pragma once

#include "CRarArchive.h"
#include "CTaskChannel.h"

class ArchiveOnChannel {
public:
  ArchiveOnChannel(CRarArchive& archive, CTaskChannel& channel) : m_archive(archive) {
    m_archive.SetListProgress(&channel);
    m_archive.SetExtractProgress(&channel);
    m_archive.SetPasswordSource(&channel);
    m_archive.SetExtractQuestions(&channel);
  }
  ~ArchiveOnChannel() {
    m_archive.SetListProgress(nullptr);
    m_archive.SetExtractProgress(nullptr);
    m_archive.SetPasswordSource(nullptr);
    m_archive.SetExtractQuestions(nullptr);
  }
  ArchiveOnChannel(const ArchiveOnChannel&) = delete;
  ArchiveOnChannel& operator=(const ArchiveOnChannel&) = delete;

private:
  CRarArchive& m_archive;
};
