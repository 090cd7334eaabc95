// The credit authorisation typed as a supervisor types it: user, Enter,
// password, Enter, Enter on "Aceptar". Only a known user with the right
// password and authorising power gets a number, only OK stores it, and the
// stored row names the user whose password was checked.
#include "partners/customers/TFmAutoriza.h"

#include "support/AdminFixture.h"
#include "support/KeyTyping.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>

namespace authorization_test {

using namespace zav;
using zav::test::KeyTyping;

namespace {

class AuthorizationTest : public test::AdminFixture
{
protected:
    AuthorizationTest()
    {
        addPerson(QStringLiteral("JEFE"), QStringLiteral("CLAVE1"), QStringLiteral("T"));
        addPerson(QStringLiteral("CAJERO"), QStringLiteral("CLAVE2"), QStringLiteral("F"));
        addPerson(QStringLiteral("AUXILIAR"), QStringLiteral("CLAVE3"), QString());
        dialog.SetCustomer(QStringLiteral("C001"), QStringLiteral("FERRETERIA LA 14"));
    }

    void addPerson(const QString& user, const QString& password, const QString& power)
    {
        addUser(user);
        global.store()->executeUpdate(QStringLiteral("UPDATE ZAVUSERS SET PASWORD = ?, POWERL = ? WHERE USUARIO = ?"),
                                      {HashPassword(password), power, user});
    }

    // Runs the dialog; keys are typed once it is up with the keyboard, then
    // the dialog is closed with Esc if the keys left it open.
    int run(const std::function<void()>& keys)
    {
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TFmAutoriza>(), [&] {
            firstFocus = KeyTyping::focusName();
            keys();
            QApplication::processEvents();
            if (dialog.isVisible()) {
                stayedOpen = true;
                KeyTyping::press(Qt::Key_Escape);
            }
        });
        stayedOpen = false;
        return dialog.ShowIssueAuthorization();
    }

    // Types the user and the password, each ended by Enter.
    static void typeCredentials(const QString& user, const QString& password)
    {
        KeyTyping::type(user);
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(password);
        KeyTyping::press(Qt::Key_Return);
    }

    QList<QVariantList> storedRows()
    {
        QSqlQuery q = dm.AdsLocal()->store()->execute(
            QStringLiteral("SELECT USUARIO, CLIENTE, FECHA, TIPO, NUMERO, CAC, HORA FROM TBLAUTORIZ"));
        QList<QVariantList> rows;
        while (q.next())
            rows.append({q.value(0), q.value(1), q.value(2), q.value(3), q.value(4), q.value(5), q.value(6)});
        return rows;
    }

