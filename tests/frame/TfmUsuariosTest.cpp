// The users window: rights edited on the menu tree and written to OPCIONES,
// the first password and the password page on the hash, and the protections
// of the built-in OVERSEE.
#include "frame/TfmUsuarios.h"

#include "AdminFixture.h"
#include "frame/MenuRightsTree.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

using namespace zav;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class UsersWindow : public test::AdminFixture
{
protected:
    // The profile CONTA (TIPO G) lists its options without levels, while ANA's carry one each, as
    // in "mnuPuc,3". The tests on profiles and on levels depend on that difference.
    UsersWindow()
    {
        test::addTestMainMenu(main);
        global.insertRows(s("ZAVUSERS"), {s("TIPO"), s("USUARIO"), s("NOMUSR"), s("OPCIONES")},
                          {{s("G"), s("CONTA"), s("Contabilidad"), s("Contabilidad1;mnuPuc;")}});
        addUser(s("OVERSEE"));
        addUser(s("ANA"), s("Archivo1,0;mnuPuc,3;"), s("CONTA"));
    }
    // The window is a child of main. This body runs before the members are destroyed, so the
    // window leaves main's child list first and is not deleted twice.
    ~UsersWindow() override { delete form; }

    // Overwrites form without deleting the earlier window, so a test that opens a second one must
    // delete the first and reset the pointer itself.
    TfmUsuarios& open(const QString& user)
    {
        form = new TfmUsuarios(&main);
        EXPECT_TRUE(form->Create());
        form->show();
        EXPECT_TRUE(form->tblMaestro->locate(s("USUARIO"), user));
        return *form;
    }
    // A column name cannot be a bound parameter, so field is joined into the SQL text and must be
    // a literal from the tests; the user's name is bound.
    QString stored(const QString& user, const char* field)
    {
        return column(s("SELECT ") + s(field) + s(" FROM ZAVUSERS WHERE USUARIO = ?"), {user}).value(0).toString();
    }
    // The items of chkNivel stand in the order insert, modify, delete. The ticks apply to the
    // tree's current node, so setCurrentItem has to come first.
    void tick(TfmUsuarios& f, bool insert, bool modify, bool remove)
    {
        const bool ticks[] = {insert, modify, remove};
        for (int i = 0; i < 3; ++i)
            f.chkNivel->item(i)->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
    }
    // A successful change leaves the window on tbsDatos, so each call first goes back to the
    // password page.
    void typePasswords(TfmUsuarios& f, const char* current, const char* fresh, const char* confirm)
    {
        f.pgcControl->setCurrentWidget(f.tbsContrasena);
        f.edtActual->setText(s(current));
        f.edtNueva->setText(s(fresh));
        f.edtConfirmar->setText(s(confirm));
        QTest::mouseClick(f.btnActualizar, Qt::LeftButton);
    }

    // Parent of the window in form, and so it has to outlive it.
    QMainWindow main;
    TfmUsuarios* form = nullptr;
};

} // namespace

