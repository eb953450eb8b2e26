// The emitted C++ holds exactly the script's bytes, and sections the script
// leaves out come out empty.
#include <gtest/gtest.h>

#include "ResourceTable.h"
#include "Resources.h"
#include "WindowStyles.h"

namespace {

// Looks up strings and walks the registered table to compare them with literals, covering quotes,
// backslashes, control characters, trigraph-like text and a Latin-1 byte.
TEST(RescompRoundTrip, StringsKeepEveryByte) {
  const struct {
    UINT id;
    const char* text;
  } cases[] = {
      {1, "say \"hi\" \\ \"there\""},
      {2, "tab\there\nnewline"},
      {3, "AA2 digits after escapes"},
      {4, "?\?= ?\?/ not trigraphs"},
      {5, "caf\xE9 latin-1"},
      {6, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    // Null means a missing string; id 6 exists and is empty, so it must give "" instead.
    ASSERT_NE(platform::FindStringResource(c.id), nullptr);
    EXPECT_STREQ(platform::FindStringResource(c.id), c.text);
  }
}

TEST(RescompRoundTrip, AbsentSectionsAreEmpty) {
  const platform::ResourceTable* table = platform::CurrentResources();
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->iconCount, 0u);
  // An empty section is a zero count with a null pointer.
  EXPECT_EQ(table->icons, nullptr);
  EXPECT_EQ(table->version, nullptr);
  ASSERT_EQ(table->dialogCount, 1u);
  const platform::DialogTemplate& bare = table->dialogs[0];
  EXPECT_EQ(bare.id, 7u);
  EXPECT_EQ(bare.itemCount, 0u);
  EXPECT_EQ(bare.items, nullptr);
  EXPECT_EQ(bare.fontName, nullptr);
  EXPECT_STREQ(bare.caption, "");
  // Neither WS_CAPTION nor DS_SETFONT is set, in keeping with the empty caption and null font.
  EXPECT_EQ(bare.style, WS_POPUP | WS_BORDER | WS_SYSMENU);
}

}  // namespace
