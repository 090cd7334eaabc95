/*
 * Stands in for the user while an object lives: the constructor makes it the responder for dialogs
 * and the destructor puts the former one back. Tests queue replies in the order the prompts will
 * come, and answer takes one from the front for each prompt. Every request is recorded first,
 * including those that need no reply, so texts and the shown methods cover them all.
 */
#include "support/ScriptedDialogs.h"

#include <gtest/gtest.h>

namespace zav::test {

ScriptedDialogs::ScriptedDialogs() : m_previous(Dialogs::responder()) { Dialogs::setResponder(this); }

// Objects must end in the reverse order of their creation, or an outdated responder is put back.
ScriptedDialogs::~ScriptedDialogs() { Dialogs::setResponder(m_previous); }

ScriptedDialogs& ScriptedDialogs::reply(int button)
{
    DialogAnswer a;
    a.button = button;
    a.accepted = true;
    m_queue.push_back(a);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::replyText(const QString& text)
{
    DialogAnswer a;
    a.accepted = true;
    a.value = text;
    m_queue.push_back(a);
    return *this;
}

ScriptedDialogs& ScriptedDialogs::replyFile(const QString& path) { return replyText(path); }

ScriptedDialogs& ScriptedDialogs::replyFile(const QString& path, const QString& filter)
{
    replyText(path);
    // Relies on replyText having just queued the answer at the back.
    m_queue.back().chosenFilter = filter;
    return *this;
}

ScriptedDialogs& ScriptedDialogs::replyCancel()
{
    DialogAnswer a;
    a.button = Cancel;
    a.accepted = false;
    m_queue.push_back(a);
    return *this;
}

DialogAnswer ScriptedDialogs::answer(const DialogRequest& request)
{
    m_requests << request;
    // A message with nothing to choose uses no queued reply, so tests script only real choices.
    const bool onlyOk = request.kind == DialogRequest::Message && (request.buttons == Ok || request.buttons == 0);
    if (onlyOk) {
        DialogAnswer a;
        a.button = Ok;
        a.accepted = true;
        return a;
    }
    if (m_queue.empty()) {
        // The failure does not stop the test, so a refusing answer is returned: Cancel if offered,
        // else No, else Ok.
        ADD_FAILURE() << "Unexpected prompt: " << request.text.toStdString();
        DialogAnswer a;
        if (request.kind == DialogRequest::Message)
            a.button = (request.buttons & Cancel) ? Cancel : (request.buttons & No) ? No : Ok;
        return a;
    }
    DialogAnswer a = m_queue.front();
    m_queue.pop_front();
    // A file type the dialog did not offer is a mistake of the test.
    if (!a.chosenFilter.isEmpty() && !request.filter.split(QStringLiteral(";;")).contains(a.chosenFilter))
        ADD_FAILURE() << "Filter not offered: " << a.chosenFilter.toStdString() << " in "
                      << request.filter.toStdString();
    if (request.kind == DialogRequest::MultiButton && a.button == Cancel && !a.accepted)
        a.button = 0; // closed with the close box
    return a;
}

QStringList ScriptedDialogs::texts() const
{
    QStringList out;
    for (const auto& r : m_requests)
        out << r.text;
    return out;
}

bool ScriptedDialogs::shown(const QString& text) const { return texts().contains(text); }

bool ScriptedDialogs::shownContaining(const QString& part) const
{
    for (const auto& r : m_requests)
        if (r.text.contains(part))
            return true;
    return false;
}

} // namespace zav::test
