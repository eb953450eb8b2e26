// The basic types and values of the window-system stand-in, named as the
// program's code expects them. Widths follow this platform (LP64): handles
// and message parameters are pointer-sized.
#pragma once

#include <cstdint>

using BOOL = int;
using BYTE = unsigned char;
using WORD = uint16_t;
using DWORD = uint32_t;
using UINT = unsigned int;
using LONG = int32_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using LONG_PTR = intptr_t;
using WPARAM = UINT_PTR;
using LPARAM = LONG_PTR;
using LRESULT = LONG_PTR;
using LPCTSTR = const char*;
using LPTSTR = char*;
using LPCSTR = const char*;
using LPSTR = char*;
using LPVOID = void*;
using TCHAR = char;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif

// A loaded module (see Module.h).
struct ModuleHandle;
using HMODULE = ModuleHandle*;
using HINSTANCE = HMODULE;
using FARPROC = void (*)();

#define MAX_PATH 260
