/*
 * Returns the arguments without the program name, converted from UTF-16 on Windows, or copied from
 * argv elsewhere and when the wide command line cannot be split.
 */
#include "Utf8Arguments.h"

#include <cstdio>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// (after windows.h, which it needs)
#include <shellapi.h>
#endif

std::vector<std::string> Utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  _setmode(_fileno(stdin), _O_BINARY);
  int count = 0;
  if (LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count)) {
    std::vector<std::string> out;
    for (int i = 1; i < count; ++i) {
      const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
      // With length -1 the size counts the terminator: "ab" gives 3, cut to 2 below; a failed
      // conversion (0) ends as an empty argument.
      std::string text(size > 0 ? static_cast<size_t>(size) : 1, '\0');
      WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, text.data(), size, nullptr, nullptr);
      text.resize(std::strlen(text.c_str()));
      out.push_back(std::move(text));
    }
    // Frees the pointer array and its strings, one block.
    LocalFree(wide);
    return out;
  }
#endif
  return std::vector<std::string>(argv + 1, argv + argc);
}
