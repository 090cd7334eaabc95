/*
 * Builds, checks and drives the input controls of forms. The makers return a widget or layout for
 * the caller to place, and the others act on controls handed to them. The range check and the
 * opening of a window answer false once the user has been told, so a caller only has to stop.
 * Nothing is kept between calls.
 */
#include "frame/forms/ControlUtils.h"

#include "frame/core/SilentAbort.h"
#include "platform/data/DataError.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/ui/Bind.h"
#include "platform/ui/DBEdit.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace zav {

bool CheckRangeEdits(const QLineEdit& from, const QLineEdit& to, const QString& what, bool& ranged)
{
    const bool hasFrom = !from.text().trimmed().isEmpty();
    const bool hasTo = !to.text().trimmed().isEmpty();
    // Equal flags mean both blank or both filled. Otherwise the message names the empty end: from
    // "A" with a blank to gives hasFrom true, hence " Final".
    if (hasFrom == hasTo) {
        ranged = hasFrom;
        return true;
    }
    Dialogs::error(QStringLiteral("Debe Seleccionar ") + what +
                   (hasFrom ? QStringLiteral(" Final") : QStringLiteral(" Inicial")));
    return false;
}

void KeepUpperCase(QLineEdit* edit)
{
    // textEdited comes from the user's editing, not from setText, so the setText below does not
    // run this again.
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper != text) {
            // setText moves the cursor to the end: b typed between A and C leaves it at 2, and it
            // is put back to 2 in "ABC".
            const int pos = edit->cursorPosition();
            edit->setText(upper);
            edit->setCursorPosition(pos);
        }
    });
}

QLineEdit* NewPasswordEdit(const char* objectName)
{
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(objectName));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMaxLength(10);
    KeepUpperCase(edit);
    return edit;
}

bool HandleDialogEnter(QWidget* dialog, QKeyEvent* event, const std::function<void()>& next)
{
    // The keypad's Enter carries KeypadModifier, so that one is masked out; Shift+Enter is left to
    // the caller.
    if ((event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) || (event->modifiers() & ~Qt::KeypadModifier))
        return false;
    if (auto* button = qobject_cast<QPushButton*>(dialog->focusWidget()))
        button->click();
    else
        next();
    return true;
}

ui::DBEdit* NewCodeEdit(data::DataSource* source, const QString& field, const QString& objectName, QWidget* parent)
{
    auto* edit = ui::bind<ui::DBEdit>(source, field, objectName, parent);
    edit->setUpperCase(true);
    return edit;
}

void ShowOnly(ui::DBEdit* edit)
{
    edit->setControlReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
}

QToolButton* NewLookupButton(QWidget* parent, const QString& objectName, const QString& hint)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setText(QStringLiteral("..."));
    button->setToolTip(hint);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

QWidget* EditWithButton(QLineEdit* edit, QToolButton* button)
{
    // The layout makes w the parent of both controls; w has no parent until the caller places it.
    auto* w = new QWidget;
    auto* row = new QHBoxLayout(w);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(edit);
    row->addWidget(button);
    return w;
}

QHBoxLayout* ButtonRow(std::initializer_list<QPushButton*> buttons)
{
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    return row;
}

QHBoxLayout* WalkedButtonRow(std::initializer_list<QPushButton*> buttons)
{
    for (QPushButton* b : buttons) {
        // Push buttons in a dialog start as autoDefault, so clearing the default alone would still
        // let Enter press one.
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    return ButtonRow(buttons);
}

bool OpenedForWindow(const std::function<void()>& open)
{
    // Steps done before a failure are not undone here.
    try {
        open();
    } catch (const SilentAbort&) {
        return false;
    } catch (const data::DataError& error) {
        Dialogs::error(QStringLiteral("Error abriendo las tablas\n") + error.message());
        return false;
    }
    return true;
}

} // namespace zav
