/*
 * Turns each kind of modal question into a DialogRequest and sends it through ask(), which picks
 * who answers: the installed responder first, then the presenters, and with neither the log. The
 * callers then reduce the DialogAnswer to a button, a flag or a string. The responder and
 * presenters are plain process-wide pointers without locking, so install them before the first
 * request that needs them.
 */
#include "platform/dialogs/Dialogs.h"

#include <QtGlobal>

namespace zav {

DialogResponder::~DialogResponder() = default;

namespace {
// Not owned: whoever installs a responder must set another or nullptr before destroying it.
DialogResponder* g_responder = nullptr;
MultiButtonPresenter g_multiPresenter = nullptr;
InteractivePresenter g_interactive = nullptr;

// Without a screen nobody can answer: the message goes to the log and the
// request is answered as a closed box, so a headless run never blocks.
DialogAnswer unattended(const DialogRequest& r)
{
    if (!r.text.isEmpty())
        qWarning("%s", qUtf8Printable(r.text));
    DialogAnswer a;
    // Yes | No answers No, so an unattended confirm() is false. The other kinds keep the defaults,
    // button 0 and not accepted, which their callers read as cancelled.
    if (r.kind == DialogRequest::Message)
        a.button = Dialogs::escapeButton(r.buttons ? r.buttons : Ok);
    return a;
}
} // namespace

DialogAnswer Dialogs::ask(const DialogRequest& request)
{
    if (g_responder)
        return g_responder->answer(request);
    // The multi-button presenter counts only when the interactive one is installed too; alone, it
    // would try to open a window in a headless run.
    if (request.kind == DialogRequest::MultiButton && g_multiPresenter && g_interactive) {
        DialogAnswer a;
        a.button = g_multiPresenter(request);
        return a;
    }
    return g_interactive ? g_interactive(request) : unattended(request);
}

int Dialogs::message(MsgIcon icon, const QString& text, MsgButtons buttons, const QString& caption)
{
    DialogRequest r;
    r.kind = DialogRequest::Message;
    r.icon = icon;
    r.text = text;
    r.buttons = buttons;
    r.caption = caption;
    return ask(r).button;
}

// Anything but Yes, a closed box included, counts as a refusal.
bool Dialogs::confirm(const QString& text, const QString& caption)
{
    return message(MsgIcon::Question, text, Yes | No, caption) == Yes;
}

int Dialogs::multiButton(const QString& caption, const QString& text, MsgIcon icon, const QStringList& captions)
{
    DialogRequest r;
    r.kind = DialogRequest::MultiButton;
    r.icon = icon;
    r.caption = caption;
    r.text = text;
    // The request carries exactly six captions: extra ones are cut and missing ones padded with
    // empty strings. Two captions become two plus four empty, so positions 1 and 2 keep their
    // meaning.
    r.captions = captions.mid(0, 6);
    while (r.captions.size() < 6)
        r.captions << QString();
    return ask(r).button;
}

bool Dialogs::askText(const QString& caption, const QString& prompt, QString& value)
{
    DialogRequest r;
    r.kind = DialogRequest::TextPrompt;
    r.caption = caption;
    r.text = prompt;
    r.value = value;
    const DialogAnswer a = ask(r);
    // On cancel the caller's value stays as it was.
    if (a.accepted)
        value = a.value;
    return a.accepted;
}

static QString fileRequest(DialogRequest::Kind kind, const QString& caption, const QString& folder,
                           const QString& filter, QString* chosenFilter = nullptr)
{
    DialogRequest r;
    r.kind = kind;
    r.caption = caption;
    r.value = folder;
    r.filter = filter;
    const DialogAnswer a = Dialogs::ask(r);
    // Cleared on cancel, so the caller never reads a filter left from an earlier call.
    if (chosenFilter)
        *chosenFilter = a.accepted ? a.chosenFilter : QString();
    return a.accepted ? a.value : QString();
}

QString Dialogs::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return fileRequest(DialogRequest::OpenFile, caption, folder, filter);
}

QString Dialogs::saveFileName(const QString& caption, const QString& folder, const QString& filter,
                              QString* chosenFilter)
{
    return fileRequest(DialogRequest::SaveFile, caption, folder, filter, chosenFilter);
}

QString Dialogs::directory(const QString& caption, const QString& folder)
{
    return fileRequest(DialogRequest::Directory, caption, folder, {});
}

// The order of the tests is the priority: Ok | Cancel gives Cancel, Yes | No gives No. A set with
// none of the three, such as Abort | Retry | Ignore, gives NoButton.
int Dialogs::escapeButton(MsgButtons buttons)
{
    if (buttons & Cancel)
        return Cancel;
    if (buttons & No)
        return No;
    if (buttons & Ok)
        return Ok;
    return NoButton;
}

void Dialogs::setResponder(DialogResponder* responder)
{
    g_responder = responder;
}
DialogResponder* Dialogs::responder()
{
    return g_responder;
}
void Dialogs::setMultiButtonPresenter(MultiButtonPresenter presenter)
{
    g_multiPresenter = presenter;
}
void Dialogs::setInteractivePresenter(InteractivePresenter presenter)
{
    g_interactive = presenter;
}

} // namespace zav
