// Reference-counted 8-bit string. Copies share one buffer until one of them
// is changed, so passing strings by value around the UI is cheap. The
// buffer is one allocation (count, length, text), which keeps a listing of
// a million entry names small.
// Text is UTF-8 on this platform (the "ANSI" and "OEM" code pages both).
#pragma once

#include <cstdarg>
#include <string>

#include "WinTypes.h"

class CString {
public:
  CString();
  CString(const CString& other);
  CString(CString&& other) noexcept;
  ~CString();
  CString& operator=(const CString& other);
  CString& operator=(CString&& other) noexcept;
  CString(const char* text);  // NOLINT: implicit, as callers expect
  CString(const char* text, int length);
  CString(const std::string& text);  // NOLINT

  int GetLength() const;
  bool IsEmpty() const;
  void Empty();
  // Overwrites the text with zeros, then empties: for secrets. Copies that
  // still share the buffer read zeros from then on.
  void SecureEmpty();
  operator LPCTSTR() const;  // NOLINT: implicit, zero-terminated, valid while this string lives unchanged
  std::string str() const;

  CString& operator=(const char* text);
  CString& operator+=(const CString& other);
  CString& operator+=(const char* text);
  char operator[](int index) const;

  // printf-style formatting; "%I64d"/"%I64u" mean a 64-bit integer as on the original platform.
  void Format(LPCTSTR format, ...);
  void FormatV(LPCTSTR format, va_list args);

  // Loads a string resource; false (and empty) when there is none with that id.
  BOOL LoadString(UINT id);

  friend bool operator==(const CString& a, const CString& b);
  friend bool operator==(const CString& a, const char* b);
  friend bool operator<(const CString& a, const CString& b);
  friend CString operator+(const CString& a, const CString& b);

private:
  struct Header {
    int refs;
    int length;
  };
  static char* Allocate(const char* text, size_t length);
  Header* GetHeader() const;
  void Release();

  char* m_pchData;  // text right after its Header; the shared empty text when empty

};

inline bool operator!=(const CString& a, const CString& b) { return !(a == b); }
inline bool operator!=(const CString& a, const char* b) { return !(a == b); }

// Turns a printf format that may use "%I64d" into one this platform's printf accepts.
std::string TranslatePrintfFormat(const char* format);
