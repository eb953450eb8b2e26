// The wrapper's own rules around the module's per-entry calls: which answer
// about an existing file holds for which later one, and where an entry
// would land (the file it asks about).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "EntryDestination.h"
#include "EntrySelection.h"
#include "OverwriteRule.h"

namespace {

using Answer = OverwriteAnswer;
using Action = OverwriteRule::Action;

struct RuleCase {
  const char* what;
  std::vector<Answer> answers;   // given in turn to the questions asked
  std::vector<Action> actions;   // for four existing files in a row
  size_t asked;
};

TEST(OverwriteRule, AnAllAnswerHoldsForTheRestAndOnlyThenStopsTheQuestions) {
  const std::vector<RuleCase> cases = {
      {"one by one", {Answer::Replace, Answer::Skip, Answer::Skip, Answer::Replace},
       {Action::Write, Action::Skip, Action::Skip, Action::Write}, 4},
      {"replace all after a skip", {Answer::Skip, Answer::ReplaceAll},
       {Action::Skip, Action::Write, Action::Write, Action::Write}, 2},
      {"skip all at once", {Answer::SkipAll}, {Action::Skip, Action::Skip, Action::Skip, Action::Skip}, 1},
      {"cancel stops, asked again after", {Answer::Replace, Answer::Cancel, Answer::Cancel, Answer::Skip},
       {Action::Write, Action::Stop, Action::Stop, Action::Skip}, 4},
  };
  for (const RuleCase& c : cases) {
    OverwriteRule rule;
    size_t asked = 0;
    std::vector<Action> actions;
    for (int i = 0; i < 4; ++i) actions.push_back(rule.ForExisting([&] { return c.answers.at(asked++); }));
    EXPECT_EQ(actions, c.actions) << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
  }
}

TEST(EntryDestination, PlacesTheNameBelowTheFolderAsTheModuleDoes) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"a.txt", "/out/a.txt"},
      {"docs/sub/b.txt", "/out/docs/sub/b.txt"},
      {"docs\\b.txt", "/out/docs/b.txt"},
      {"/abs//./c.txt", "/out/abs/c.txt"},
      {"C:\\win\\d.txt", "/out/win/d.txt"},
      {"a:b.txt", "/out/a:b.txt"},  // a colon alone is an ordinary byte
      {"../up.txt", ""},
      {"docs/../../x", ""},
      {"./", ""},
  };
  for (auto [name, path] : cases) {
#ifdef _WIN32
    std::replace(path.begin(), path.end(), '/', '\\');
#endif
    EXPECT_EQ(EntryDestination("/out/", name), path) << name;
  }
}

TEST(EntrySelection, TakesTheChosenEntriesAndWhatLiesBelowThemOnly) {
  const EntrySelection selection({"docs", "a.txt", "win\\sub\\", ""});
  const std::vector<std::pair<std::string, bool>> cases = {
      {"docs", true},         {"docs/x.txt", true},  {"docs\\deep\\y", true}, {"a.txt", true},
      {"win/sub/z", true},    {"docs2/z.txt", false}, {"doc", false},          {"a.txt2", false},
      {"other/docs", false},  {"win", false},
  };
  for (const auto& [name, taken] : cases) EXPECT_EQ(selection.Takes(name), taken) << name;
  EXPECT_TRUE(EntrySelection({""}).Empty());
}

}  // namespace
