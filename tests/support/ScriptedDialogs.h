#pragma once
// Answers the program's dialogs from a queue and records every request, so a
// test can assert what the user was told and nothing ever blocks.
//
// Plain messages whose only button is OK are answered at once and recorded.
// Any other prompt (a question, a multi-button choice, a text prompt, a file
// dialog) takes the next scripted answer; when none is queued the test fails
// and the prompt is answered as if the user closed it.

#include "platform/dialogs/Dialogs.h"

#include <QList>
#include <deque>

namespace zav::test {

class ScriptedDialogs : public DialogResponder
{
public:
    // Installs itself as the responder; the destructor restores the previous one.
    ScriptedDialogs();
    ~ScriptedDialogs() override;

    // Queue answers, used in order.
    ScriptedDialogs& reply(int button);              // Message or MultiButton
    ScriptedDialogs& replyText(const QString& text); // TextPrompt (accepted)
    ScriptedDialogs& replyFile(const QString& path); // file dialogs (accepted)
    // A save dialog accepted with path and filter left selected (one of the
    // request's filters, e.g. "Documento PDF (*.pdf)").
    ScriptedDialogs& replyFile(const QString& path, const QString& filter);
    ScriptedDialogs& replyCancel();                  // any kind, cancelled/closed

    DialogAnswer answer(const DialogRequest& request) override;

    const QList<DialogRequest>& requests() const { return m_requests; }
    QStringList texts() const;
    bool shown(const QString& text) const;           // some request's text equals text
    bool shownContaining(const QString& part) const; // some request's text contains part
    void clear() { m_requests.clear(); }
    int pending() const { return int(m_queue.size()); }

private:
    DialogResponder* m_previous = nullptr;
    std::deque<DialogAnswer> m_queue;
    QList<DialogRequest> m_requests;
};

} // namespace zav::test
