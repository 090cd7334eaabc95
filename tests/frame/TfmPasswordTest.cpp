// The own password change: checked against the stored hash, stored as a new
// hash, refused with its messages.
#include "frame/TfmPassword.h"

#include "AdminFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using namespace zav;

namespace {

// Accented messages such as "Contraseña" match only if the literal's bytes are read as UTF-8.
QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class PasswordWindow : public test::AdminFixture
{
protected:
    // gParams.UserName picks the row the window works on, so it is set before a test builds its
    // window; the last test replaces it with a name that has no row.
    PasswordWindow()
    {
        addUser(s("ANA"));
        gParams.UserName = s("ANA");
    }
    // An empty result makes value(0) a null variant, which reads as an empty string, so an
    // inequality alone does not prove that a hash was stored.
    QString stored() { return column(s("SELECT PASWORD FROM ZAVUSERS WHERE USUARIO = 'ANA'")).value(0).toString(); }
    void setStored(const QString& value)
    {
        global.store()->executeUpdate(s("UPDATE ZAVUSERS SET PASWORD = ? WHERE USUARIO = 'ANA'"), {value});
    }
    void change(TfmPassword& w, const char* current, const char* fresh, const char* confirm)
    {
        w.edtActual->setText(s(current));
        w.edtNueva->setText(s(fresh));
        w.edtConfirmar->setText(s(confirm));
        QTest::mouseClick(w.btnActualizar, Qt::LeftButton);
    }
};

} // namespace

TEST_F(PasswordWindow, UserWithoutPasswordConfirmsWithAnEmptyCurrentOneAndGetsAHash)
{
    TfmPassword w;
    ASSERT_TRUE(w.FormShow());
    EXPECT_EQ(w.edtUsuario->text(), s("Usuario ANA"));
    change(w, "", "SECRETA", "SECRETA");
    EXPECT_EQ(dialogs.texts(), QStringList{s("Contraseña modificada")});
    EXPECT_NE(stored(), s("SECRETA"));
    EXPECT_TRUE(VerifyPassword(s("SECRETA"), stored()));
}

TEST_F(PasswordWindow, WrongOrUnconfirmedEntriesAreRefusedAndNothingChanges)
{
    // Every refusal below is measured against this known hash, read back as "before".
    setStored(HashPassword(s("VIEJA")));
    const QString before = stored();
    TfmPassword w;
    ASSERT_TRUE(w.FormShow());
    // The first two calls give the right current password, so the new one alone can be at fault;
    // the last two give a valid new pair, so the current one is.
    change(w, "VIEJA", "  ", "  ");
    change(w, "VIEJA", "NUEVA", "NUEVO");
    change(w, "OTRA", "NUEVA", "NUEVA");
    change(w, "", "NUEVA", "NUEVA");
    EXPECT_EQ(dialogs.texts(), (QStringList{s("Nueva Contraseña Invalida"), s("Nueva Contraseña Invalida"),
                                            s("Contraseña Actual Invalida"), s("Contraseña Actual Invalida")}));
    EXPECT_EQ(stored(), before);
    // The same window, after four refusals, still accepts a correct entry.
    change(w, "VIEJA", "NUEVA", "NUEVA");
    EXPECT_TRUE(VerifyPassword(s("NUEVA"), stored()));
}

TEST_F(PasswordWindow, TypedPasswordsAreUpperCase)
{
    TfmPassword w;
    w.show();
    w.edtNueva->setFocus();
    // Real key events are needed here, because setText in change() bypasses typing.
    QTest::keyClicks(w.edtNueva, s("abc"));
    EXPECT_EQ(w.edtNueva->text(), s("ABC"));
}

TEST_F(PasswordWindow, MissingUserIsToldAndTheWindowCloses)
{
    gParams.UserName = s("NADIE");
    TfmPassword w;
    EXPECT_FALSE(w.FormShow());
    EXPECT_TRUE(dialogs.shown(s("Error buscando usuario")));
}
