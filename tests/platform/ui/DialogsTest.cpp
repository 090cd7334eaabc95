/*
 * Checks message boxes, questions and text prompts in two ways. The first tests put a scripted
 * responder in place, which hands out prepared replies in order and records what was asked. The
 * others open real Qt boxes over a window with a focused edit and answer them by keys. A real box
 * blocks its caller until it closes, so those tests arm a callback with KeyTyping::whenReady
 * before the call; it acts inside the box and leaves what it saw in local variables. Once the call
 * returns, the tests check the answer, the captions or where the keyboard went.
 */
#include "platform/dialogs/Dialogs.h"
#include "support/KeyTyping.h"
#include "support/ScriptedDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace zav;

TEST(Dialogs, ScriptedResponderRecordsMessagesAndAnswersQuestions)
{
    test::ScriptedDialogs dlg;
    Dialogs::error(QStringLiteral("Formato de Fecha errado"));
    // Replies are taken in the order given, one for each question. The error before them only
    // informs and uses none up.
    dlg.reply(Yes).reply(No);
    EXPECT_TRUE(Dialogs::confirm(QStringLiteral("¿Continuar?")));
    EXPECT_FALSE(Dialogs::confirm(QStringLiteral("¿Otra vez?")));
    dlg.reply(3);
    EXPECT_EQ(Dialogs::multiButton("t", "m", MsgIcon::Question, {"Si", "", "No"}), 3);
    ASSERT_EQ(dlg.requests().size(), 4);
    EXPECT_EQ(dlg.requests()[0].icon, MsgIcon::Error);
    EXPECT_TRUE(dlg.shown(QStringLiteral("Formato de Fecha errado")));
    // Three captions went in, one of them empty, and six are recorded: the request holds a list of
    // fixed length, not the list as passed.
    EXPECT_EQ(dlg.requests()[3].captions.size(), 6);
}

TEST(Dialogs, TextPromptKeepsValueWhenCancelled)
{
    test::ScriptedDialogs dlg;
    QString v = QStringLiteral("inicial");
    dlg.replyCancel();
    // The value goes in and out through the same variable, so a cancelled prompt must return false
    // and leave it as it was.
    EXPECT_FALSE(Dialogs::askText("c", "p", v));
    EXPECT_EQ(v, QStringLiteral("inicial"));
    dlg.replyText(QStringLiteral("nuevo"));
    EXPECT_TRUE(Dialogs::askText("c", "p", v));
    EXPECT_EQ(v, QStringLiteral("nuevo"));
}

// --- The interactive boxes, answered by keys ---------------------------------

namespace DialogsKeysTest {

using test::KeyTyping;

// One set of buttons and the answer Escape must give for it.
struct EscapeCase
{
    const char* name;
    MsgButtons buttons;
    int answer; // what Escape answers
};

// A window with the keyboard in one of its edits, as a form has it when it
// asks something.
struct AskingWindow
{
    AskingWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(new QLineEdit(&window));
        // The second edit gets the focus on purpose: a keyboard that came back merely to the first
        // field of the window would be noticed.
        edit = new QLineEdit(&window);
        edit->setObjectName("edtCampo");
        layout->addWidget(edit);
        window.show();
        QApplication::setActiveWindow(&window);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        edit->setFocus(Qt::OtherFocusReason);
    }
    QWidget window;
    QLineEdit* edit = nullptr;
};

TEST(DialogsKeys, EscapeAnswersCancelOrNoOrClosesABoxThatOnlyInformsAndTheKeyboardComesBack)
{
    // Cancel wins wherever it is present, then No; a box with a single button answers with that
    // button, even when it is Yes.
    const EscapeCase cases[] = {
        {"Ok", Ok, Ok},
        {"Yes alone", Yes, Yes},
        {"Yes/No", Yes | No, No},
        {"Ok/Cancel", Ok | Cancel, Cancel},
        {"Yes/No/Cancel", Yes | No | Cancel, Cancel},
        {"Cancel/Retry", Cancel | Retry, Cancel},
    };
    for (const EscapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        AskingWindow w;
        bool answered = false;
        // Armed before the box opens, since message returns only once the box has closed.
        KeyTyping::whenReady(KeyTyping::modalWithFocus<QMessageBox>(), [&] {
            answered = true;
            KeyTyping::press(Qt::Key_Escape);
            // A box Escape left open is closed so the test goes on.
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                ADD_FAILURE() << "Escape left the box open";
                // Without this the call below would not return and the whole run would hang. The
                // failure is recorded first, so closing the box by hand does not hide it.
                box->done(0);
            }
        });
        const int answer = Dialogs::message(MsgIcon::Warning, QStringLiteral("¿Continuar?"), c.buttons);
        // Tells a box that was answered by the key from a call that returned without the callback
        // having run.
        EXPECT_TRUE(answered);
        EXPECT_EQ(answer, c.answer);
        KeyTyping::expectFocus(w.edit, QStringLiteral("after the box closed"));
        EXPECT_EQ(QApplication::activeWindow(), &w.window);
    }
}

