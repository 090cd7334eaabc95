#pragma once
// The one door through which the program talks to the user in a modal way:
// message boxes, questions, multi-button choices, one-line text prompts and
// file dialogs. Window code never builds a QMessageBox itself, so a test can
// install a responder that answers from a script and records every message.

#include <QString>
#include <QStringList>

namespace zav {

enum class MsgIcon
{
    None, // plain message box, no icon
    Warning,
    Error,
    Information,
    Question,
};

// Buttons as bit flags; a call returns the single flag that was pressed.
enum MsgButton : int
{
    NoButton = 0,
    Ok = 0x1,
    Cancel = 0x2,
    Yes = 0x4,
    No = 0x8,
    Abort = 0x10,
    Retry = 0x20,
    Ignore = 0x40,
    YesToAll = 0x80,
    NoToAll = 0x100,
};
using MsgButtons = int;

struct DialogRequest
{
    enum Kind
    {
        Message,     // message box with standard buttons
        MultiButton, // buttons with the caller's own captions
        TextPrompt,  // one-line text entry
        OpenFile,
        SaveFile,
        Directory,
    };
    Kind kind = Message;
    MsgIcon icon = MsgIcon::None;
    QString caption;
    QString text;
    MsgButtons buttons = Ok; // Message
    QStringList captions;    // MultiButton: six entries, empty ones show no button
    QString value;           // TextPrompt: initial value; file dialogs: start folder
    QString filter;          // file dialogs
};

struct DialogAnswer
{
    int button = NoButton; // Message: a MsgButton; MultiButton: 1..6 or 0 when closed
    bool accepted = false; // TextPrompt and file dialogs
    QString value;         // TextPrompt text or chosen path
    QString chosenFilter;  // file dialogs: the filter (file type) the user left selected
};

// Answers in place of the user (tests). Installed with Dialogs::setResponder.
class DialogResponder
{
public:
    virtual ~DialogResponder();
    virtual DialogAnswer answer(const DialogRequest& request) = 0;
};

// Interactive presenter for the multi-button kind. The frame registers its own
// dialog window; without one a QMessageBox with custom buttons is used.
using MultiButtonPresenter = int (*)(const DialogRequest& request);

// The interactive face of every request: the widgets library installs Qt's
// dialogs when it loads. Without one (a headless program) a message is logged
// and answered as a closed box.
using InteractivePresenter = DialogAnswer (*)(const DialogRequest& request);

class Dialogs
{
public:
    // Shows a message box; returns the MsgButton pressed (Cancel or the
    // "escape" button when the box was closed).
    static int message(MsgIcon icon, const QString& text, MsgButtons buttons = Ok, const QString& caption = {});

    static void showMessage(const QString& text) { message(MsgIcon::None, text); }
    static void info(const QString& text) { message(MsgIcon::Information, text); }
    static void warning(const QString& text) { message(MsgIcon::Warning, text); }
    static void error(const QString& text) { message(MsgIcon::Error, text); }
    // Yes/No question; true for Yes.
    static bool confirm(const QString& text, const QString& caption = {});

    // Buttons with the caller's captions (positions 1..6); 0 when closed.
    static int multiButton(const QString& caption, const QString& text, MsgIcon icon, const QStringList& captions);

    // One-line text prompt; false when cancelled. value carries the initial
    // text in and the typed text out.
    static bool askText(const QString& caption, const QString& prompt, QString& value);

    // File dialogs; an empty result means cancelled. chosenFilter, when
    // given, receives the filter the user left selected (empty when the
    // answer did not say).
    static QString openFileName(const QString& caption, const QString& folder = {}, const QString& filter = {});
    static QString saveFileName(const QString& caption, const QString& folder = {}, const QString& filter = {},
                                QString* chosenFilter = nullptr);
    static QString directory(const QString& caption, const QString& folder = {});

    // nullptr restores the interactive dialogs.
    static void setResponder(DialogResponder* responder);
    static DialogResponder* responder();
    static void setMultiButtonPresenter(MultiButtonPresenter presenter);
    static void setInteractivePresenter(InteractivePresenter presenter);

    // The button a closed box answers: Cancel, else No, else Ok.
    static int escapeButton(MsgButtons buttons);

    // Everything above funnels through here.
    static DialogAnswer ask(const DialogRequest& request);
};

} // namespace zav
