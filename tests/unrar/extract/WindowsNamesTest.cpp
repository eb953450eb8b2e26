// The names Windows would resolve to something other than the plain file
// they say: the rules on their own (every platform), and what the Windows
// build makes of whole entry names with them.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "RarLibrary.h"
#include "extract/EntryPath.h"
#include "extract/LinkTarget.h"
#include "extract/WindowsNames.h"

namespace unrar {
namespace {

struct ComponentCase {
  const char* component;
  bool plain;
};

// Shown in test names as printable ASCII, so that the runner finds each
// case again by name (bytes outside it are escaped).
void PrintTo(const ComponentCase& c, std::ostream* out) {
  static const char kHex[] = "0123456789abcdef";
  for (const char* p = c.component; *p; ++p) {
    const auto byte = static_cast<unsigned char>(*p);
    if (byte > 0x20 && byte < 0x7f && byte != '\\') {
      *out << *p;
    } else {
      *out << "\\x" << kHex[byte >> 4] << kHex[byte & 15];
    }
  }
}

class WindowsComponents : public ::testing::TestWithParam<ComponentCase> {};

TEST_P(WindowsComponents, ArePlainOrRefused) {
  EXPECT_EQ(IsPlainWindowsComponent(GetParam().component), GetParam().plain) << GetParam().component;
}

INSTANTIATE_TEST_SUITE_P(Table, WindowsComponents, ::testing::Values(
    // Devices, in any case, with an extension, trailing dots or spaces.
    ComponentCase{"CON", false}, ComponentCase{"con", false}, ComponentCase{"Nul.txt", false},
    ComponentCase{"aux.tar.gz", false}, ComponentCase{"PRN ", false}, ComponentCase{"CON .txt", false},
    ComponentCase{"com1", false}, ComponentCase{"LPT9.log", false}, ComponentCase{"COM\xC2\xB9", false},
    ComponentCase{"lpt\xC2\xB3.txt", false}, ComponentCase{"CONIN$", false}, ComponentCase{"conout$.x", false},
    // Near misses that are ordinary files.
    ComponentCase{"COM0", true}, ComponentCase{"COM10", true}, ComponentCase{"LPT", true},
    ComponentCase{"CONSOLE", true}, ComponentCase{"xcon", true}, ComponentCase{"con_", true},
    ComponentCase{"nul-file.txt", true}, ComponentCase{"CONIN", true},
    // Streams and drives, trailing dots and spaces, forbidden characters.
    ComponentCase{"a.txt:hidden", false}, ComponentCase{"a::$DATA", false}, ComponentCase{"C:", false},
    ComponentCase{"name.", false}, ComponentCase{"name ", false}, ComponentCase{"...", false},
    ComponentCase{"a<b", false}, ComponentCase{"a>b", false}, ComponentCase{"say\"hi\"", false},
    ComponentCase{"a|b", false}, ComponentCase{"what?", false}, ComponentCase{"*.txt", false},
    ComponentCase{"tab\there", false},
    // Ordinary names, including non-ASCII and inner dots and spaces.
    ComponentCase{"read me.txt", true}, ComponentCase{".hidden", true}, ComponentCase{"a.b.c", true},
    ComponentCase{"\xC3\xA9t\xC3\xA9", true}));

// The names the destination asks the disk about before it takes them
// (an alias of something there is refused, a long name of its own is not).
TEST(WindowsNames, ShortAliasShapes) {
  for (const char* name : {"PROGRA~1", "LONGFI~1.TXT", "a~12.c", "PROG~FBU", "LONG~Q2R.TXT", "PR1A2B~1", "~1", "~",
                           "backup~", "\xC3\xA9t\xC3\xA9~1.\xC3\xA9"}) {
    EXPECT_TRUE(IsShortAliasShape(name)) << name;
    EXPECT_TRUE(IsPlainWindowsComponent(name)) << name;
  }
  for (const char* name : {"longername~1.txt", "a~1.html5", "PROGRA~1.TXT.BAK", "PROGRAM1", ".~1", "a.b~1"}) {
    EXPECT_FALSE(IsShortAliasShape(name)) << name;
  }
}

TEST(WindowsNames, ComponentsAreCountedInUtf16Units) {
  EXPECT_EQ(Utf16Units(""), 0u);
  EXPECT_EQ(Utf16Units("abc"), 3u);
  EXPECT_EQ(Utf16Units("\xC3\xA9t\xC3\xA9"), 3u);     // two-byte characters count one
  EXPECT_EQ(Utf16Units("\xE2\x82\xAC"), 1u);          // and three-byte ones
  EXPECT_EQ(Utf16Units("\xF0\x9F\x98\x80x"), 3u);     // a character beyond the BMP is a surrogate pair
}

TEST(WindowsNames, DevicePrefixesLeaveTheFileNameSpace) {
  for (const char* name : {"\\\\?\\C:\\x", "\\\\.\\PhysicalDrive0", "//?/C:/x", "//./pipe/p", "\\??\\C:\\x"}) {
    EXPECT_TRUE(HasWindowsDevicePrefix(name)) << name;
  }
  for (const char* name : {"\\\\server\\share\\x", "C:\\x", "/abs", "a\\?\\b", "\\\\"}) {
    EXPECT_FALSE(HasWindowsDevicePrefix(name)) << name;
  }
}

// Entry names as the Windows build parses them: refused where any
// component is not plain, UNC and drive prefixes rebased like any root.
TEST(WindowsNames, EntryNamesOnAWindowsFileSystem) {
  if (!WindowsFileSystem()) GTEST_SKIP() << "names are held to Windows rules only where files land on Windows";
  struct Case {
    const char* name;
    const char* joined;  // null: refused
  } cases[] = {
      {"dir/CON", nullptr},          {"nul.txt", nullptr},           {"a/b.txt:stream", nullptr},
      {"trailing./x", nullptr},      {"x/y ", nullptr},              {"\\\\?\\C:\\Windows\\x", nullptr},
      {"//./COM1", nullptr},         {"a/what?", nullptr},
      {"\\\\server\\share\\f.txt", "server/share/f.txt"}, {"C:\\dir\\f.txt", "dir/f.txt"},
      {"Dir/Sub/file.TXT", "Dir/Sub/file.TXT"},
  };
  for (const Case& c : cases) {
    EntryPath path;
    const int rc = EntryPath::Parse(c.name, NameRules::Windows, path);
    if (c.joined == nullptr) {
      EXPECT_EQ(rc, RAR_UNSAFE_ENTRY) << c.name << " accepted as " << path.Joined();
    } else {
      ASSERT_EQ(rc, RAR_SUCCESS) << c.name;
      EXPECT_EQ(path.Joined(), c.joined);
    }
  }
  // A component Windows cannot hold fails the entry as creating it would,
  // before anything is made; one unsafe anywhere still refuses it as unsafe.
  const std::string longest(255, 'n');
  const std::string pairs = [] {
    std::string out;
    for (int i = 0; i < 128; ++i) out += "\xF0\x9F\x98\x80";  // 256 units in 128 characters
    return out;
  }();
  EntryPath path;
  EXPECT_EQ(EntryPath::Parse("d/" + longest, NameRules::Windows, path), RAR_SUCCESS);
  EXPECT_EQ(EntryPath::Parse(longest + "n/f", NameRules::Windows, path), RAR_CREATE_ERROR);
  EXPECT_EQ(EntryPath::Parse("d/" + pairs, NameRules::Windows, path), RAR_CREATE_ERROR);
  EXPECT_EQ(EntryPath::Parse(longest + "n/CON", NameRules::Windows, path), RAR_UNSAFE_ENTRY);
  std::string target;
  EXPECT_EQ(LinkTarget::Check("../aux", 1, target), RAR_UNSAFE_ENTRY);
  EXPECT_EQ(LinkTarget::Check("sub/file.txt:s", 0, target), RAR_UNSAFE_ENTRY);
  EXPECT_EQ(LinkTarget::Check("sub/file.txt", 0, target), RAR_SUCCESS);
}

}  // namespace
}  // namespace unrar
