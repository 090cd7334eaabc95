/*
 * Builds the exception that carries a rule's messages; the single-text and single-message
 * constructors delegate to the list one, which sets up both the list and the what() text.
 */
#include "frame/core/RuleError.h"

namespace zav {

RuleError::RuleError(const QString& text, MsgIcon icon) : RuleError(RuleMessage{icon, text}) {}

RuleError::RuleError(const RuleMessage& message) : RuleError(RuleMessages{message}) {}

RuleError::RuleError(const RuleMessages& messages) : m_messages(messages)
{
    // text() and icon() read the first element, so the list must never stay empty.
    if (m_messages.isEmpty())
        m_messages << RuleMessage{};
    // Kept as a member because what() hands out a pointer into these bytes.
    m_what = texts().join(QLatin1Char('\n')).toUtf8();
}

QStringList RuleError::texts() const
{
    QStringList out;
    for (const RuleMessage& m : m_messages)
        out << m.text;
    return out;
}

RuleError RuleError::followedBy(const RuleMessage& message) const
{
    return RuleError(RuleMessages(m_messages) << message);
}

RuleMessages MessagesOf(const SilentAbort& abort)
{
    if (const auto* error = dynamic_cast<const RuleError*>(&abort))
        return error->messages();
    return {};
}

void Refuse(const QString& text)
{
    throw RuleError(text);
}

void RefuseWithWarning(const QString& text)
{
    throw RuleError(text, MsgIcon::Warning);
}

} // namespace zav
