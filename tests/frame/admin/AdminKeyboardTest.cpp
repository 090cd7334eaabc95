// The administration windows typed as their users type them, every key sent
// to whatever has the focus: a user account with its profile, company and
// password; the own password change; the exchange rates day after day on
// the calendar.
#include "frame/admin/AdminWindows.h"
#include "frame/admin/TfmCambio.h"
#include "frame/admin/TfmPassword.h"
#include "frame/admin/TfmUsuarios.h"
#include "frame/session/DemoInstallation.h"
#include "frame/windows/MdiChildren.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBEdit.h"
#include "support/AdminFixture.h"
#include "support/KeyTyping.h"
#include "support/MdiWindows.h"

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QTabWidget>
#include <QTest>

namespace admin_keyboard_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class AdminKeyboardTest : public test::AdminFixture
{
protected:
    // Sets up in the order the keys need: menu, data and registered windows first, then the main
    // window shown and active, because typed keys go to whatever has the focus in the active
    // window.
    AdminKeyboardTest()
    {
        test::addTestMainMenu(m_main);
        // "Herramientas" > "Tasa de Cambio", as the main menu offers it.
        QMenu* tools = m_main.menuBar()->addMenu(QStringLiteral("&Herramientas"));
        QAction* rates = tools->addAction(QStringLiteral("Tasa de Cambio"));
        // The window is named by its class name as a string, and the lambda runs when the action
        // is triggered, so it can be connected before RegisterAdminWindows. Passing rates as
        // context ends the connection with the action.
        QObject::connect(rates, &QAction::triggered, rates,
                         [rates] { OpenMdiChild(rates, QStringLiteral("TfmCambio")); });
        global.insertRows(
            QStringLiteral("ZAVUSERS"),
            {QStringLiteral("TIPO"), QStringLiteral("USUARIO"), QStringLiteral("NOMUSR"), QStringLiteral("OPCIONES")},
            {{QStringLiteral("G"), QStringLiteral("CONTA"), QStringLiteral("Contabilidad"),
              QStringLiteral("Contabilidad1;mnuPuc;")}});
        addUser(QStringLiteral("OVERSEE"));
        RegisterAdminWindows();
        m_area = test::ShowMainWithMdiArea(m_main, QSize(1024, 768));
        EXPECT_TRUE(QTest::qWaitForWindowActive(&m_main));
    }
    // A failed test can leave a record half typed, so open edits are cancelled before the windows
    // go. The shared MDI area is cleared here because m_main, which holds it, is destroyed after
    // this body.
    ~AdminKeyboardTest() override
    {
        for (QWidget* w : MdiChildWindows())
            if (auto* form = qobject_cast<TfmMaestroSimple*>(w); form && form->tblMaestro->isEditing())
                form->tblMaestro->cancel();
        SetMainMdiArea(nullptr);
    }

    // The window as its menu command opens it, with the keyboard inside it
    // (else the fault is recorded and the keyboard is put in it as a click
    // would).
    template <class T> T* open(const char* className)
    {
        // The dialog texts go in as a function, so they are read when it is called and can include
        // messages that appear during the opening.
        return test::OpenFromMenu<T>(className, [this] { return dialogs.texts().join(u'|').toStdString(); });
    }
    // The column name is put into the SQL text, as it cannot be bound, while the user is bound. No
    // matching row gives an empty string.
    QString stored(const QString& user, const char* field)
    {
        return column(QStringLiteral("SELECT %1 FROM ZAVUSERS WHERE USUARIO = ?").arg(QString::fromLatin1(field)),
                      {user})
            .value(0)
            .toString();
    }
    // Gives each row as "2006-03-01=2280.55". QString::number keeps six significant digits by
    // default, which 2280.55 just fills; a longer rate would be rounded. A null rate reads as 0,
    // so it looks the same as a stored zero.
    QStringList rates()
    {
        QSqlQuery q =
            data::Store::open(yearFolder)->execute(QStringLiteral("SELECT FECHA, CAMBIO FROM TBLTASAS ORDER BY FECHA"));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('=') + QString::number(q.value(1).toDouble());
        return rows;
    }

    QMainWindow m_main;
    QMdiArea* m_area = nullptr;
};

} // namespace

