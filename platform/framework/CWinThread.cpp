#include "CWinThread.h"

#include <system_error>

#include "WindowSystem.h"

CWinThread::~CWinThread() { Wait(); }

UINT CWinThread::Wait() {
  if (m_thread.joinable()) m_thread.join();
  return m_nExitCode;
}

std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC proc, LPVOID param) {
  std::unique_ptr<CWinThread> thread(new CWinThread);
  CWinThread* self = thread.get();
  platform::WorkerStarted();
  try {
    self->m_thread = std::thread([self, proc, param] {
      self->m_nExitCode = proc(param);
      platform::WorkerEnded();
    });
  } catch (const std::system_error&) {
    platform::WorkerEnded();
    return nullptr;
  }
  return thread;
}