    TFmAutoriza dialog;
    std::string firstFocus;
    bool stayedOpen = false;
};

TEST_F(AuthorizationTest, OkStoresOneRowForTheCheckedUserAndShowsItsNumber)
{
    std::string focusAfterPassword;
    const int result = run([&] {
        typeCredentials(QStringLiteral("jefe"), QStringLiteral("clave1"));
        focusAfterPassword = KeyTyping::focusName();
        KeyTyping::press(Qt::Key_Return);
    });
    EXPECT_EQ(result, TFmAutoriza::mrOk) << dialogs.texts().join(u'|').toStdString();
    EXPECT_FALSE(stayedOpen);
    EXPECT_EQ(firstFocus, "edtUsuario");
    EXPECT_EQ(focusAfterPassword, "btnAceptar");
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();

    const QList<QVariantList> rows = storedRows();
    ASSERT_EQ(rows.size(), 1);
    const QVariantList& row = rows.first();
    EXPECT_EQ(row.at(0).toString(), QStringLiteral("JEFE"));
    EXPECT_EQ(row.at(1).toString(), QStringLiteral("C001"));
    EXPECT_EQ(row.at(2).toString(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(row.at(3).toString(), QStringLiteral("CA"));
    const QString number = row.at(4).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^(0|[1-9][0-9]{0,3})$")).match(number).hasMatch())
        << number.toStdString() << " is no whole number from 0 to 9999 without leading zeros";
    EXPECT_TRUE(row.at(5).toString().isEmpty());
    EXPECT_FALSE(row.at(6).toString().isEmpty());
    EXPECT_LE(row.at(6).toString().size(), 6);
    // The caller reads the number from the dialog.
    EXPECT_EQ(dialog.lblNumero->text(), number);
    EXPECT_EQ(dialog.IssuedNumber(), number);
}

// Each refusal keeps the dialog open with OK doing nothing, and stores
// nothing; the keyboard goes back to the entry to correct.
struct RefusalCase
{
    const char* name;
    const char* user;
    const char* password;
    const char* message;
    const char* focusAfter;
};

TEST_F(AuthorizationTest, RefusesUnknownUserWrongPasswordAndUserWithoutPower)
{
    const RefusalCase cases[] = {
        {"UnknownUser", "nadie", "", "El Usuario No existe ...", "edtUsuario"},
        {"ProfileIsNoUser", "contabilidad", "", "El Usuario No existe ...", "edtUsuario"},
        {"WrongPassword", "jefe", "clave2", "Password Incorrecto", "edtPassword"},
        {"EmptyPassword", "jefe", "", "Password Incorrecto", "edtPassword"},
        {"PowerF", "cajero", "clave2", "El usuario No tiene permiso para la Autorización", "edtPassword"},
        {"PowerEmpty", "auxiliar", "clave3", "El usuario No tiene permiso para la Autorización", "edtPassword"},
    };
    global.insertRows(QStringLiteral("ZAVUSERS"), {QStringLiteral("TIPO"), QStringLiteral("USUARIO")},
                      {{QStringLiteral("G"), QStringLiteral("CONTABILIDAD")}});
    for (const RefusalCase& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.clear();
        std::string focusAfter;
        bool authorized = true;
        const int result = run([&] {
            KeyTyping::type(QString::fromUtf8(c.user));
            KeyTyping::press(Qt::Key_Return);
            if (KeyTyping::focusName() == "edtPassword") {
                KeyTyping::type(QString::fromUtf8(c.password));
                KeyTyping::press(Qt::Key_Return);
            }
            focusAfter = KeyTyping::focusName();
            authorized = dialog.Authorized();
            // OK pressed anyway: nothing happens.
            dialog.btnAceptar->click();
        });
        EXPECT_EQ(result, TFmAutoriza::mrCancel);
        EXPECT_TRUE(stayedOpen) << "OK closed a dialog that authorised nobody";
        EXPECT_FALSE(authorized);
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(focusAfter, c.focusAfter);
        EXPECT_TRUE(storedRows().isEmpty());
    }
}

TEST_F(AuthorizationTest, ChangingTheUserAfterAGoodPasswordTakesTheAuthorisationBack)
{
    bool authorizedBefore = false, authorizedAfter = true;
    const int result = run([&] {
        typeCredentials(QStringLiteral("jefe"), QStringLiteral("clave1"));
        authorizedBefore = dialog.Authorized();
        // Back to the user entry and another name in it, without leaving it:
        // OK must not store a row for the power of the first user.
        KeyTyping::press(Qt::Key_Tab, Qt::ShiftModifier);
        KeyTyping::press(Qt::Key_Tab, Qt::ShiftModifier);
        KeyTyping::press(Qt::Key_End);
        KeyTyping::press(Qt::Key_Backspace);
        authorizedAfter = dialog.Authorized();
        dialog.btnAceptar->click();
    });
    EXPECT_TRUE(authorizedBefore);
    EXPECT_FALSE(authorizedAfter);
    EXPECT_EQ(result, TFmAutoriza::mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(storedRows().isEmpty());
}

TEST_F(AuthorizationTest, AnotherUsersNameAfterTheCheckGetsNoNumber)
{
    // JEFE's password passes, then the entry says CAJERO: the row must never
    // carry CAJERO, and CAJERO's own check refuses him.
    const int result = run([&] {
        typeCredentials(QStringLiteral("jefe"), QStringLiteral("clave1"));
        dialog.edtUsuario->setFocus();
        dialog.edtUsuario->selectAll();
        KeyTyping::type(QStringLiteral("cajero"));
        KeyTyping::press(Qt::Key_Return);
        KeyTyping::type(QStringLiteral("clave2"));
        KeyTyping::press(Qt::Key_Return);
        dialog.btnAceptar->click();
    });
    EXPECT_EQ(result, TFmAutoriza::mrCancel);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("El usuario No tiene permiso para la Autorización")});
    EXPECT_TRUE(storedRows().isEmpty());
}

TEST_F(AuthorizationTest, CancelStoresNothingAlsoWhenTheSessionsDialogRunsAgain)
{
    TFmAutoriza& shared = AuthorizationDialog();
    EXPECT_EQ(&shared, &AuthorizationDialog());
    shared.SetCustomer(QStringLiteral("C002"), QStringLiteral("OTRO CLIENTE"));
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        std::string focusAtStart;
        KeyTyping::whenReady(KeyTyping::modalWithFocus<TFmAutoriza>(), [&] {
            focusAtStart = KeyTyping::focusName();
            EXPECT_TRUE(shared.edtUsuario->text().isEmpty()) << "a run starts with empty entries";
            typeCredentials(QStringLiteral("jefe"), QStringLiteral("clave1"));
            EXPECT_TRUE(shared.Authorized());
            KeyTyping::press(Qt::Key_Escape);
        });
        EXPECT_EQ(shared.ShowIssueAuthorization(), TFmAutoriza::mrCancel);
        EXPECT_EQ(focusAtStart, "edtUsuario");
        EXPECT_TRUE(storedRows().isEmpty());
        EXPECT_TRUE(shared.lblNumero->text().isEmpty());
    }
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(u'|').toStdString();
}

TEST_F(AuthorizationTest, FolderWithoutTheAuthorisationsTableIssuesNothing)
{
    // The view the program reads goes first: the server refuses to drop a
    // table a view still stands on.
    dm.AdsLocal()->store()->execute(QStringLiteral("DROP VIEW TBLAUTORIZ"));
    dm.AdsLocal()->store()->execute(QStringLiteral("DROP TABLE ZAV_T_TBLAUTORIZ"));
    EXPECT_EQ(dialog.ShowIssueAuthorization(), TFmAutoriza::mrCancel);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(dialogs.texts().size(), 1);
    EXPECT_TRUE(dialogs.texts().first().startsWith(QStringLiteral("No se Puede Abrir la Tabla: TBLAUTORIZ")))
        << dialogs.texts().first().toStdString();
}

} // namespace

}  // namespace authorization_test