TEST_F(AdminKeyboardTest, UserAccountIsTypedWithItsProfileCompanyAndThenItsPassword)
{
    auto* form = open<TfmUsuarios>("TfmUsuarios");
    ASSERT_NE(form, nullptr);
    // A step takes the keys, the state they must bring about, a direct call that reaches the same
    // state, and a text naming what was expected.
    KeyTyping::step([] { KeyTyping::press(Qt::Key_Insert, Qt::ControlModifier); },
                    [form] { return form->tblMaestro->state() == data::DatasetState::Insert; },
                    [form] { form->mniAdicionar->trigger(); }, "Ctrl+Insert starts a new user");
    KeyTyping::expectFocus(form->edtUsuario, "a new user starts in its log-in");
    // Typed in lower case on purpose for the checks below: the log-in is stored as "PEDRO", while
    // the name keeps its capitals as typed.
    KeyTyping::type(QStringLiteral("pedro"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("Pedro Pérez"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "chkCruce");
    KeyTyping::press(Qt::Key_Space);
    // Two Enters because one more control lies between chkCruce and chkCosto; a change in the tab
    // order shows up in the next check.
    KeyTyping::pressTimes(2, Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "chkCosto");
    KeyTyping::press(Qt::Key_Space);
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "cmbGrupo");
    // In a closed combo box a letter selects an entry by its visible text, so the key is "C" for
    // "Contabilidad", while the column receives the code CONTA.
    KeyTyping::type(QStringLiteral("C")); // "Contabilidad"
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "cmbEmpresa1");
    KeyTyping::type(QStringLiteral("P")); // "PRUEBAS LTDA"
    KeyTyping::step([] { KeyTyping::press(Qt::Key_G, Qt::ControlModifier); },
                    [form] { return !form->tblMaestro->isEditing(); }, [form] { form->mniGrabar->trigger(); },
                    "Ctrl+G saves the user");
    // Checked before the columns, so that a refused save is reported with its own message and not
    // just as a series of empty values.
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    const QString pedro = QStringLiteral("PEDRO");
    EXPECT_EQ(stored(pedro, "NOMUSR"), QStringLiteral("Pedro Pérez"));
    // Of the boxes, the keys ticked chkCruce and chkCosto; the row then holds 1 in CRUCEDOC and
    // 1000 in EXTENSION.
    EXPECT_EQ(stored(pedro, "CRUCEDOC"), QStringLiteral("1"));
    EXPECT_EQ(stored(pedro, "EXTENSION"), QStringLiteral("1000"));
    EXPECT_EQ(stored(pedro, "GRUPO"), QStringLiteral("CONTA"));
    // The company, too, is chosen by its name and stored by its code.
    EXPECT_EQ(stored(pedro, "FAMILI1"), QStringLiteral("000001"));
    EXPECT_TRUE(VerifyPassword(pedro, stored(pedro, "PASWORD"))) << "the first password is the log-in";

    // The password page is the third: Ctrl+Tab twice; its keys start in the
    // current password, Enter moves on and Enter on the confirmation is
    // "Actualizar".
    KeyTyping::step([] { KeyTyping::pressTimes(2, Qt::Key_Tab, Qt::ControlModifier); },
                    [form] { return form->pgcControl->currentWidget() == form->tbsContrasena; },
                    [form] { form->pgcControl->setCurrentWidget(form->tbsContrasena); },
                    "Ctrl+Tab goes to the page \"Cambiar Contraseña\"");
    KeyTyping::expectFocus(form->edtActual, "on the password page");
    // The stored hash is that of "PEDRO", so the lower-case keys are accepted only if the edit
    // turns them into capitals.
    KeyTyping::type(QStringLiteral("pedro"));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("clave9"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtConfirmar");
    KeyTyping::type(QStringLiteral("clave9"));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    // The keys were "clave9"; the hash has to match the capitals, "CLAVE9".
    EXPECT_TRUE(VerifyPassword(QStringLiteral("CLAVE9"), stored(pedro, "PASWORD")));
    // Returning to the first page is the sign of success, since no message is shown here.
    EXPECT_EQ(form->pgcControl->currentWidget(), form->tbsDatos);
}

TEST_F(AdminKeyboardTest, OwnPasswordIsChangedWithTabBetweenTheEditsAndEnterAtTheEnd)
{
    addUser(QStringLiteral("ANA"));
    global.store()->executeUpdate(QStringLiteral("UPDATE ZAVUSERS SET PASWORD = ? WHERE USUARIO = 'ANA'"),
                                  {HashPassword(QStringLiteral("VIEJA"))});
    gParams.UserName = QStringLiteral("ANA");
    TfmPassword window(&m_main);
    std::string firstFocus;
    // Has to be arranged before exec(), which blocks in its own event loop: the keys are typed
    // from inside that loop once the dialog has the focus. The captures by reference stay valid
    // because exec() returns before the locals go.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmPassword>(), [&] {
        firstFocus = KeyTyping::focusName();
        window.edtActual->setFocus(); // so a wrong first focus does not hide the rest
        KeyTyping::type(QStringLiteral("vieja"));
        KeyTyping::press(Qt::Key_Tab);
        KeyTyping::type(QStringLiteral("nueva1"));
        KeyTyping::press(Qt::Key_Tab);
        KeyTyping::type(QStringLiteral("nueva1"));
        KeyTyping::press(Qt::Key_Return);
    });
    // Nothing in the keys closes the dialog explicitly, so Accepted proves that Enter on the last
    // edit carried out the change and ended the window.
    EXPECT_EQ(window.exec(), QDialog::Accepted) << dialogs.texts().join(u'|').toStdString();
    EXPECT_EQ(firstFocus, "edtActual");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Contraseña modificada")});
    EXPECT_TRUE(VerifyPassword(
        QStringLiteral("NUEVA1"),
        column(QStringLiteral("SELECT PASWORD FROM ZAVUSERS WHERE USUARIO = 'ANA'")).value(0).toString()));
}

