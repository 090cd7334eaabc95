// The interactive face of the dialogs service: Qt's message boxes, input and
// file dialogs. Installed when this library loads, so every widget program
// shows real dialogs while headless programs keep the service's quiet answers.
#include "platform/ui/WidgetDialogs.h"

#include "platform/dialogs/Dialogs.h"
#include "platform/ui/KeyboardReturn.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace zav {

namespace {

QMessageBox::Icon toQtIcon(MsgIcon icon)
{
    // Without a default label, compilers that check enum switches can point out an icon added to
    // MsgIcon later.
    switch (icon) {
    case MsgIcon::Warning:
        return QMessageBox::Warning;
    case MsgIcon::Error:
        return QMessageBox::Critical;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// The buttons' captions are the program's own, in Spanish: Qt's depend on
// a translation the machine may not have.
struct ButtonMap
{
    // The bit tested in the request's button mask and handed back as the answer.
    MsgButton ours;
    QMessageBox::StandardButton qt;
    const char* caption;
};
// One row is all a button needs: the table adds it to the box, gives its caption and translates
// the press back. Row order does not set the screen order, which QMessageBox decides by role.
constexpr ButtonMap kButtons[] = {
    {Ok, QMessageBox::Ok, "Aceptar"},
    {Cancel, QMessageBox::Cancel, "Cancelar"},
    {Yes, QMessageBox::Yes, "Sí"},
    {No, QMessageBox::No, "No"},
    {Abort, QMessageBox::Abort, "Anular"},
    {Retry, QMessageBox::Retry, "Reintentar"},
    {Ignore, QMessageBox::Ignore, "Ignorar"},
    {YesToAll, QMessageBox::YesToAll, "Sí a todo"},
    {NoToAll, QMessageBox::NoToAll, "No a todo"},
};

DialogAnswer widgetDialog(const DialogRequest& r)
{
    // Made before any dialog opens, while the asking window still has the keyboard, and destroyed
    // after the boxes below, whose scopes end first.
    const ui::KeyboardReturn keyboard;
    DialogAnswer a;
    QWidget* parent = keyboard.window();
    const QString caption = r.caption.isEmpty() ? QApplication::applicationName() : r.caption;
    switch (r.kind) {
    case DialogRequest::Message: {
        QMessageBox box(toQtIcon(r.icon), caption, r.text, QMessageBox::NoButton, parent);
        QMessageBox::StandardButtons std;
        for (const auto& b : kButtons)
            if (r.buttons & b.ours)
                std |= b.qt;
        // Reached when the request names no button of the table; the box then shows a single
        // "Aceptar".
        if (std == QMessageBox::NoButton)
            std = QMessageBox::Ok;
        box.setStandardButtons(std);
        // Captions can only be set now: the buttons exist once setStandardButtons() has run, and
        // button() gives null for those not in the box.
        for (const auto& b : kButtons)
            if (QAbstractButton* button = box.button(b.qt))
                button->setText(QString::fromUtf8(b.caption));
        const int pressed = box.exec();
        // The answer kept when exec() returns no button of the table. An empty mask counts as Ok
        // here, matching the box shown.
        a.button = Dialogs::escapeButton(r.buttons ? r.buttons : Ok);
        for (const auto& b : kButtons)
            if (pressed == b.qt)
                a.button = b.ours;
        a.accepted = true;
        break;
    }
    case DialogRequest::MultiButton: {
        QMessageBox box(toQtIcon(r.icon), caption, r.text, QMessageBox::NoButton, parent);
        QList<QAbstractButton*> buttons;
        // At most six captions are used. An empty one adds no button but keeps its place, so the
        // answer is the caption's position: with "A", "" and "C", pressing "C" gives 3.
        for (int i = 0; i < r.captions.size() && i < 6; ++i)
            buttons << (r.captions[i].isEmpty() ? nullptr : box.addButton(r.captions[i], QMessageBox::ActionRole));
        box.exec();
        // Stays 0 when the button clicked is none of the captions'.
        a.button = 0;
        for (int i = 0; i < buttons.size(); ++i)
            if (buttons[i] && box.clickedButton() == buttons[i])
                a.button = i + 1;
        break;
    }
    case DialogRequest::TextPrompt: {
        QInputDialog prompt(parent);
        prompt.setWindowTitle(caption);
        prompt.setLabelText(r.text);
        prompt.setTextValue(r.value);
        prompt.setOkButtonText(QStringLiteral("Aceptar"));
        prompt.setCancelButtonText(QStringLiteral("Cancelar"));
        a.accepted = prompt.exec() == QDialog::Accepted;
        // A cancelled prompt gives back the value it was opened with, not what was typed.
        a.value = a.accepted ? prompt.textValue() : r.value;
        break;
    }
    case DialogRequest::OpenFile:
        // Qt's file functions return an empty string on cancel, so an empty path is the sign of a
        // refusal here and in the two cases below.
        a.value = QFileDialog::getOpenFileName(parent, caption, r.value, r.filter);
        a.accepted = !a.value.isEmpty();
        break;
    case DialogRequest::SaveFile:
        a.value = QFileDialog::getSaveFileName(parent, caption, r.value, r.filter, &a.chosenFilter);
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

namespace ui {

void installWidgetDialogs()
{
    // Called from a static initialiser, possibly before a QApplication exists, so no widget may be
    // created here.
    Dialogs::setInteractivePresenter(&widgetDialog);
}

namespace {
// Every program that links the widgets gets them without a call of its own.
const bool g_installed = (installWidgetDialogs(), true);
} // namespace

} // namespace ui

} // namespace zav
