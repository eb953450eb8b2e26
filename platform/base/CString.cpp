/*
 * Keeps text in a heap block laid out as Header, characters, terminating zero, with m_pchData
 * pointing at the characters, so GetHeader() steps back one Header to reach the count and length.
 * Copying a CString only raises the count, and the last holder to release the block frees it.
 * Appending, formatting and loading build a new block and move it in, so other holders keep their
 * text; SecureEmpty() alone writes into the existing block. Empty text is a static with no header,
 * which is why users of GetHeader() check for null.
 */
#include "CString.h"

#include <cstdio>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "Resources.h"
#include "Wipe.h"

namespace {
// The empty text needs no header: it is never counted or freed.
char g_emptyText[1] = {0};
}  // namespace

char* CString::Allocate(const char* text, size_t length) {
  if (!text || length == 0) return g_emptyText;
  if (length > static_cast<size_t>(INT32_MAX)) throw std::length_error("CString too long");
  // One allocation holds everything: with an 8-byte Header, "abc" takes 8 + 3 + 1 = 12 bytes.
  void* memory = ::operator new(sizeof(Header) + length + 1);
  Header* header = new (memory) Header{1, static_cast<int>(length)};
  char* chars = reinterpret_cast<char*>(header + 1);
  std::memcpy(chars, text, length);
  chars[length] = '\0';
  return chars;
}

CString::Header* CString::GetHeader() const {
  return m_pchData == g_emptyText ? nullptr : reinterpret_cast<Header*>(m_pchData) - 1;
}

void CString::Release() {
  Header* header = GetHeader();
  if (header && --header->refs == 0) {
    header->~Header();
    ::operator delete(header);
  }
  // Pointing back at the empty text makes a repeated Release() harmless, as when the destructor
  // runs after Empty().
  m_pchData = g_emptyText;
}

CString::CString() : m_pchData(g_emptyText) {}
CString::CString(const char* text) : m_pchData(Allocate(text, text ? std::strlen(text) : 0)) {}
// A zero or negative length gives the empty text; otherwise text must have length readable bytes,
// since no terminator is looked for.
CString::CString(const char* text, int length)
    : m_pchData(Allocate(text, length > 0 ? static_cast<size_t>(length) : 0)) {}
CString::CString(const std::string& text) : m_pchData(Allocate(text.data(), text.size())) {}

CString::CString(const CString& other) : m_pchData(other.m_pchData) {
  if (Header* header = GetHeader()) ++header->refs;
}

CString::CString(CString&& other) noexcept : m_pchData(other.m_pchData) { other.m_pchData = g_emptyText; }

CString::~CString() { Release(); }

CString& CString::operator=(const CString& other) {
  if (this != &other) {
    // The copy takes its reference before the old block is released, so a block both strings share
    // cannot be freed on the way.
    CString copy(other);
    *this = std::move(copy);
  }
  return *this;
}

CString& CString::operator=(CString&& other) noexcept {
  if (this != &other) {
    Release();
    m_pchData = other.m_pchData;
    other.m_pchData = g_emptyText;
  }
  return *this;
}

int CString::GetLength() const {
  const Header* header = GetHeader();
  return header ? header->length : 0;
}
bool CString::IsEmpty() const { return GetLength() == 0; }
void CString::Empty() { Release(); }

void CString::SecureEmpty() {
  if (Header* header = GetHeader()) platform::Wipe(m_pchData, static_cast<size_t>(header->length));
  Release();
}
CString::operator LPCTSTR() const { return m_pchData; }
std::string CString::str() const { return std::string(m_pchData, static_cast<size_t>(GetLength())); }

// The new block is built before the old one is released, so text may point into this string.
CString& CString::operator=(const char* text) { return *this = CString(text); }

CString& CString::operator+=(const CString& other) {
  if (other.IsEmpty()) return *this;
  // Joining in a separate buffer leaves other holders of the old block untouched and lets a string
  // be appended to itself.
  std::string joined = str();
  joined.append(other.m_pchData, static_cast<size_t>(other.GetLength()));
  return *this = CString(joined);
}

CString& CString::operator+=(const char* text) { return *this += CString(text); }

char CString::operator[](int index) const {
  // An index equal to the length throws too, although the terminator is stored there.
  if (index < 0 || index >= GetLength()) throw std::out_of_range("CString index");
  return m_pchData[index];
}

namespace {
bool SameText(const char* a, int lengthA, const char* b, size_t lengthB) {
  // Lengths are compared first and then bytes, so zeros embedded in the text count.
  return static_cast<size_t>(lengthA) == lengthB && std::memcmp(a, b, lengthB) == 0;
}
}  // namespace

bool operator==(const CString& a, const CString& b) {
  return SameText(a.m_pchData, a.GetLength(), b.m_pchData, static_cast<size_t>(b.GetLength()));
}
bool operator==(const CString& a, const char* b) {
  if (!b) b = "";
  return SameText(a.m_pchData, a.GetLength(), b, std::strlen(b));
}
bool operator<(const CString& a, const CString& b) {
  // Orders by unsigned byte value, with no locale or case folding; a prefix sorts first, so "ab"
  // comes before "abc".
  return std::string_view(a.m_pchData, static_cast<size_t>(a.GetLength())) <
         std::string_view(b.m_pchData, static_cast<size_t>(b.GetLength()));
}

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
    // "%%" is copied whole, so its second '%' cannot start a conversion: "%%I64d" stays as it is.
    if (*p == '%') {
      out += *p++;
      continue;
    }
    while (*p && std::strchr("-+ #0123456789.*", *p)) out += *p++;
    // Flags, width and precision have been copied by now, so "%-8I64d" becomes "%-8lld"; the 'd'
    // is copied by the next turn of the loop.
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
  // Most results are short (a number, a name): one pass into the stack, a
  // second into the heap only when that was too small.
  char small[256];
  va_list copy;
  // vsnprintf uses up the list it is given, so the first pass works on a copy and args stays fresh
  // for the second.
  va_copy(copy, args);
  const int needed = std::vsnprintf(small, sizeof small, translated.c_str(), copy);
  va_end(copy);
  // A formatting error (negative) and an empty result both leave the string empty.
  if (needed <= 0) {
    Empty();
    return;
  }
  // needed excludes the terminator: 255 characters still fit in small, 256 go to the heap.
  if (static_cast<size_t>(needed) < sizeof small) {
    *this = CString(small, needed);
    return;
  }
  std::vector<char> buffer(static_cast<size_t>(needed) + 1);
  std::vsnprintf(buffer.data(), buffer.size(), translated.c_str(), args);
  *this = CString(buffer.data(), needed);
}

BOOL CString::LoadString(UINT id) {
  // When no string is found, the null text makes this string empty, dropping its earlier contents.
  const char* text = platform::FindStringResource(id);
  *this = CString(text);
  return text != nullptr;
}
