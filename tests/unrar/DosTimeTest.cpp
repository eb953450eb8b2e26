// RAR 1.5-4.x times are local: the fast conversion must agree with mktime,
// also on both sides of a daylight-saving switch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "headers/DosTime.h"

namespace unrar {
namespace {

#ifndef _WIN32
uint32_t Dos(int year, int month, int day, int hour, int minute, int second) {
  return static_cast<uint32_t>((year - 1980) << 25 | month << 21 | day << 16 | hour << 11 | minute << 5 | second / 2);
}

int64_t ByMktime(int year, int month, int day, int hour, int minute, int second) {
  struct tm t {};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  t.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&t));
}
#endif

TEST(DosTime, AgreesWithTheLocalZone) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows' C runtime takes no POSIX TZ rules, which this test sets the zone with";
#else
  const char* saved = std::getenv("TZ");
  std::string previous = saved ? saved : "";
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);  // a POSIX rule: no zone files needed
  tzset();
  struct Case {
    int y, mo, d, h, mi, s;
  };
  const Case cases[] = {
      {2023, 3, 26, 1, 30, 10},   {2023, 3, 26, 3, 30, 10},  // around the spring switch
      {2023, 10, 29, 1, 59, 58},  {2023, 10, 29, 4, 0, 0},   // around the autumn switch
      {1999, 12, 31, 23, 59, 58}, {2031, 7, 4, 12, 0, 2},   {2031, 7, 4, 12, 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DosTimeToUnix(Dos(c.y, c.mo, c.d, c.h, c.mi, c.s)), ByMktime(c.y, c.mo, c.d, c.h, c.mi, c.s))
        << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi;
  }
  // Out-of-range fields are normalised the way mktime does.
  EXPECT_EQ(DosTimeToUnix(Dos(2020, 0, 0, 25, 0, 0)), ByMktime(2020, 0, 0, 25, 0, 0));
  if (saved) setenv("TZ", previous.c_str(), 1);
  else unsetenv("TZ");
  tzset();
#endif
}

TEST(DosTime, FileTime) {
  EXPECT_EQ(FileTimeToUnix(116444736000000000ull), 0);
  EXPECT_EQ(FileTimeToUnix(116444736000000000ull + 17000000000000000ull), 1700000000);
}

}  // namespace
}  // namespace unrar
