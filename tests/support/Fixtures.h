// Where the tests find real archives made by other archivers. They are not
// part of the project: a clone beside ../shared uses that copy, a lone clone
// uses what scripts/fetch-fixtures.sh put in the user's cache, and a test whose
// archive is in neither place is skipped with the reason, never passed.
//
// The folder of libarchive's RAR test archives is, in this order:
//   $TAMBLO_FIXTURES, ../shared/fixtures/rar beside the source tree,
//   ${XDG_CACHE_HOME:-$HOME/.cache}/tamblo/fixtures/rar.
// The archives collected by hand (no fetchable source) are only in
//   $TAMBLO_MORE_FIXTURES or ../shared/fixtures/rar-more,
// and those made by the archivers of the 1990s only in
//   $TAMBLO_OLD_FIXTURES or ../shared/fixtures/rar-old.
// tests/support/fixture-dir.sh answers the same for scripts.
//
//   TEST(X, Y) {
//     const std::string path = test_support::FixturePath("test_read_format_rar.rar");
//     TAMBLO_REQUIRE_FIXTURE(path);
//     ...
//   }
#pragma once

#include <string>

namespace test_support {

// The folder chosen by the order above; it may not exist.
const std::string& FixtureDir();
const std::string& MoreFixtureDir();
const std::string& OldFixtureDir();

// The path a named archive has in that folder, whether or not it is there.
std::string FixturePath(const std::string& name);
std::string MoreFixturePath(const std::string& name);
std::string OldFixturePath(const std::string& name);

// "" when path names an existing file, else why it does not (for a skip);
// also for scripts and tools that cannot skip through gtest.
std::string MissingFixture(const std::string& path);

}  // namespace test_support

// Skips the current test, naming the missing archive and where it was looked
// for. Only in a test body (or a void function it calls and checks with
// IsSkipped()), as GTEST_SKIP returns from the function it is in.
#define TAMBLO_REQUIRE_FIXTURE(path)                                                 \
  do {                                                                               \
    if (const std::string tamblo_why_ = ::test_support::MissingFixture(path);        \
        !tamblo_why_.empty()) {                                                      \
      GTEST_SKIP() << tamblo_why_;                                                   \
    }                                                                                \
  } while (0)