TEST_F(AdminKeyboardTest, PasswordTheDemoHandsOutIsTypedWholeWhereTheChangeAsksForIt)
{
    // Whatever the demo installation prints as the user's password must go
    // whole into "Contraseña Actual", or that user can never change it.
    const QString given = DemoInstallation::RandomPassword();
    addUser(QStringLiteral("DEMO"));
    gParams.UserName = QStringLiteral("DEMO");
    TfmPassword window(&m_main);
    QString typed;
    // Typing the password in lower case tests two things at once: that the edit gives back the
    // capitals, and that its length limit does not cut the end. A password containing a lower-case
    // letter would fail as well.
    KeyTyping::whenReady(KeyTyping::modalWithFocus<TfmPassword>(), [&] {
        KeyTyping::type(given.toLower());
        typed = window.edtActual->text();
        // Ends exec() without attempting a change; the text was copied just before.
        window.reject();
    });
    window.exec();
    // A line edit drops characters beyond maxLength without a message, so comparing the text is
    // what reveals the loss; both lengths are printed to explain it.
    EXPECT_EQ(typed.toStdString(), given.toStdString())
        << "the demo's password has " << given.size() << " characters, the edit takes "
        << window.edtActual->maxLength();
}

TEST_F(AdminKeyboardTest, RatesAreTypedDayAfterDayWithTheArrowsAndEnter)
{
    // From the menu by its keys: Alt+H, then Enter on its item.
    KeyTyping::press(Qt::Key_H, Qt::AltModifier);
    // Alt+H is the mnemonic in "&Herramientas"; Enter then runs the item highlighted in the opened
    // menu.
    KeyTyping::press(Qt::Key_Return);
    QApplication::processEvents();
    TfmCambio* form = nullptr;
    // Keeps the first rates window found and stays null if there is none, which the assertion
    // below catches.
    for (QWidget* w : MdiChildWindows())
        form = form ? form : qobject_cast<TfmCambio*>(w);
    ASSERT_NE(form, nullptr) << "the menu's keys open the rates";
    // No key is sent in this step: the calendar should have the focus from the opening alone.
    KeyTyping::step([] {}, [form] { return KeyTyping::focusedIn(form->CalTasas); },
                    [form] { KeyTyping::giveFocusTo(form); },
                    QStringLiteral("the rates open with the calendar's keyboard"));
    EXPECT_EQ(form->CalTasas->selectedDate(), QDate(2006, 3, 1));
    KeyTyping::press(Qt::Key_Return);
    EXPECT_EQ(KeyTyping::focusName(), "edtCambio");
    // The comma is the decimal sign. "2280,5" loses its 5 to Backspace and, with "55" added,
    // becomes "2280,55", stored as 2280.55.
    KeyTyping::type(QStringLiteral("2280,5"));
    KeyTyping::press(Qt::Key_Backspace);
    KeyTyping::type(QStringLiteral("55"));
    KeyTyping::press(Qt::Key_Return);
    // Enter stores nothing visible by itself but returns to the calendar, still on 1 March: Right
    // then gives the 2nd.
    EXPECT_TRUE(KeyTyping::focusedIn(form->CalTasas)) << KeyTyping::focusName();
    KeyTyping::press(Qt::Key_Right); // 2 March, kept without a rate
    // Down moves one week: 2 + 7 = 9.
    KeyTyping::press(Qt::Key_Down);  // 9 March
    EXPECT_EQ(form->CalTasas->selectedDate(), QDate(2006, 3, 9));
    KeyTyping::press(Qt::Key_Return);
    KeyTyping::type(QStringLiteral("2301"));
    KeyTyping::press(Qt::Key_Return);
    // The window is closed by key before the table is read, so the rows compared below are what
    // remains after closing.
    KeyTyping::press(Qt::Key_T, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_TRUE(MdiChildWindows().isEmpty()) << "Ctrl+T closes the window";
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
    // Three rows for three days visited. The days jumped over between the 2nd and the 9th get
    // none, and the 2nd holds 0 because no rate was typed.
    EXPECT_EQ(rates(), (QStringList{QStringLiteral("2006-03-01=2280.55"), QStringLiteral("2006-03-02=0"),
                                    QStringLiteral("2006-03-09=2301")}));
}

}  // namespace admin_keyboard_test
