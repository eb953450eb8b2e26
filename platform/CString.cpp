/*
 * Keeps text in immutable, reference-counted buffers: appending, clearing and formatting point
 * m_data at another buffer and never edit characters in place. Null and empty inputs share one
 * empty buffer, so the accessors can dereference m_data without a check. Formatted text passes
 * through TranslatePrintfFormat, then a measuring pass, then a writing pass.
 */
#include "CString.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "Resources.h"

const std::shared_ptr<const std::string>& CString::EmptyBuffer() {
  static const auto empty = std::make_shared<const std::string>();
  return empty;
}

CString::CString() : m_data(EmptyBuffer()) {}

CString::CString(const char* text)
    : m_data(text && *text ? std::make_shared<const std::string>(text) : EmptyBuffer()) {}

CString::CString(const char* text, int length)
    : m_data(text && length > 0 ? std::make_shared<const std::string>(text, static_cast<size_t>(length))
                                : EmptyBuffer()) {}

CString::CString(const std::string& text)
    : m_data(text.empty() ? EmptyBuffer() : std::make_shared<const std::string>(text)) {}

int CString::GetLength() const { return static_cast<int>(m_data->size()); }
bool CString::IsEmpty() const { return m_data->empty(); }
void CString::Empty() { m_data = EmptyBuffer(); }
// The pointer belongs to the current buffer, so a later assignment or append can leave it
// dangling.
CString::operator LPCTSTR() const { return m_data->c_str(); }
const std::string& CString::str() const { return *m_data; }

CString& CString::operator=(const char* text) { return *this = CString(text); }

CString& CString::operator+=(const CString& other) {
  // Appending nothing keeps the buffer; otherwise the whole text is copied, so each append costs
  // the combined length.
  if (!other.IsEmpty()) m_data = std::make_shared<const std::string>(*m_data + *other.m_data);
  return *this;
}

CString& CString::operator+=(const char* text) { return *this += CString(text); }

// A negative index turns into a huge size_t, so at() throws for it just as it does past the end.
char CString::operator[](int index) const { return m_data->at(static_cast<size_t>(index)); }

bool operator==(const CString& a, const CString& b) { return *a.m_data == *b.m_data; }
bool operator==(const CString& a, const char* b) { return *a.m_data == (b ? b : ""); }
bool operator<(const CString& a, const CString& b) { return *a.m_data < *b.m_data; }

CString operator+(const CString& a, const CString& b) {
  CString result(a);
  result += b;
  return result;
}

std::string TranslatePrintfFormat(const char* format) {
  // glibc reads "%I64d" as the 'I' flag and a width of 64, so the size
  // prefix has to become "ll" before the format reaches vsnprintf. Only
  // prefixes inside a conversion are touched, never literal text.
  std::string out;
  for (const char* p = format; *p;) {
    if (*p != '%') {
      out += *p++;
      continue;
    }
    out += *p++;
    // "%%" is copied as a pair; otherwise its second sign would start a conversion and "%%I64d"
    // would be altered.
    if (*p == '%') {
      out += *p++;
      continue;
    }
    while (*p && std::strchr("-+ #0123456789.*", *p)) out += *p++;
    // "%08I64X" becomes "%08llX": flags and width are already copied, and the outer loop copies
    // the X.
    if (std::strncmp(p, "I64", 3) == 0) {
      out += "ll";
      p += 3;
    }
  }
  return out;
}

void CString::Format(LPCTSTR format, ...) {
  va_list args;
  va_start(args, format);
  FormatV(format, args);
  va_end(args);
}

void CString::FormatV(LPCTSTR format, va_list args) {
  const std::string translated = TranslatePrintfFormat(format);
  // Measuring consumes a va_list, so it works on a copy and leaves args for the writing pass.
  va_list copy;
  va_copy(copy, args);
  const int needed = std::vsnprintf(nullptr, 0, translated.c_str(), copy);
  va_end(copy);
  if (needed <= 0) {
    Empty();
    return;
  }
  // The old buffer is still held while this one is filled, so the string's own text may be among
  // the arguments.
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), translated.c_str(), args);
  *this = CString(buffer.data(), needed);
}

BOOL CString::LoadString(UINT id) {
  // An unknown id gives null, which also clears the previous text.
  const char* text = platform::FindStringResource(id);
  *this = CString(text);
  return text != nullptr;
}
