#include "frame/core/RuleError.h"

namespace zav {

RuleError::RuleError(const QString& text, MsgIcon icon) : RuleError(RuleMessage{icon, text}) {}

RuleError::RuleError(const RuleMessage& message) : m_message(message), m_what(message.text.toUtf8()) {}

void Refuse(const QString& text)
{
    throw RuleError(text);
}

void RefuseWithWarning(const QString& text)
{
    throw RuleError(text, MsgIcon::Warning);
}

} // namespace zav
