/*
 * Asks the user for one line of text and hands back what was typed. AskText is the way in: with a
 * dialogs responder present it passes the question on, otherwise it builds a TfmEntrada on the
 * stack, sets the prompt, runs ShowInput and reads InputEdit once the modal loop has ended. Inside
 * the window, key presses for the edit go through eventFilter first, and Button1Click decides
 * whether the text may close the window.
 */
#include "frame/forms/TfmEntrada.h"

#include "frame/core/GlobalConstants.h"
#include "platform/dialogs/Dialogs.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace zav {

namespace {
const QString kCaption = QStringLiteral("ENTRADA DE DATOS");
}

TfmEntrada::TfmEntrada(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("fmEntrada"));
    setWindowTitle(kCaption);
    setFixedSize(260, 101);
    PromptLabel = new QLabel(this);
    PromptLabel->setObjectName(QStringLiteral("PromptLabel"));
    QFont bold = PromptLabel->font();
    bold.setBold(true);
    PromptLabel->setFont(bold);
    PromptLabel->setGeometry(36, 8, 200, 16);
    InputEdit = new QLineEdit(this);
    InputEdit->setObjectName(QStringLiteral("InputEdit"));
    InputEdit->setGeometry(36, 24, 193, 21);
    InputEdit->installEventFilter(this);
    Button1 = new QPushButton(QStringLiteral("&OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(42, 60, 75, 25);
    // As the default button, OK also answers Enter pressed in the edit, so that route passes the
    // same blank check.
    Button1->setDefault(true);
    Button2 = new QPushButton(QStringLiteral("&Cancel"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(146, 60, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TfmEntrada::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
    InputEdit->setFocus();
}

bool TfmEntrada::ShowInput()
{
    InputEdit->clear();
    InputEdit->setFocus();
    return exec() == QDialog::Accepted;
}

void TfmEntrada::Button1Click()
{
    // A text of blanks alone counts as empty: the window stays open and ShowInput does not return
    // yet.
    if (InputEdit->text().trimmed().isEmpty()) {
        Dialogs::error(QStringLiteral("Debe digitar el nombre del Reporte"));
        return;
    }
    accept();
}

bool TfmEntrada::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == InputEdit && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_T) && key->modifiers() == Qt::ControlModifier) {
            reject();
            return true;
        }
        // Only keys that yield exactly one character are tested, so Backspace and the arrows,
        // which are not in the list, still reach the edit. Blank and underscore are let through
        // even if SpecialChars holds them.
        const QString text = key->text();
        // The name becomes part of file and format names: punctuation and
        // the special letters are swallowed without a word.
        if (text.size() == 1 && text != QLatin1String(" ") && text != QLatin1String("_") &&
            SpecialChars.contains(text.at(0)))
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

// Serves Ctrl+T when the focus is outside the edit, for instance on a button.
void TfmEntrada::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_T && event->modifiers() == Qt::ControlModifier) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool AskText(const QString& prompt, QString& value)
{
    QString typed;
    bool ok = false;
    if (Dialogs::responder()) {
        // The responder gets the current value as its starting text, whereas the window starts
        // empty.
        typed = value;
        ok = Dialogs::askText(kCaption, prompt, typed);
    } else {
        TfmEntrada entry(QApplication::activeWindow());
        entry.PromptLabel->setText(prompt);
        ok = entry.ShowInput();
        typed = entry.InputEdit->text();
    }
    if (ok)
        value = typed.trimmed();
    return ok;
}

} // namespace zav
