/*
 * Turns a RuleError into dialogs followed by a SilentAbort, so code further out can stop without
 * showing the same text twice.
 */
#include "frame/forms/RuleMessages.h"

#include "platform/data/Store.h"
#include "platform/dialogs/Dialogs.h"

namespace zav {

void ShowRuleMessages(const RuleMessages& messages)
{
    for (const RuleMessage& m : messages)
        Dialogs::message(m.icon, m.text);
}

void TellAbort(const SilentAbort& abort)
{
    ShowRuleMessages(MessagesOf(abort));
}

void TellingRuleErrors(const data::Store* store, const std::function<void()>& call)
{
    try {
        call();
    } catch (const RuleError& e) {
        if (store && store->inTransaction())
            throw;
        // The messages are shown here because the SilentAbort thrown next is built without them.
        ShowRuleMessages(e.messages());
        throw SilentAbort();
    }
}

} // namespace zav
