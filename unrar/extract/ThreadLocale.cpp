/*
 * Loads the first of three UTF-8 locales that the system has, and switches the calling thread to
 * it and back.
 */
#include "ThreadLocale.h"

#include <initializer_list>

namespace unrar {

ThreadLocale::ThreadLocale() {
  for (const char* name : {"C.UTF-8", "C.utf8", "en_US.UTF-8"}) {
    locale_ = newlocale(LC_ALL_MASK, name, locale_t(0));
    if (locale_ != locale_t(0)) return;
  }
}

ThreadLocale::~ThreadLocale() {
  if (locale_ != locale_t(0)) freelocale(locale_);
}

LocaleScope::LocaleScope(const ThreadLocale& locale) {
  if (locale.Valid()) previous_ = uselocale(locale.Get());
}

LocaleScope::~LocaleScope() {
  // Zero means the constructor switched nothing, so there is nothing to restore.
  if (previous_ != locale_t(0)) uselocale(previous_);
}

}  // namespace unrar
