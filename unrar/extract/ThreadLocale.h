// A UTF-8 locale that is made current for the calling thread only while a
// LocaleScope lives.
//
// libarchive converts names through the current locale's charset and caches
// the conversion at the first header, so the same UTF-8 locale has to be
// current during every call into it. The host process's locale is never
// touched: uselocale() switches the calling thread alone, and the scope puts
// back whatever was current before, on every way out.
#pragma once

#include <locale.h>

namespace unrar {

class ThreadLocale {
public:
  ThreadLocale();  // Valid() is false when no UTF-8 locale exists on the system
  ThreadLocale(const ThreadLocale&) = delete;
  ThreadLocale& operator=(const ThreadLocale&) = delete;
  ~ThreadLocale();

  bool Valid() const { return locale_ != locale_t(0); }
  locale_t Get() const { return locale_; }

private:
  locale_t locale_ = locale_t(0);
};

class LocaleScope {
public:
  explicit LocaleScope(const ThreadLocale& locale);
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;
  ~LocaleScope();

private:
  locale_t previous_ = locale_t(0);
};

}  // namespace unrar
