// A worker thread in the framework's manner: AfxBeginThread starts a
// controlling function on a thread of its own, and the object it returns
// stands for that thread. Unlike the framework's own, the object never
// deletes itself: its owner destroys it, which waits for the function to
// return, so no worker outlives what it works on.
//
// A worker never touches a window. It tells the UI thread what it has to
// say with PostMessage (to a window that outlives the worker) and hears
// back through objects made for the purpose, with a lock of their own.
#pragma once

#include <memory>
#include <thread>

#include "WinTypes.h"

using AFX_THREADPROC = UINT (*)(LPVOID param);

class CWinThread {
public:
  ~CWinThread();
  CWinThread(const CWinThread&) = delete;
  CWinThread& operator=(const CWinThread&) = delete;

  // Waits for the controlling function to return (at once if it has) and
  // gives its result.
  UINT Wait();

private:
  friend std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC proc, LPVOID param);
  CWinThread() = default;

  std::thread m_thread;
  UINT m_nExitCode = 0;
};

// Runs proc(param) on a new thread. Null when no thread could be made.
std::unique_ptr<CWinThread> AfxBeginThread(AFX_THREADPROC proc, LPVOID param);
