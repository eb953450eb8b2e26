// Names and link targets as an archive may state them, and what becomes of
// them below the destination.
#include <gtest/gtest.h>

#include <string>

#include "RarLibrary.h"
#include "extract/EntryPath.h"
#include "extract/LinkTarget.h"
#include "extract/WindowsNames.h"

namespace unrar {
namespace {

// Where files land on Windows, a name that survives the rules below is
// still refused when a component is no plain Windows name ("a:b", "...");
// WindowsNamesTest has those cases of its own.
bool PlainHere(const std::string& joined) {
  // On other systems the table's own expectation stands unchanged.
  if (!WindowsFileSystem()) return true;
  std::size_t from = 0;
  for (;;) {
    const std::size_t slash = joined.find('/', from);
    const std::string part = joined.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
    // Link targets come here unresolved, so "..", "." and empty parts are skipped and not judged
    // as names: of "../dir/f" only "dir" and "f" are checked.
    if (!part.empty() && part != "." && part != ".." && !IsPlainWindowsComponent(part)) return false;
    // The last component has no slash after it, so the walk may end only once that part has been
    // checked too.
    if (slash == std::string::npos) return true;
    from = slash + 1;
  }
}

struct NameCase {
  std::string name;
  std::string expected;  // joined components, or empty when refused
  // Defaulted so that a row naming only two values runs under the Windows rules; rows for Unix
  // hosts state theirs.
  NameRules rules = NameRules::Windows;
};

class EntryNames : public ::testing::TestWithParam<NameCase> {};

// A row expects refusal in two cases: its expected text is empty, or the joined result holds a
// component that Windows would not take plainly. The same table therefore serves both systems:
// "a:b" under Unix rules is accepted on Linux and refused where files land on Windows.
TEST_P(EntryNames, LandBelowTheDestinationOrAreRefused) {
  const NameCase& c = GetParam();
  EntryPath path;
  const int rc = EntryPath::Parse(c.name, c.rules, path);
  if (c.expected.empty() || !PlainHere(c.expected)) {
    EXPECT_EQ(rc, RAR_UNSAFE_ENTRY) << "accepted as " << path.Joined();
  } else {
    // Stops the case here on failure, since the path is only worth comparing after a successful
    // parse.
    ASSERT_EQ(rc, RAR_SUCCESS);
    EXPECT_EQ(path.Joined(), c.expected);
  }
}

// Prefixes are stripped before the components are judged: "C:/D:/e" loses both drives and leaves
// "e", while "ab:c" keeps its colon because two letters are no drive. What remains may hold no
// "..", even where the climb would stay inside, as in "a/..". Backslashes separate under Unix
// rules too, so "C:..\x" gives the ordinary component "C:.." followed by "x". The name with a NUL
// states its length, as a plain literal would end at "a".
INSTANTIATE_TEST_SUITE_P(
    Table, EntryNames,
    ::testing::Values(NameCase{"a.txt", "a.txt"}, NameCase{"dir/sub/b.txt", "dir/sub/b.txt"},
                      NameCase{"dir\\sub\\b.txt", "dir/sub/b.txt"}, NameCase{"./a//b/./c", "a/b/c"},
                      NameCase{"/etc/passwd", "etc/passwd"}, NameCase{"///x", "x"},
                      NameCase{"C:\\Windows\\x.dll", "Windows/x.dll"}, NameCase{"c:x", "x"},
                      NameCase{"C:/D:/e", "e"}, NameCase{"\\\\server\\share\\f", "server/share/f"},
                      NameCase{"ab:c", "ab:c"}, NameCase{"a:b", "b"}, NameCase{"dir/", "dir"}, NameCase{"..a/b..", "..a/b.."},
                      NameCase{"...", "..."},
                      // from Unix hosts a colon is an ordinary byte; only "X:/" and "X:\\" are drives
                      NameCase{"a:b", "a:b", NameRules::Unix}, NameCase{"c:x", "c:x", NameRules::Unix},
                      NameCase{"C:", "C:", NameRules::Unix}, NameCase{"dir/a:b.txt", "dir/a:b.txt", NameRules::Unix},
                      NameCase{"C:\\Windows\\x.dll", "Windows/x.dll", NameRules::Unix},
                      NameCase{"C:/D:/e", "e", NameRules::Unix}, NameCase{"/c:d:e", "c:d:e", NameRules::Unix},
                      NameCase{"C:..\\x", "C:../x", NameRules::Unix}, NameCase{"C:/../x", "", NameRules::Unix},
                      // refused
                      NameCase{"../x", ""}, NameCase{"a/../../x", ""}, NameCase{"a/..", ""},
                      NameCase{"..\\x", ""}, NameCase{"a\\..\\..\\x", ""}, NameCase{"/../x", ""},
                      NameCase{"C:..\\x", ""}, NameCase{"", ""}, NameCase{"/", ""}, NameCase{"C:", ""},
                      NameCase{".", ""}, NameCase{std::string("a\0b", 3), ""}, NameCase{"a\nb", ""},
                      NameCase{"a\x1b[2Jb", ""}, NameCase{"a\x7f", ""}));

// Parse strips a root or drive and goes on, but ParseRelative refuses such a target outright:
// "/etc/hostname" is not turned into "etc/hostname". The overload without rules refuses "C:x",
// which the Unix rules take as a name.
TEST(EntryNames, HardLinkTargetsMustBeRelative) {
  EntryPath path;
  EXPECT_EQ(EntryPath::ParseRelative("/etc/hostname", path), RAR_UNSAFE_ENTRY);
  EXPECT_EQ(EntryPath::ParseRelative("C:\\x", path), RAR_UNSAFE_ENTRY);
  EXPECT_EQ(EntryPath::ParseRelative("\\x", path), RAR_UNSAFE_ENTRY);
  EXPECT_EQ(EntryPath::ParseRelative("../../etc/hostname", path), RAR_UNSAFE_ENTRY);
  EXPECT_EQ(EntryPath::ParseRelative("C:x", path), RAR_UNSAFE_ENTRY);
  EXPECT_EQ(EntryPath::ParseRelative("C:/x", NameRules::Unix, path), RAR_UNSAFE_ENTRY);
  // Under Unix rules "C:x" is one component with a colon in it, so the outcome depends on whether
  // the files land on Windows.
  if (PlainHere("C:x")) {
    ASSERT_EQ(EntryPath::ParseRelative("C:x", NameRules::Unix, path), RAR_SUCCESS);
    EXPECT_EQ(path.Joined(), "C:x");
  } else {
    EXPECT_EQ(EntryPath::ParseRelative("C:x", NameRules::Unix, path), RAR_UNSAFE_ENTRY);
  }
  ASSERT_EQ(EntryPath::ParseRelative("dir/file.txt", path), RAR_SUCCESS);
  EXPECT_EQ(path.Joined(), "dir/file.txt");
}

struct TargetCase {
  std::string target;
  // This is how many ".." a target may start with: "../../a/b" is allowed at depth 2, "../../x" is
  // refused at depth 1.
  std::size_t depth;  // folders above the link
  bool allowed;
  NameRules rules = NameRules::Windows;
};

class LinkTargets : public ::testing::TestWithParam<TargetCase> {};

TEST_P(LinkTargets, StayInsideTheDestination) {
  const TargetCase& c = GetParam();
  std::string out;
  // PlainHere splits at forward slashes only, so backslashes are converted first; otherwise "..\x"
  // would be judged as one component.
  const bool allowed = c.allowed && PlainHere(WithForwardSlashes(c.target));
  EXPECT_EQ(LinkTarget::Check(c.target, c.depth, out, c.rules), allowed ? RAR_SUCCESS : RAR_UNSAFE_ENTRY)
      << c.target << " at depth " << c.depth;
}

// A leading climb is measured against the depth, but one after a named part is refused however
// deep the link lies: "l/../../x" fails even at depth 5, because "l" may itself be a link. Rooted
// and drive targets fail at depth 3 as well, so depth does not excuse them.
INSTANTIATE_TEST_SUITE_P(
    Table, LinkTargets,
    ::testing::Values(TargetCase{"file.txt", 0, true}, TargetCase{"dir/file.txt", 0, true},
                      TargetCase{"./file.txt", 0, true}, TargetCase{"../file.txt", 1, true},
                      TargetCase{"../../a/b", 2, true}, TargetCase{"..", 1, true},
                      TargetCase{"..\\x", 1, true}, TargetCase{".", 0, true},
                      // leaves the folder
                      TargetCase{"../file.txt", 0, false}, TargetCase{"../../x", 1, false},
                      TargetCase{"..\\..\\x", 1, false}, TargetCase{"/etc/passwd", 3, false},
                      TargetCase{"\\etc", 3, false}, TargetCase{"C:\\Windows", 3, false},
                      TargetCase{"d:x", 3, false}, TargetCase{"d:x", 0, true, NameRules::Unix},
                      TargetCase{"d:/x", 3, false, NameRules::Unix},
                      // a climb after a named part depends on what that part is on disk
                      TargetCase{"a/../x", 1, false}, TargetCase{"l/../../x", 5, false},
                      TargetCase{"", 0, false}, TargetCase{std::string("a\0b", 3), 0, false},
                      TargetCase{"a\rb", 0, false}));

TEST(LinkTargets, BackslashesBecomeSeparators) {
  std::string out;
  // Depth 1 pays for the single leading "..", so only the conversion of the separators is under
  // test.
  ASSERT_EQ(LinkTarget::Check("..\\dir\\f", 1, out), RAR_SUCCESS);
  EXPECT_EQ(out, "../dir/f");
}

}  // namespace
}  // namespace unrar
