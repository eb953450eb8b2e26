#include "DosTime.h"

#include <ctime>

namespace unrar {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date (month 1..12).
int64_t DaysFromCivil(int64_t year, unsigned month, unsigned day) {
  year -= month <= 2;
  const int64_t era = (year >= 0 ? year : year - 399) / 400;
  const unsigned yearOfEra = static_cast<unsigned>(year - era * 400);
  const unsigned dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const unsigned dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + static_cast<int64_t>(dayOfEra) - 719468;
}

int64_t LocalToUnix(int year, int month, int day, int hour, int minute, int second) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return static_cast<int64_t>(std::mktime(&t));
}

}  // namespace

// mktime re-reads the time zone on every call, which would dominate listing
// a RAR4 archive; the zone's offset is looked up once per distinct hour.
int64_t DosTimeToUnix(uint32_t dosTime) {
  const int year = static_cast<int>((dosTime >> 25) & 0x7F) + 1980;
  const int month = static_cast<int>((dosTime >> 21) & 0x0F);
  const int day = static_cast<int>((dosTime >> 16) & 0x1F);
  const int hour = static_cast<int>((dosTime >> 11) & 0x1F);
  const int minute = static_cast<int>((dosTime >> 5) & 0x3F);
  const int second = static_cast<int>(dosTime & 0x1F) * 2;
  if (month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 || second > 59)
    return LocalToUnix(year, month, day, hour, minute, second);  // let mktime normalise nonsense

  thread_local uint32_t cachedHour = UINT32_MAX;
  thread_local int64_t cachedOffset = 0;
  const int64_t hourAsUtc = DaysFromCivil(year, month, day) * 86400 + hour * 3600;
  const uint32_t hourKey = dosTime >> 11;
  if (hourKey != cachedHour) {
    cachedOffset = hourAsUtc - LocalToUnix(year, month, day, hour, 0, 0);
    cachedHour = hourKey;
  }
  return hourAsUtc + minute * 60 + second - cachedOffset;
}

int64_t FileTimeToUnix(uint64_t fileTime) {
  constexpr int64_t kEpochDifference = 11644473600;  // seconds from 1601 to 1970
  return static_cast<int64_t>(fileTime / 10000000) - kEpochDifference;
}

}  // namespace unrar
