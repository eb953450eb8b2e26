/*
 * Turns an answer into an action, remembering it only when it was given for all files.
 */
#include "OverwriteRule.h"

OverwriteRule::Action OverwriteRule::ForExisting(const std::function<OverwriteAnswer()>& ask) {
  if (m_forAll) return *m_forAll;
  switch (ask()) {
    case OverwriteAnswer::Replace: return Action::Write;
    case OverwriteAnswer::Skip: return Action::Skip;
    case OverwriteAnswer::ReplaceAll: return *(m_forAll = Action::Write);
    case OverwriteAnswer::SkipAll: return *(m_forAll = Action::Skip);
    // Stop is not stored in m_forAll, unlike the two answers for all.
    case OverwriteAnswer::Cancel: break;
  }
  return Action::Stop;
}
