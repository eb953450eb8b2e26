// The progress window's words: sizes as GLib's g_format_size writes them
// (the expected texts are its own output), the time left, and the line
// that puts them together.
#include <gtest/gtest.h>

#include <string>

#include "ProgressText.h"

namespace {

// GLib puts a no-break space between figure and unit.
std::string Nb(std::string text) {
  for (size_t at = text.find('_'); at != std::string::npos; at = text.find('_')) text.replace(at, 1, "\xC2\xA0");
  return text;
}

TEST(ProgressText, SizesAreWrittenAsGLibWritesThem) {
  const struct {
    uint64_t bytes;
    const char* text;
  } cases[] = {
      {0, "0 bytes"},
      {1, "1 byte"},
      {999, "999 bytes"},
      {1000, "1.0_kB"},
      {1234, "1.2_kB"},
      {999999, "1000.0_kB"},  // the unit changes at 1000 of the next, before rounding
      {1000000, "1.0_MB"},
      {1200000000, "1.2_GB"},
      {3200000000, "3.2_GB"},
      {5000000000000000000ull, "5.0_EB"},
      {UINT64_MAX, "18.4_EB"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatSize(c.bytes).str(), Nb(c.text)) << c.bytes;
}

TEST(ProgressText, TheLineSaysAmountPercentageAndOnceThePaceIsKnownTheTimeLeft) {
  const struct {
    uint64_t done;
    uint64_t total;
    double elapsed;
    const char* text;
  } cases[] = {
      {1200000000, 3200000000, 2.4, "1.2_GB of 3.2_GB, 37_%, about 4 seconds left"},
      {0, 3200000000, 5.0, "0 bytes of 3.2_GB, 0_%"},           // no pace yet
      {1200000000, 3200000000, 0.5, "1.2_GB of 3.2_GB, 37_%"},  // too early to tell
      {3200000000, 3200000000, 9.0, "3.2_GB of 3.2_GB, 100_%"},
      {4, 16, 0.0, "4 bytes of 16 bytes, 25_%"},
      {1, 3, 0.0, "1 byte of 3 bytes, 33_%"},                   // rounded down: 100 % only at the end
      {5, 4, 0.0, "4 bytes of 4 bytes, 100_%"},                 // never beyond the whole
      {1500, 0, 3.0, "1.5_kB"},                                 // no total known
  };
  for (const auto& c : cases) EXPECT_EQ(ProgressText(c.done, c.total, c.elapsed).str(), Nb(c.text)) << c.text;
}

TEST(ProgressText, TimeLeftIsRoundedToSecondsMinutesOrHours) {
  const struct {
    double seconds;
    const char* text;
  } cases[] = {
      {0.2, "about 1 second left"},    {1.0, "about 1 second left"},  {3.6, "about 4 seconds left"},
      {89.0, "about 89 seconds left"}, {90.0, "about 2 minutes left"}, {61 * 60.0, "about 61 minutes left"},
      {90 * 60.0, "about 2 hours left"}, {25 * 3600.0, "about 25 hours left"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTimeLeft(c.seconds).str(), c.text) << c.seconds;
  EXPECT_EQ(EntryCount(1).str(), "1 entry");
  EXPECT_EQ(EntryCount(256).str(), "256 entries");
}

}  // namespace
