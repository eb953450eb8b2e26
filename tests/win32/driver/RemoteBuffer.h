// Memory in another process, for the messages whose pointers the window
// system does not carry across (the list view's, the folder browser's).
#pragma once

#include <windows.h>

#include <cstddef>

class RemoteBuffer {
public:
  RemoteBuffer(HWND window, size_t size);
  ~RemoteBuffer();
  RemoteBuffer(const RemoteBuffer&) = delete;
  RemoteBuffer& operator=(const RemoteBuffer&) = delete;

  bool Valid() const { return m_address != nullptr; }
  void* Address() const { return m_address; }
  bool Write(const void* data, size_t size, size_t offset = 0);
  bool Read(void* data, size_t size, size_t offset = 0) const;
  // Leaves the memory to the other process (which frees it itself).
  void HandOver() { m_address = nullptr; }

private:
  HANDLE m_process = nullptr;
  void* m_address = nullptr;
};
