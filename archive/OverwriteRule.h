// The answers about existing files during one extraction: a "Replace all"
// or "Skip all" holds for every later file, so the question is asked only
// until one of those is given.
#pragma once

#include <functional>
#include <optional>

#include "ExtractQuestions.h"

class OverwriteRule {
public:
  enum class Action { Write, Skip, Stop };

  // What becomes of an entry whose file is already on disk; `ask` puts the
  // question to the user when no earlier answer covers it.
  Action ForExisting(const std::function<OverwriteAnswer()>& ask);

private:
  std::optional<Action> m_forAll;
};
