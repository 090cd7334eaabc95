#pragma once
// What a rule tells the user, as a value.
//
// Rules (src/*/rules, src/frame/posting) show no dialogs: a refusal or a
// failure that ends what they were doing is raised as RuleError carrying the
// Spanish text (and the icon) the window shows, and what a rule has to say
// without ending anything (a warning after a batch, a line skipped) comes
// back as RuleMessages in its outcome. A headless caller (a batch run, an
// import, the tests) reads the text; a window shows it once its unit of work
// has ended, so nothing waits on a box while a write transaction is open.
//
// RuleError is a SilentAbort: every handler that ends an operation on the
// silent abort ends it the same way on a rule's error. The difference is that
// its message has not been shown yet; the window layer shows it where the
// unit of work ends (frame/forms/RuleMessages.h), and goes on with the
// silent abort from there.
#include "frame/core/SilentAbort.h"
#include "platform/dialogs/Dialogs.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace zav {

struct RuleMessage
{
    MsgIcon icon = MsgIcon::Error;
    QString text;

    bool operator==(const RuleMessage& other) const = default;
};
using RuleMessages = QList<RuleMessage>;

inline RuleMessage RuleWarning(const QString& text)
{
    return {MsgIcon::Warning, text};
}

class RuleError : public SilentAbort
{
public:
    explicit RuleError(const QString& text, MsgIcon icon = MsgIcon::Error);
    explicit RuleError(const RuleMessage& message);

    const RuleMessage& message() const { return m_message; }
    const QString& text() const { return m_message.text; }
    MsgIcon icon() const { return m_message.icon; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    RuleMessage m_message;
    QByteArray m_what;
};

// Raises the text as a rule's error (a refusal the window shows as an error).
[[noreturn]] void Refuse(const QString& text);
// The same shown as a warning.
[[noreturn]] void RefuseWithWarning(const QString& text);

} // namespace zav
