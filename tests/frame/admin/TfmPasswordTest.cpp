// The own password change: checked against the stored hash, stored as a new
// hash, refused with its messages.
#include "frame/admin/TfmPassword.h"

#include "support/AdminFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

namespace tfm_password_test {

using namespace zav;

namespace {

class PasswordWindow : public test::AdminFixture
{
protected:
    // The window works on the logged-in user, so the name in gParams must match a row of ZAVUSERS.
    PasswordWindow()
    {
        addUser(QStringLiteral("ANA"));
        gParams.UserName = QStringLiteral("ANA");
    }
    QString stored()
    {
        return column(QStringLiteral("SELECT PASWORD FROM ZAVUSERS WHERE USUARIO = 'ANA'")).value(0).toString();
    }
    // Writes the column directly, so a test can start from a known password without passing
    // through the window's checks.
    void setStored(const QString& value)
    {
        global.store()->executeUpdate(QStringLiteral("UPDATE ZAVUSERS SET PASWORD = ? WHERE USUARIO = 'ANA'"), {value});
    }
    // Fills the three boxes and presses the button, so each call is one complete attempt. setText
    // sends no key events, which is why the passwords passed here are already in capitals.
    void change(TfmPassword& w, const char* current, const char* fresh, const char* confirm)
    {
        w.edtActual->setText(QString::fromUtf8(current));
        w.edtNueva->setText(QString::fromUtf8(fresh));
        w.edtConfirmar->setText(QString::fromUtf8(confirm));
        QTest::mouseClick(w.btnActualizar, Qt::LeftButton);
    }
};

} // namespace

TEST_F(PasswordWindow, UserWithoutPasswordConfirmsWithAnEmptyCurrentOneAndGetsAHash)
{
    TfmPassword w;
    ASSERT_TRUE(w.FormShow());
    EXPECT_EQ(w.edtUsuario->text(), QStringLiteral("Usuario ANA"));
    // The user's row has no password yet, and in that state the empty current password is the
    // right one.
    change(w, "", "SECRETA", "SECRETA");
    EXPECT_EQ(dialogs.texts(), QStringList{QStringLiteral("Contraseña modificada")});
    EXPECT_NE(stored(), QStringLiteral("SECRETA"));
    // The stored text cannot be compared with the password itself; only VerifyPassword can tell
    // whether they match.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("SECRETA"), stored()));
}

TEST_F(PasswordWindow, WrongOrUnconfirmedEntriesAreRefusedAndNothingChanges)
{
    setStored(HashPassword(QStringLiteral("VIEJA")));
    const QString before = stored();
    TfmPassword w;
    ASSERT_TRUE(w.FormShow());
    // The five attempts match the five expected messages in order: a blank new password, a
    // confirmation that differs, a wrong current password, an empty one, and the user's own name.
    // The empty one is refused because a password is now stored.
    change(w, "VIEJA", "  ", "  ");
    change(w, "VIEJA", "NUEVA", "NUEVO");
    change(w, "OTRA", "NUEVA", "NUEVA");
    change(w, "", "NUEVA", "NUEVA");
    change(w, "VIEJA", "ANA", "ANA"); // the log-in name is the first password, not a new one
    EXPECT_EQ(dialogs.texts(),
              (QStringList{QStringLiteral("Nueva Contraseña Invalida"), QStringLiteral("Nueva Contraseña Invalida"),
                           QStringLiteral("Contraseña Actual Invalida"), QStringLiteral("Contraseña Actual Invalida"),
                           QStringLiteral("La nueva contraseña no puede ser el nombre del usuario")}));
    EXPECT_EQ(stored(), before);
    // The same window accepts a correct attempt after the refusals, so they leave nothing behind
    // that blocks it.
    change(w, "VIEJA", "NUEVA", "NUEVA");
    EXPECT_TRUE(VerifyPassword(QStringLiteral("NUEVA"), stored()));
}

TEST_F(PasswordWindow, TypedPasswordsAreUpperCase)
{
    TfmPassword w;
    w.show();
    w.edtNueva->setFocus();
    // Key events are sent here because the change to capitals is tested on typing.
    QTest::keyClicks(w.edtNueva, QStringLiteral("abc"));
    EXPECT_EQ(w.edtNueva->text(), QStringLiteral("ABC"));
}

TEST_F(PasswordWindow, MissingUserIsToldAndTheWindowCloses)
{
    gParams.UserName = QStringLiteral("NADIE");
    TfmPassword w;
    // A false result tells the caller that there is no user to work on; the message has already
    // been shown by then.
    EXPECT_FALSE(w.FormShow());
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Error buscando usuario")));
}

}  // namespace tfm_password_test
