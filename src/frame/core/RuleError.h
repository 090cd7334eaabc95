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
#include <QStringList>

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
    // Several messages, shown in order (one at least).
    explicit RuleError(const RuleMessages& messages);

    const RuleMessages& messages() const { return m_messages; }
    // The first message's text and icon: the refusal itself.
    const QString& text() const { return m_messages.first().text; }
    MsgIcon icon() const { return m_messages.first().icon; }
    QStringList texts() const;
    const char* what() const noexcept override { return m_what.constData(); }

    // This error with a message of the caller's shown after its own.
    RuleError followedBy(const RuleMessage& message) const;

private:
    RuleMessages m_messages;
    QByteArray m_what;
};

// The messages an abort carries: a rule's error's own, none for the silent
// abort (whatever it was about has been shown).
RuleMessages MessagesOf(const SilentAbort& abort);

// Raises the text as a rule's error (a refusal the window shows as an error).
[[noreturn]] void Refuse(const QString& text);
// The same shown as a warning.
[[noreturn]] void RefuseWithWarning(const QString& text);

} // namespace zav
