#pragma once
// What a rule says, as a value (frame/core/RuleError.h): the texts of the
// refusal a call raised, empty when it went through, and the texts of the
// messages an outcome carries.
#include "frame/core/RuleError.h"

#include <QStringList>

namespace zav::test {

template <typename Call> RuleMessages RefusalMessages(Call&& call)
{
    try {
        call();
    } catch (const RuleError& e) {
        return e.messages();
    }
    return {};
}

inline QStringList Texts(const RuleMessages& messages)
{
    QStringList out;
    for (const RuleMessage& m : messages)
        out << m.text;
    return out;
}

template <typename Call> QStringList Refusal(Call&& call)
{
    return Texts(RefusalMessages(call));
}

} // namespace zav::test
