/*
 * Exercises the string class, the string array and the code page conversion through their public
 * calls. The string tests cover formatting, shared buffers and loading by resource id; the array
 * test covers the limits of an index. Each test builds its own objects, but the resource test also
 * swaps the registered table and has to put the old one back.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "CString.h"
#include "CStringArray.h"
#include "CodePage.h"
#include "ResourceTable.h"
#include "Resources.h"

TEST(CString, FormatsSixtyFourBitDecimalTheWayTheProgramWritesIt) {
  struct Case {
    int64_t value;
    const char* expected;
  };
  const Case cases[] = {
      {0, "0"},
      {5368709120ll, "5368709120"},  // above 4 GiB: not taken modulo 2^32
      {INT64_MAX, "9223372036854775807"},
      {-42, "-42"},
  };
  for (const Case& c : cases) {
    CString text;
    text.Format("%I64d", c.value);
    EXPECT_EQ(text, c.expected);
  }
  CString mixed;
  // The cast comes before the shift because shifting a plain int by 40 is undefined. The last I64
  // has no percent sign in front and must stay ordinary text.
  mixed.Format("%s=%I64d, %d%%, I64", "size", static_cast<int64_t>(1) << 40, 7);
  EXPECT_EQ(mixed, "size=1099511627776, 7%, I64");
}

TEST(CString, CopiesShareTextAndChangeIndependently) {
  CString a("Load RAR");
  CString b = a;
  // Comparing the two pointers checks the address, not the text, so this fails if the copy has its
  // own buffer.
  EXPECT_EQ(static_cast<const char*>(a), static_cast<const char*>(b));  // one buffer
  b += " now";
  EXPECT_EQ(a, "Load RAR");
  EXPECT_EQ(b, "Load RAR now");
  EXPECT_EQ(b.GetLength(), 12);
  CString empty;
  EXPECT_TRUE(empty.IsEmpty());
  EXPECT_EQ(empty, "");
  EXPECT_EQ(CString("abc", 2), "ab");
  EXPECT_TRUE(CString("a") < CString("b"));
}

TEST(CString, LoadsStringsFromTheRegisteredResources) {
  const platform::StringResource strings[] = {{101, "&About Tamblo..."}};
  platform::ResourceTable table{};
  table.strings = strings;
  table.stringCount = 1;
  const platform::ResourceTable* previous = platform::CurrentResources();
  platform::RegisterResources(&table);
  CString text;
  EXPECT_TRUE(text.LoadString(101));
  EXPECT_EQ(text, "&About Tamblo...");
  // A failed load clears the string, so the text from the load before does not linger.
  EXPECT_FALSE(text.LoadString(999));
  EXPECT_TRUE(text.IsEmpty());
  // The table is a local variable; leaving it registered would leave a dangling pointer for later
  // users.
  platform::RegisterResources(previous);
}

TEST(CStringArray, BoundsCheckedAccess) {
  CStringArray names;
  EXPECT_THROW(names.GetAt(0), std::out_of_range);
  names.Add("a");
  names.Add("b");
  EXPECT_EQ(names[1], "b");
  EXPECT_THROW(names.GetAt(2), std::out_of_range);
  EXPECT_THROW(names.GetAt(-1), std::out_of_range);
  names.RemoveAll();
  EXPECT_EQ(names.GetSize(), 0);
}

TEST(CodePage, ConversionKeepsEveryByte) {
  const char* folder = "/tmp/Ordner-äöü-日本";
  // CharToOem is given no buffer size, so out must be large enough: the UTF-8 path takes 25 bytes
  // and a zero.
  char out[64];
  ASSERT_TRUE(CharToOem(folder, out));
  EXPECT_STREQ(out, folder);
}
