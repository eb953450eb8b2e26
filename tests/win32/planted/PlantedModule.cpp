// An "unrar.dll" that must never be loaded: planted in the program's
// working directory, where the system's DLL search order would find it.
// The moment it is mapped it leaves a mark file beside itself.
#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  wchar_t path[MAX_PATH] = {};
  const DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
  for (DWORD i = n; i > 0; --i) {
    if (path[i - 1] == L'\\') {
      lstrcpyW(path + i, L"planted-module-ran");
      break;
    }
  }
  HANDLE mark = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
  return TRUE;
}

extern "C" __declspec(dllexport) void* RAROpenArchiveEx(void*) { return nullptr; }
