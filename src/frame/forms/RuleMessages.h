#pragma once
// The window's side of what the rules say (frame/core/RuleError.h): their
// messages shown through the dialogs service, in the order they were said,
// once the unit of work they came from has ended.
#include "frame/core/RuleError.h"

#include <functional>

namespace zav::data {
class Store;
} // namespace zav::data

namespace zav {

void ShowRuleMessages(const RuleMessages& messages);

// What an operation that ended on the silent abort still has to say: a
// rule's error is shown, the silent abort itself says nothing.
void TellAbort(const SilentAbort& abort);

// Runs call; a rule's error escaping it is shown and goes on as the silent
// abort (its message told). While store has a unit of work open the error
// goes on as it is: the unit's own end tells it, after its rollback.
void TellingRuleErrors(const data::Store* store, const std::function<void()>& call);

} // namespace zav