TEST(DialogsKeys, EnterAnswersTheFirstButtonAndTheKeyboardComesBack)
{
    AskingWindow w;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<QMessageBox>(), [] { KeyTyping::press(Qt::Key_Return); });
    EXPECT_EQ(Dialogs::message(MsgIcon::Question, QStringLiteral("¿Grabar?"), Yes | No), Yes);
    KeyTyping::expectFocus(w.edit, QStringLiteral("after the box closed"));
}

// A check that fails twice in a row asks two boxes one after the other, the
// second before the window the first gave the keyboard back to is active
// again: the second box is still that window's, and so is the keyboard
// once it closes.
TEST(DialogsKeys, TwoBoxesInARowGiveTheKeyboardBackToTheWindowThatAsked)
{
    AskingWindow w;
    const struct
    {
        const char* text;
        Qt::Key answer;
    } boxes[] = {{"Cuenta no existe", Qt::Key_Return}, {"Debe digitar el código de la cuenta", Qt::Key_Escape}};
    // There is no wait for the window to become active between the two passes; adding one would
    // take away the very situation tested.
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.text);
        QWidget* owner = nullptr;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<QMessageBox>(), [&] {
            // The parent is read while the box is open, because the box is no longer the active
            // modal widget after the call returns.
            owner = QApplication::activeModalWidget()->parentWidget();
            KeyTyping::press(box.answer);
        });
        Dialogs::error(QString::fromUtf8(box.text));
        EXPECT_EQ(owner, &w.window);
    }
    KeyTyping::expectFocus(w.edit, QStringLiteral("after both boxes closed"));
    EXPECT_EQ(QApplication::activeWindow(), &w.window);
}

// The boxes and prompts speak the program's language whatever translations
// the machine has: "Nombre Del Reporte" is asked with "Aceptar" and
// "Cancelar".
TEST(DialogsKeys, ButtonsOfBoxesAndPromptsAreInSpanish)
{
    AskingWindow w;
    // Lists the captions a user can see: hidden buttons are left out and the & that marks the
    // shortcut letter is removed. The list is sorted because the order of buttons in a box differs
    // between platforms.
    const auto buttonsOf = [](QWidget* dialog) {
        QStringList captions;
        for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>())
            if (b->isVisible())
                captions << b->text().remove(QLatin1Char('&'));
        captions.sort();
        return captions;
    };
    QStringList prompt;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<QInputDialog>(), [&] {
        auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
        prompt = buttonsOf(dialog);
        // Closes the prompt as a cancel, so askText returns false. The captions have to be
        // collected before this, while the buttons are still visible.
        dialog->reject();
    });
    QString name;
    EXPECT_FALSE(Dialogs::askText(QStringLiteral("Reportes"), QStringLiteral("Nombre Del Reporte"), name));
    EXPECT_EQ(prompt, (QStringList{QStringLiteral("Aceptar"), QStringLiteral("Cancelar")}));

    QStringList box;
    KeyTyping::whenReady(KeyTyping::modalWithFocus<QMessageBox>(), [&] {
        auto* dialog = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        box = buttonsOf(dialog);
        dialog->done(0);
    });
    // The five kinds of button in one box, so that a single opening checks each caption. The
    // answer is ignored, as done(0) closes the box without pressing a button.
    Dialogs::message(MsgIcon::Question, QStringLiteral("¿Grabar?"), Ok | Cancel | Yes | No | Retry);
    EXPECT_EQ(box, (QStringList{QStringLiteral("Aceptar"), QStringLiteral("Cancelar"), QStringLiteral("No"),
                                QStringLiteral("Reintentar"), QStringLiteral("Sí")}));
}

} // namespace DialogsKeysTest
