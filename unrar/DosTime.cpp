/*
 * Turns packed DOS times, read as local time, and 100-nanosecond counts from 1601 into Unix
 * seconds.
 */
#include "DosTime.h"

#include <ctime>

namespace unrar {

int64_t DosTimeToUnix(uint32_t dosTime) {
  struct tm t {};
  // DOS years count from 1980 and tm_year from 1900: a field of 40 becomes 120, the year 2020.
  t.tm_year = static_cast<int>((dosTime >> 25) & 0x7F) + 80;
  t.tm_mon = static_cast<int>((dosTime >> 21) & 0x0F) - 1;
  t.tm_mday = static_cast<int>((dosTime >> 16) & 0x1F);
  t.tm_hour = static_cast<int>((dosTime >> 11) & 0x1F);
  t.tm_min = static_cast<int>((dosTime >> 5) & 0x3F);
  t.tm_sec = static_cast<int>(dosTime & 0x1F) * 2;
  t.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&t));
}

int64_t FileTimeToUnix(uint64_t fileTime) {
  constexpr int64_t kEpochDifference = 11644473600;  // seconds from 1601 to 1970
  return static_cast<int64_t>(fileTime / 10000000) - kEpochDifference;
}

}  // namespace unrar
