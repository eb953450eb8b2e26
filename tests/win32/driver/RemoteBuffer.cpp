/*
 * Allocates memory in the process that owns a window and copies bytes to and from it, so that a
 * message can carry a pointer valid there.
 */
#include "RemoteBuffer.h"

RemoteBuffer::RemoteBuffer(HWND window, size_t size) {
  DWORD processId = 0;
  GetWindowThreadProcessId(window, &processId);
  m_process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, processId);
  // If either call fails the address stays null, and Write and Read then return false.
  if (m_process) m_address = VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
}

RemoteBuffer::~RemoteBuffer() {
  // MEM_RELEASE requires size 0. After HandOver the address is null, so just the handle is closed.
  if (m_address) VirtualFreeEx(m_process, m_address, 0, MEM_RELEASE);
  if (m_process) CloseHandle(m_process);
}

bool RemoteBuffer::Write(const void* data, size_t size, size_t offset) {
  SIZE_T written = 0;
  return m_address && WriteProcessMemory(m_process, static_cast<char*>(m_address) + offset, data, size, &written) &&
         written == size;
}

bool RemoteBuffer::Read(void* data, size_t size, size_t offset) const {
  SIZE_T read = 0;
  return m_address &&
         ReadProcessMemory(m_process, static_cast<char*>(m_address) + offset, data, size, &read) && read == size;
}
