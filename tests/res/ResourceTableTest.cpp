// The compiled table against what the program's resources must be.
#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>
#include <tuple>

#include "ResourceTable.h"
#include "Resources.h"
#include "TambloResources.h"
#include "VersionInfo.h"
#include "WindowStyles.h"
#include "resource.h"

namespace {

using platform::DialogItemTemplate;
using platform::DialogTemplate;

// Checks the linked-in resource table against literal values: dialogs and their controls, a menu
// string, the version block and the icon. These asserts pin the ids at compile time, so the tests
// can use bare numbers such as 102 or 128. Dialogs go through FindDialog and then ExpectItems,
// strings through the platform's lookups, and the icon straight from TambloResources(). The tests
// register nothing themselves, so they depend on the table being in place before main runs.
static_assert(IDD_ABOUT == 100 && IDS_ABOUT_MENU == 101 && IDD_MAIN == 102 && IDI_MAIN == 128);
static_assert(IDC_ENTRY_LIST == 1001 && IDC_LOAD == 1002 && IDC_EXTRACT == 1003 && IDM_ABOUT == 0x0010);
// Several controls of the about box share this id, so ExpectItems matches controls by position
// rather than by id.
static_assert(IDC_STATIC == -1);

// Returns a pointer into the registered table, so the caller frees nothing. Null stands for both
// "no table" and "no such id", which is why callers assert before using the result.
const DialogTemplate* FindDialog(UINT id) {
  const platform::ResourceTable* table = platform::CurrentResources();
  for (size_t i = 0; table && i < table->dialogCount; ++i)
    if (table->dialogs[i].id == id) return &table->dialogs[i];
  return nullptr;
}

// One control as the template must hold it. The style is the whole word, WS_CHILD and WS_VISIBLE
// included, because it is compared for equality and not bit by bit.
struct ExpectedItem {
  int id;
  const char* className;
  const char* text;  // null: any non-empty text
  short x, y, cx, cy;
  DWORD style;
};

// Compares in template order, which is also the order Windows creates and tabs through the
// controls. The count is asserted first so that the loop can't index past dialog.items; an ASSERT
// needs a void function and returns from this one only.
void ExpectItems(const DialogTemplate& dialog, std::initializer_list<ExpectedItem> expected) {
  ASSERT_EQ(dialog.itemCount, expected.size());
  size_t i = 0;
  for (const ExpectedItem& want : expected) {
    // The index moves on before the trace is built, so failure messages count from 1:
    // dialog.items[0] is reported as "item 1".
    const DialogItemTemplate& item = dialog.items[i++];
    SCOPED_TRACE("item " + std::to_string(i));
    EXPECT_EQ(item.id, want.id);
    EXPECT_STREQ(item.className, want.className);
    // Passing null to EXPECT_STREQ would demand a null text, so "any text" needs its own branch.
    if (want.text) {
      EXPECT_STREQ(item.text, want.text);
    } else {
      EXPECT_GT(std::string(item.text).size(), 0u);
    }
    EXPECT_EQ(std::tie(item.x, item.y, item.cx, item.cy), std::tie(want.x, want.y, want.cx, want.cy));
    EXPECT_EQ(item.style, want.style) << std::hex << item.style << " vs " << want.style;
    EXPECT_EQ(item.exStyle, 0u);
  }
}

TEST(ResourceTable, RegistersItselfBeforeMain) {
  ASSERT_NE(platform::CurrentResources(), nullptr);
  EXPECT_EQ(platform::CurrentResources(), &TambloResources());
}

TEST(ResourceTable, MainDialogIsTheExtendedTemplate) {
  const DialogTemplate* d = FindDialog(102);
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->extended);
  EXPECT_STREQ(d->caption, "Tamblo Demo");
  EXPECT_STREQ(d->fontName, "Arial");
  EXPECT_EQ(std::tie(d->pointSize, d->weight, d->italic, d->charset), std::make_tuple(8, 0, false, 1));
  EXPECT_EQ(std::tie(d->x, d->y, d->cx, d->cy), std::make_tuple(0, 0, 320, 174));
  // Pop-up, visible, caption, system menu, modal frame, set-font: and so no
  // minimise or maximise box.
  EXPECT_EQ(d->style, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
  // The same style as a plain number, which would also catch a wrong constant in WindowStyles.h:
  // 0x80000000 + 0x10000000 + 0xC00000 + 0x80000 + 0x80 + 0x40.
  EXPECT_EQ(d->style, 0x90C800C0u);
  EXPECT_EQ(d->exStyle, WS_EX_APPWINDOW | WS_EX_TOOLWINDOW);
  const DWORD child = WS_CHILD | WS_VISIBLE;
  // The list comes first although the buttons are drawn above it: they end at y 5 + 14 = 19 and it
  // starts at 24. It ends at 315 by 170, inside the 320 by 174 dialog.
  ExpectItems(*d, {
                      {1001, "SysListView32", "List1", 5, 24, 310, 146, child | WS_BORDER | WS_TABSTOP | LVS_REPORT},
                      // The buttons' texts with a mnemonic each (Alt+L, Alt+E).
                      {1002, "Button", "&Load RAR", 5, 5, 64, 14, child | WS_TABSTOP | BS_PUSHBUTTON},
                      {1003, "Button", "&Extract All", 73, 5, 64, 14, child | WS_TABSTOP | BS_PUSHBUTTON},
                  });
}

TEST(ResourceTable, AboutBoxIsTheClassicTemplate) {
  const DialogTemplate* d = FindDialog(100);
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->extended);
  EXPECT_STREQ(d->caption, "About Tamblo");
  EXPECT_STREQ(d->fontName, "MS Sans Serif");
  EXPECT_EQ(d->pointSize, 8);
  EXPECT_EQ(std::tie(d->cx, d->cy), std::make_tuple(235, 55));
  EXPECT_EQ(d->style, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);  // not visible
  EXPECT_EQ(d->exStyle, 0u);
  const DWORD child = WS_CHILD | WS_VISIBLE;
  ExpectItems(*d, {
                      {-1, "Static", "#128", 11, 17, 20, 20, child | SS_ICON},
                      {-1, "Static", "Tamblo Version 1.0", 40, 10, 119, 8, child | WS_GROUP | SS_LEFT | SS_NOPREFIX},
                      {-1, "Static", nullptr, 40, 25, 119, 8, child | WS_GROUP | SS_LEFT},
                      {1, "Button", "OK", 178, 7, 50, 14, child | WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON},
                  });
  // The icon control's text "#128" names its icon by number, and the table holds that number ready
  // parsed.
  EXPECT_EQ(d->items[0].iconId, 128u);
}

