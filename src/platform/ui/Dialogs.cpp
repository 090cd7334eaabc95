/*
 * Puts a question to the user and brings back the answer. Each helper packs its arguments into a
 * DialogRequest and sends it through Dialogs::ask, which hands it to the installed responder or,
 * with none set, to interactive(), where Qt's modal dialogs wait for the user. The helper then
 * reads just the part of the DialogAnswer it needs: the button, or the value once accepted. The
 * responder and the multi-button presenter are process-wide pointers, read afresh on each request.
 */
#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zav {

DialogResponder::~DialogResponder() = default;

namespace {
// Not owned: nothing here deletes it, and ask() calls through it whenever it is set. Whoever
// installs a responder must keep it alive until setResponder() replaces it or clears it with null.
DialogResponder* g_responder = nullptr;
// Consulted only inside interactive(), so an installed responder takes multi-button requests
// before it.
MultiButtonPresenter g_multiPresenter = nullptr;

QMessageBox::Icon toQtIcon(MsgIcon icon)
{
    switch (icon) {
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Question: return QMessageBox::Question;
    case MsgIcon::None: break;
    }
    return QMessageBox::NoIcon;
}

struct ButtonMap
{
    MsgButton ours;
    QMessageBox::StandardButton qt;
};
// Read in both directions: from our flags to Qt's when a box is built, and from the button Qt
// reports back to ours. A flag missing from this table gets no button.
constexpr ButtonMap kButtons[] = {
    {Ok, QMessageBox::Ok},           {Cancel, QMessageBox::Cancel},     {Yes, QMessageBox::Yes},
    {No, QMessageBox::No},           {Abort, QMessageBox::Abort},       {Retry, QMessageBox::Retry},
    {Ignore, QMessageBox::Ignore},   {YesToAll, QMessageBox::YesToAll}, {NoToAll, QMessageBox::NoToAll},
};

// The button a closed box answers: Cancel, else No, else the only button.
int escapeAnswer(MsgButtons buttons)
{
    if (buttons & Cancel)
        return Cancel;
    if (buttons & No)
        return No;
    if (buttons & Ok)
        return Ok;
    // Abort | Retry, for example, holds none of the three.
    return NoButton;
}

DialogAnswer interactive(const DialogRequest& r)
{
    DialogAnswer a;
    QWidget* parent = QApplication::activeWindow();
    const QString caption = r.caption.isEmpty() ? QApplication::applicationName() : r.caption;
    switch (r.kind) {
    case DialogRequest::Message: {
        QMessageBox box(toQtIcon(r.icon), caption, r.text, QMessageBox::NoButton, parent);
        QMessageBox::StandardButtons std;
        for (const auto& b : kButtons)
            if (r.buttons & b.ours)
                std |= b.qt;
        // A box needs at least one button, so a request that names none gets Ok.
        if (std == QMessageBox::NoButton)
            std = QMessageBox::Ok;
        box.setStandardButtons(std);
        const int pressed = box.exec();
        // The fallback goes in first and stays only if exec() returns nothing found in the table.
        // A request without buttons counts as Ok, matching the button added above.
        a.button = escapeAnswer(r.buttons ? r.buttons : Ok);
        for (const auto& b : kButtons)
            if (pressed == b.qt)
                a.button = b.ours;
        // True whichever button was pressed, Cancel included: the choice itself is in button.
        a.accepted = true;
        break;
    }
    case DialogRequest::MultiButton: {
        if (g_multiPresenter) {
            a.button = g_multiPresenter(r);
            break;
        }
        QMessageBox box(toQtIcon(r.icon), caption, r.text, QMessageBox::NoButton, parent);
        QList<QAbstractButton*> buttons;
        // An empty caption adds a null entry instead of being skipped, so positions keep their
        // numbers: with "A", "" and "B" the box shows two buttons, and B still answers 3.
        for (int i = 0; i < r.captions.size() && i < 6; ++i)
            buttons << (r.captions[i].isEmpty() ? nullptr : box.addButton(r.captions[i], QMessageBox::ActionRole));
        box.exec();
        // Zero stands when none of the listed buttons was clicked. If all captions are empty, Qt
        // supplies its own OK button, which is not in the list and so also answers 0.
        a.button = 0;
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i] && box.clickedButton() == buttons[i])
                a.button = i + 1;
        break;
    }
    case DialogRequest::TextPrompt: {
        bool ok = false;
        // The flag is what tells a cancel from an empty text the user accepted; the returned
        // string is empty in both cases.
        a.value = QInputDialog::getText(parent, caption, r.text, QLineEdit::Normal, r.value, &ok);
        a.accepted = ok;
        break;
    }
    case DialogRequest::OpenFile:
        a.value = QFileDialog::getOpenFileName(parent, caption, r.value, r.filter);
        // Qt's file pickers return an empty string on cancel, so emptiness alone decides
        // acceptance here and in the two cases below.
        a.accepted = !a.value.isEmpty();
        break;
    case DialogRequest::SaveFile:
        a.value = QFileDialog::getSaveFileName(parent, caption, r.value, r.filter);
        a.accepted = !a.value.isEmpty();
        break;
    case DialogRequest::Directory:
        a.value = QFileDialog::getExistingDirectory(parent, caption, r.value);
        a.accepted = !a.value.isEmpty();
        break;
    }
    return a;
}
} // namespace

DialogAnswer Dialogs::ask(const DialogRequest& request)
{
    if (g_responder)
        return g_responder->answer(request);
    return interactive(request);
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

bool Dialogs::confirm(const QString& text, const QString& caption)
{
    // Anything other than Yes is false, so a box closed without a choice counts as a refusal.
    return message(MsgIcon::Question, text, Yes | No, caption) == Yes;
}

int Dialogs::multiButton(const QString& caption, const QString& text, MsgIcon icon, const QStringList& captions)
{
    DialogRequest r;
    r.kind = DialogRequest::MultiButton;
    r.icon = icon;
    r.caption = caption;
    r.text = text;
    // The list is brought to exactly six entries, so a responder or presenter can index all six
    // places: two captions gain four empty ones, and a seventh is dropped.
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
    // The caller's text is the starting value and is left untouched on a cancel.
    if (a.accepted)
        value = a.value;
    return a.accepted;
}

static QString fileRequest(DialogRequest::Kind kind, const QString& caption, const QString& folder,
                           const QString& filter)
{
    DialogRequest r;
    r.kind = kind;
    r.caption = caption;
    r.value = folder;
    r.filter = filter;
    const DialogAnswer a = Dialogs::ask(r);
    // The request's value carries the starting folder in, and the answer's value the chosen path
    // out. Without acceptance that value is ignored and callers get a null string.
    return a.accepted ? a.value : QString();
}

QString Dialogs::openFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return fileRequest(DialogRequest::OpenFile, caption, folder, filter);
}

QString Dialogs::saveFileName(const QString& caption, const QString& folder, const QString& filter)
{
    return fileRequest(DialogRequest::SaveFile, caption, folder, filter);
}

QString Dialogs::directory(const QString& caption, const QString& folder)
{
    return fileRequest(DialogRequest::Directory, caption, folder, {});
}

void Dialogs::setResponder(DialogResponder* responder) { g_responder = responder; }
DialogResponder* Dialogs::responder() { return g_responder; }
void Dialogs::setMultiButtonPresenter(MultiButtonPresenter presenter) { g_multiPresenter = presenter; }

} // namespace zav