TEST_F(UsersWindow, RightsTreeRoundTripsThroughOpcionesWithLevelsFromTheTicks)
{
    TfmUsuarios& f = open(s("ANA"));
    // ANA's OPCIONES do not name mnuSalir, yet it has a node: the tree shows menu commands whether
    // granted or not.
    ASSERT_NE(f.nodeOf(s("mnuSalir")), nullptr);
    EXPECT_TRUE(f.isMarked(f.nodeOf(s("Archivo1"))));
    EXPECT_TRUE(f.isMarked(f.nodeOf(s("mnuPuc"))));
    EXPECT_EQ(MenuRightsTree::level(f.nodeOf(s("mnuPuc"))), QLatin1Char('3'));
    EXPECT_FALSE(f.isMarked(f.nodeOf(s("mnuTerceros"))));

    // The tree's changes are written with the record, so the table has to be in edit state before
    // them and posted after.
    f.tblMaestro->edit();
    // Making a node current loads its level into the ticks: level 3 shows insert ticked and delete
    // unticked.
    f.trvArbol->setCurrentItem(f.nodeOf(s("mnuPuc")));
    EXPECT_EQ(f.chkNivel->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(f.chkNivel->item(2)->checkState(), Qt::Unchecked);
    tick(f, true, false, true); // insert and delete: 5
    QTreeWidgetItem* terceros = f.nodeOf(s("mnuTerceros"));
    f.ToggleNode(terceros); // granted anew: every right
    EXPECT_EQ(MenuRightsTree::level(terceros), QLatin1Char('0'));
    f.trvArbol->setCurrentItem(terceros);
    // Level 8 still counts as granted, so mnuTerceros stays in OPCIONES as "mnuTerceros,8;",
    // whereas a released node such as Archivo1 drops out altogether.
    tick(f, false, false, false);          // nothing: 8
    f.ToggleNode(f.nodeOf(s("Archivo1"))); // released
    f.tblMaestro->post();

    EXPECT_EQ(stored(s("ANA"), "OPCIONES"), s("mnuPuc,5;mnuTerceros,8;"));
    // A fresh window has to read its levels from the table, so nothing left in the first tree can
    // satisfy the checks. The pointer is cleared because open() may fail before setting it and the
    // destructor deletes it.
    delete form;
    form = nullptr;
    TfmUsuarios& again = open(s("ANA"));
    EXPECT_EQ(MenuRightsTree::level(again.nodeOf(s("mnuPuc"))), QLatin1Char('5'));
    EXPECT_EQ(MenuRightsTree::level(again.nodeOf(s("mnuTerceros"))), QLatin1Char('8'));
    EXPECT_FALSE(again.isMarked(again.nodeOf(s("Archivo1"))));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(s(" | ")).toStdString();
}

TEST_F(UsersWindow, ChoosingAProfileGivesItsRightsWithEveryAccess)
{
    TfmUsuarios& f = open(s("ANA"));
    f.tblMaestro->edit();
    f.tblMaestro->fieldByName(s("GRUPO"))->setAsString(s("CONTA"));
    f.tblMaestro->post();
    // The profile's "Contabilidad1;mnuPuc;" replaces ANA's own list, each name gaining level 0:
    // Archivo1 is gone and mnuPuc goes from 3 to 0.
    EXPECT_EQ(stored(s("ANA"), "OPCIONES"), s("Contabilidad1,0;mnuPuc,0;"));
}

TEST_F(UsersWindow, NewUsersFirstPasswordIsTheLoginNameStoredAsAHashAndCanBeChanged)
{
    TfmUsuarios& f = open(s("ANA"));
    f.tblMaestro->append();
    f.tblMaestro->fieldByName(s("USUARIO"))->setAsString(s("LUIS"));
    f.tblMaestro->fieldByName(s("NOMUSR"))->setAsString(s("Luis Pérez"));
    f.tblMaestro->fieldByName(s("GRUPO"))->setAsString(s("CONTA"));
    // A refused post explains itself in a dialog, so the dialog texts are added to the failure
    // message.
    ASSERT_NO_THROW(f.tblMaestro->post()) << dialogs.texts().join(s(" | ")).toStdString();
    const QString first = stored(s("LUIS"), "PASWORD");
    EXPECT_NE(first, s("LUIS"));
    EXPECT_TRUE(VerifyPassword(s("LUIS"), first));
    // The test sets no TIPO, so the "U" comes from adding the record through the window.
    EXPECT_EQ(stored(s("LUIS"), "TIPO"), s("U"));

    // LUIS is still the current record after the post, so the page changes his password, and his
    // login name has to pass as the current one.
    typePasswords(f, "LUIS", "NUEVA1", "NUEVA1");
    const QString changed = stored(s("LUIS"), "PASWORD");
    EXPECT_FALSE(changed.contains(s("NUEVA1")));
    EXPECT_TRUE(VerifyPassword(s("NUEVA1"), changed));
    EXPECT_FALSE(VerifyPassword(s("LUIS"), changed));
    EXPECT_EQ(f.pgcControl->currentWidget(), f.tbsDatos);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(s(" | ")).toStdString();
}

TEST_F(UsersWindow, PasswordPageRefusesBadEntriesWithItsMessagesAndKeepsThePassword)
{
    // One refused entry and its single expected message. The first three rows also leave the
    // current password empty although ANA has one, yet expect the message about the new password:
    // the new pair is checked before the current password.
    struct Case
    {
        const char* current;
        const char* fresh;
        const char* confirm;
        const char* message;
    };
    const Case cases[] = {
        {"", "", "", "Nueva Contraseña Invalida"},
        {"", "   ", "   ", "Nueva Contraseña Invalida"},
        {"", "UNA", "OTRA", "Nueva Contraseña Invalida"},
        {"MALA", "NUEVA", "NUEVA", "Contraseña Actual Invalida"},
    };
    TfmUsuarios& f = open(s("ANA"));
    f.tblMaestro->edit();
    // Set through the window's own table, so that the record it holds and the stored row agree
    // before the entries are tried.
    f.tblMaestro->fieldByName(s("PASWORD"))->setAsString(HashPassword(s("CLAVE")));
    f.tblMaestro->post();
    const QString before = stored(s("ANA"), "PASWORD");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // Texts pile up from case to case, and the comparison below expects exactly one.
        dialogs.clear();
        typePasswords(f, c.current, c.fresh, c.confirm);
        EXPECT_EQ(dialogs.texts(), QStringList{s(c.message)});
        EXPECT_EQ(stored(s("ANA"), "PASWORD"), before);
    }
}

TEST_F(UsersWindow, OverseeCannotBeDeletedNorHaveItsRightsEdited)
{
    TfmUsuarios& f = open(s("OVERSEE"));
    // The exception alone would not show that the row survived, hence the count after it.
    EXPECT_THROW(f.tblMaestro->deleteRecord(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(s("Usuario no puede ser eliminado")));
    EXPECT_EQ(column(s("SELECT COUNT(*) FROM ZAVUSERS WHERE USUARIO = 'OVERSEE'")).value(0).toInt(), 1);

    // The refusal happens on the page change itself: the message is shown and the control falls
    // back to tbsDatos.
    f.pgcControl->setCurrentWidget(f.tbsPermisos);
    EXPECT_TRUE(dialogs.shown(s("Permisos No Pueden Ser modificados para el usuario")));
    EXPECT_EQ(f.pgcControl->currentWidget(), f.tbsDatos);

    f.tblMaestro->edit();
    EXPECT_TRUE(f.tblMaestro->fieldByName(s("GRUPO"))->readOnly());
    // Leaves no record in edit state when the destructor deletes the window.
    f.tblMaestro->cancel();
}