TEST(ResourceTable, AboutMenuString) {
  EXPECT_STREQ(platform::FindStringResource(101), "&About Tamblo...");
  // 102 is a dialog's id; strings are looked up in a set of their own, so it must not be found
  // here.
  EXPECT_EQ(platform::FindStringResource(102), nullptr);
}

TEST(ResourceTable, VersionBlockIsReadableThroughThePlatform) {
  const platform::VersionResource* v = platform::GetVersionResource();
  ASSERT_NE(v, nullptr);
  const WORD oneZeroZeroOne[4] = {1, 0, 0, 1};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v->fileVersion[i], oneZeroZeroOne[i]);
    EXPECT_EQ(v->productVersion[i], oneZeroZeroOne[i]);
  }
  EXPECT_EQ(v->fileFlagsMask, 0x3Fu);
  EXPECT_EQ(v->fileFlags, 0u);
  EXPECT_EQ(v->fileOS, 0x4u);    // Win32
  EXPECT_EQ(v->fileType, 0x1u);  // application
  EXPECT_EQ(v->fileSubtype, 0u);
  // The block name is the translation pair in hex, language 0409 and then code page 04B0, so it
  // has to agree with the two numbers below.
  EXPECT_STREQ(v->blockName, "040904B0");
  EXPECT_EQ(v->translationLanguage, 0x0409);
  EXPECT_EQ(v->translationCodePage, 0x04B0);

  const std::pair<const char*, const char*> expected[] = {
      {"CompanyName", ""},
      {"FileDescription", "Tamblo MFC Application"},
      {"FileVersion", "1, 0, 0, 1"},
      {"InternalName", "Tamblo"},
      {"LegalCopyright", nullptr},  // ours to word
      {"LegalTrademarks", ""},
      {"OriginalFilename", "Tamblo.EXE"},
      {"ProductName", "Tamblo Application"},
      {"ProductVersion", "1, 0, 0, 1"},
  };
  // Guards the indexing below; the strings must also come in the order listed, and those with an
  // empty value still count.
  ASSERT_EQ(v->stringCount, std::size(expected));
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_STREQ(v->strings[i].key, expected[i].first);
    if (expected[i].second) {
      EXPECT_STREQ(v->strings[i].value, expected[i].second);
    }
  }
  // Asserted because building a std::string from null is undefined.
  ASSERT_NE(platform::FindVersionString("LegalCopyright"), nullptr);
  EXPECT_GT(std::string(platform::FindVersionString("LegalCopyright")).size(), 0u);
  EXPECT_STREQ(platform::FindVersionString("ProductName"), "Tamblo Application");
  EXPECT_EQ(platform::FindVersionString("Comments"), nullptr);
}

TEST(ResourceTable, IconHasADrawnImageAtEverySizeTheDesktopAsksFor) {
  const platform::ResourceTable& table = TambloResources();
  ASSERT_EQ(table.iconCount, 1u);
  const platform::IconResource& icon = table.icons[0];
  EXPECT_EQ(icon.id, 128u);
  const int sizes[] = {16, 24, 32, 48, 64, 128, 256};
  // The images must be stored smallest first, one per size, for the index to pair them up.
  ASSERT_EQ(icon.imageCount, std::size(sizes));
  for (size_t i = 0; i < std::size(sizes); ++i) {
    const platform::IconImage& image = icon.images[i];
    SCOPED_TRACE("image " + std::to_string(image.width));
    EXPECT_EQ(image.width, sizes[i]);
    EXPECT_EQ(image.height, sizes[i]);
    EXPECT_EQ(image.bitsPerPixel, 32);
    std::set<uint32_t> colours;
    int transparent = 0;
    // Counts fully transparent pixels and collects the distinct opaque colours as 0xRRGGBB; partly
    // transparent edge pixels count towards neither.
    for (int p = 0; p < image.width * image.height; ++p) {
      const uint8_t* px = image.rgba + p * 4;
      if (px[3] == 0) ++transparent;
      else if (px[3] == 255) colours.insert(px[0] << 16 | px[1] << 8 | px[2]);
    }
    EXPECT_GE(colours.size(), 5u) << "a picture, not a blank";
    EXPECT_GT(transparent, 0);
    EXPECT_EQ(image.rgba[3], 0) << "the top-left corner lies outside the box";
    // Byte offset of the middle pixel, at four bytes each: for 16 by 16 it is (8 * 16 + 8) * 4 =
    // 544, and the alpha is at 547.
    int centre = (image.height / 2 * image.width + image.width / 2) * 4;
    EXPECT_EQ(image.rgba[centre + 3], 255);
  }
}

}  // namespace
