// The users window: rights edited on the menu tree and written to OPCIONES,
// the first password and the password page on the hash, and the protections
// of the built-in OVERSEE.
#include "frame/admin/TfmUsuarios.h"

#include "frame/admin/UserAccountTables.h"
#include "frame/menu/MenuRightsTree.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/ui/DBLookupComboBox.h"
#include "platform/ui/DBNavigator.h"
#include "support/AdminFixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

namespace tfm_usuarios_test {

using namespace zav;

namespace {

// Starts from one profile, CONTA, and two users, the built-in OVERSEE and ANA. ANA belongs to
// CONTA but has rights of her own, Archivo1 at level 0 and mnuPuc at level 3, so the tests can
// tell her rights from those of the profile.
class UsersWindow : public test::AdminFixture
{
protected:
    UsersWindow()
    {
        test::addTestMainMenu(main);
        global.insertRows(
            QStringLiteral("ZAVUSERS"),
            {QStringLiteral("TIPO"), QStringLiteral("USUARIO"), QStringLiteral("NOMUSR"), QStringLiteral("OPCIONES")},
            {{QStringLiteral("G"), QStringLiteral("CONTA"), QStringLiteral("Contabilidad"),
              QStringLiteral("Contabilidad1;mnuPuc;")}});
        addUser(QStringLiteral("OVERSEE"));
        addUser(QStringLiteral("ANA"), QStringLiteral("Archivo1,0;mnuPuc,3;"), QStringLiteral("CONTA"));
    }
    // Runs before main is destroyed, and also after a failed ASSERT, so the form is released in
    // both cases.
    ~UsersWindow() override { delete form; }

    // Creates the window and stands on the given user. It overwrites form without deleting it, so
    // a test that opens the window twice must delete the first one itself. The checks are EXPECT
    // because ASSERT cannot be used in a function that returns a value.
    TfmUsuarios& open(const QString& user)
    {
        form = new TfmUsuarios(&main);
        EXPECT_TRUE(form->Create());
        form->show();
        EXPECT_TRUE(form->tblMaestro->locate(QStringLiteral("USUARIO"), user));
        return *form;
    }
    // A column name cannot be bound as a parameter, so it is joined into the statement; the user
    // is bound.
    QString stored(const QString& user, const char* field)
    {
        return column(QStringLiteral("SELECT ") + QString::fromUtf8(field) +
                          QStringLiteral(" FROM ZAVUSERS WHERE USUARIO = ?"),
                      {user})
            .value(0)
            .toString();
    }
    // The items stand in the order insert, modify, delete. The ticks apply to the current node of
    // the tree, so select that node before calling this.
    void tick(TfmUsuarios& f, bool insert, bool modify, bool remove)
    {
        const bool ticks[] = {insert, modify, remove};
        for (int i = 0; i < 3; ++i)
            f.chkNivel->item(i)->setCheckState(ticks[i] ? Qt::Checked : Qt::Unchecked);
    }
    // Turns to the password page first, fills the boxes and presses the button. What follows
    // depends on the table's state: while browsing the password is saved at once, while inserting
    // it waits for the post.
    void typePasswords(TfmUsuarios& f, const char* current, const char* fresh, const char* confirm)
    {
        f.pgcControl->setCurrentWidget(f.tbsContrasena);
        f.edtActual->setText(QString::fromUtf8(current));
        f.edtNueva->setText(QString::fromUtf8(fresh));
        f.edtConfirmar->setText(QString::fromUtf8(confirm));
        QTest::mouseClick(f.btnActualizar, Qt::LeftButton);
    }

    // The window on screen, so clicks land where the user would click.
    TfmUsuarios& openShown(const QString& user)
    {
        // The main window is sized and shown first, and the events are run at the end so that the
        // layout is done before a test clicks.
        main.resize(900, 700);
        main.show();
        TfmUsuarios& f = open(user);
        f.resize(800, 600);
        QApplication::processEvents();
        return f;
    }
    // Presses the real button, so what the window does around an edit, insert or post runs as
    // well, beyond the plain call on the table.
    void clickNavigator(TfmUsuarios& f, ui::DBNavigator::Button button)
    {
        QTest::mouseClick(f.DBNavigator1->button(button), Qt::LeftButton);
    }

    QMainWindow main;
    TfmUsuarios* form = nullptr;
};

} // namespace

TEST_F(UsersWindow, RightsTreeRoundTripsThroughOpcionesWithLevelsFromTheTicks)
{
    TfmUsuarios& f = open(QStringLiteral("ANA"));
    // Stops here if the tree was not filled from the main menu, as the node lookups below would
    // then give null.
    ASSERT_NE(f.nodeOf(QStringLiteral("mnuSalir")), nullptr);
    EXPECT_TRUE(f.isMarked(f.nodeOf(QStringLiteral("Archivo1"))));
    EXPECT_TRUE(f.isMarked(f.nodeOf(QStringLiteral("mnuPuc"))));
    EXPECT_EQ(MenuRightsTree::level(f.nodeOf(QStringLiteral("mnuPuc"))), QLatin1Char('3'));
    EXPECT_FALSE(f.isMarked(f.nodeOf(QStringLiteral("mnuTerceros"))));

    f.tblMaestro->edit();
    f.trvArbol->setCurrentItem(f.nodeOf(QStringLiteral("mnuPuc")));
    // Level 3 is insert 1 plus modify 2, so the first two boxes are ticked and delete is not.
    EXPECT_EQ(f.chkNivel->item(0)->checkState(), Qt::Checked);
    EXPECT_EQ(f.chkNivel->item(2)->checkState(), Qt::Unchecked);
    // The node keeps its mark; only its level changes, from 3 to 1 + 4 = 5.
    tick(f, true, false, true); // insert and delete: 5
    QTreeWidgetItem* terceros = f.nodeOf(QStringLiteral("mnuTerceros"));
    f.ToggleNode(terceros); // granted anew: every right
    EXPECT_EQ(MenuRightsTree::level(terceros), QLatin1Char('0'));
    // The ticks must be set after the toggle, because granting a node resets its level to 0.
    f.trvArbol->setCurrentItem(terceros);
    // A node with no tick stays marked: the user may open the item but not insert, modify or
    // delete in it.
    tick(f, false, false, false);                       // nothing: 8
    f.ToggleNode(f.nodeOf(QStringLiteral("Archivo1"))); // released
    f.tblMaestro->post();

    // Archivo1 is gone because it was released, and the other two carry the digits made from their
    // ticks.
    EXPECT_EQ(stored(QStringLiteral("ANA"), "OPCIONES"), QStringLiteral("mnuPuc,5;mnuTerceros,8;"));
    // A new window has only the stored text to build its tree from, so the levels checked below
    // come from the database.
    delete form;
    form = nullptr;
    TfmUsuarios& again = open(QStringLiteral("ANA"));
    EXPECT_EQ(MenuRightsTree::level(again.nodeOf(QStringLiteral("mnuPuc"))), QLatin1Char('5'));
    EXPECT_EQ(MenuRightsTree::level(again.nodeOf(QStringLiteral("mnuTerceros"))), QLatin1Char('8'));
    EXPECT_FALSE(again.isMarked(again.nodeOf(QStringLiteral("Archivo1"))));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(UsersWindow, ChoosingAProfileGivesItsRightsWithEveryAccess)
{
    TfmUsuarios& f = open(QStringLiteral("ANA"));
    f.tblMaestro->edit();
    // ANA is already in CONTA, so even assigning the same profile again replaces her rights:
    // Archivo1 goes, Contabilidad1 comes in, and mnuPuc rises from level 3 to 0.
    f.tblMaestro->fieldByName(QStringLiteral("GRUPO"))->setAsString(QStringLiteral("CONTA"));
    f.tblMaestro->post();
    EXPECT_EQ(stored(QStringLiteral("ANA"), "OPCIONES"), QStringLiteral("Contabilidad1,0;mnuPuc,0;"));
}

TEST_F(UsersWindow, NewUsersFirstPasswordIsTheLoginNameStoredAsAHashAndCanBeChanged)
{
    TfmUsuarios& f = open(QStringLiteral("ANA"));
    // Neither TIPO nor the password is set here; both must be filled in by the window when the row
    // is posted.
    f.tblMaestro->append();
    f.tblMaestro->fieldByName(QStringLiteral("USUARIO"))->setAsString(QStringLiteral("LUIS"));
    f.tblMaestro->fieldByName(QStringLiteral("NOMUSR"))->setAsString(QStringLiteral("Luis Pérez"));
    f.tblMaestro->fieldByName(QStringLiteral("GRUPO"))->setAsString(QStringLiteral("CONTA"));
    // A refused post throws, so the messages shown are printed to tell why.
    ASSERT_NO_THROW(f.tblMaestro->post()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    const QString first = stored(QStringLiteral("LUIS"), "PASWORD");
    EXPECT_NE(first, QStringLiteral("LUIS"));
    // The login name is what the new user types the first time, so the hash has to match it.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("LUIS"), first));
    EXPECT_EQ(stored(QStringLiteral("LUIS"), "TIPO"), QStringLiteral("U"));

    // The row is already saved and the table is browsing, so the new password goes to the database
    // without a post.
    typePasswords(f, "LUIS", "NUEVA1", "NUEVA1");
    const QString changed = stored(QStringLiteral("LUIS"), "PASWORD");
    EXPECT_FALSE(changed.contains(QStringLiteral("NUEVA1")));
    EXPECT_TRUE(VerifyPassword(QStringLiteral("NUEVA1"), changed));
    // The first password must stop working once it is replaced.
    EXPECT_FALSE(VerifyPassword(QStringLiteral("LUIS"), changed));
    // Success is told by the return to the data page, not by a message.
    EXPECT_EQ(f.pgcControl->currentWidget(), f.tbsDatos);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(UsersWindow, PasswordPageRefusesBadEntriesWithItsMessagesAndKeepsThePassword)
{
    struct Case
    {
        const char* current;
        const char* fresh;
        const char* confirm;
        const char* message;
    };
    // ANA's password is CLAVE, so the empty current password in the first three rows is wrong too.
    // Their message is still the one about the new password, which shows that the new one is
    // checked first.
    const Case cases[] = {
        {"", "", "", "Nueva Contraseña Invalida"},
        {"", "   ", "   ", "Nueva Contraseña Invalida"},
        {"", "UNA", "OTRA", "Nueva Contraseña Invalida"},
        {"MALA", "NUEVA", "NUEVA", "Contraseña Actual Invalida"},
    };
    TfmUsuarios& f = open(QStringLiteral("ANA"));
    f.tblMaestro->edit();
    // The hash is written through the table, so the window's own row holds the password as well as
    // the database.
    f.tblMaestro->fieldByName(QStringLiteral("PASWORD"))->setAsString(HashPassword(QStringLiteral("CLAVE")));
    f.tblMaestro->post();
    const QString before = stored(QStringLiteral("ANA"), "PASWORD");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        // The list of messages grows with each attempt, so it is emptied to leave exactly one to
        // compare.
        dialogs.clear();
        typePasswords(f, c.current, c.fresh, c.confirm);
        EXPECT_EQ(dialogs.texts(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_EQ(stored(QStringLiteral("ANA"), "PASWORD"), before);
    }
}

TEST_F(UsersWindow, OverseeCannotBeDeletedNorHaveItsRightsEdited)
{
    TfmUsuarios& f = open(QStringLiteral("OVERSEE"));
    // The row must survive the refusal, which the count below confirms in the database.
    EXPECT_THROW(f.tblMaestro->deleteRecord(), data::OperationAborted);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Usuario no puede ser eliminado")));
    EXPECT_EQ(column(QStringLiteral("SELECT COUNT(*) FROM ZAVUSERS WHERE USUARIO = 'OVERSEE'")).value(0).toInt(), 1);

    // The page change itself is what gets refused: the message appears and the window is back on
    // the data page.
    f.pgcControl->setCurrentWidget(f.tbsPermisos);
    EXPECT_TRUE(dialogs.shown(QStringLiteral("Permisos No Pueden Ser modificados para el usuario")));
    EXPECT_EQ(f.pgcControl->currentWidget(), f.tbsDatos);

    f.tblMaestro->edit();
    // Choosing a profile replaces a user's rights, so a writable profile field would be a way
    // around the closed rights page.
    EXPECT_TRUE(f.tblMaestro->fieldByName(QStringLiteral("GRUPO"))->readOnly());
    f.tblMaestro->cancel();
}

TEST_F(UsersWindow, RightsCheckBoxTogglesOnAClickOrSpaceWhileEditingOnThePageTheUserIsOn)
{
    TfmUsuarios& f = openShown(QStringLiteral("ANA"));
    f.pgcControl->setCurrentWidget(f.tbsPermisos);
    QApplication::processEvents();
    QTreeWidgetItem* archivo = f.nodeOf(QStringLiteral("Archivo1"));
    QTreeWidgetItem* conta = f.nodeOf(QStringLiteral("Contabilidad1"));
    // Aims at the check box, not at the name, because the box has its own click handling in the
    // tree.
    auto click = [&](QTreeWidgetItem* node) {
        QTest::mouseClick(f.trvArbol->viewport(), Qt::LeftButton, {}, test::checkBoxCentre(f.trvArbol, node));
    };

    // Browsing: a click changes nothing, and the box still shows the right.
    click(conta);
    EXPECT_FALSE(f.isMarked(conta));
    // The box must agree with the mark: a box that flipped by itself would show a right the user
    // does not have.
    EXPECT_EQ(conta->checkState(0), Qt::Unchecked);

    // Starting the edit from the navigator must not move the user to another page, or the next
    // click would miss the tree.
    clickNavigator(f, ui::DBNavigator::Edit);
    ASSERT_TRUE(f.tblMaestro->isEditing());
    EXPECT_EQ(f.pgcControl->currentWidget(), f.tbsPermisos) << "the edit keeps the rights page";

    click(conta);
    EXPECT_TRUE(f.isMarked(conta));
    EXPECT_EQ(conta->checkState(0), Qt::Checked);
    EXPECT_EQ(MenuRightsTree::level(conta), QLatin1Char('0')) << "granted anew with every access";
    click(archivo);
    EXPECT_FALSE(f.isMarked(archivo));
    // Mark and box are checked together after each action, since a click handled twice would leave
    // them as before or apart.
    EXPECT_EQ(archivo->checkState(0), Qt::Unchecked);

    f.trvArbol->setFocus();
    // The space bar acts on the current item, and needs the focus on the tree.
    f.trvArbol->setCurrentItem(archivo);
    QTest::keyClick(f.trvArbol, Qt::Key_Space);
    EXPECT_TRUE(f.isMarked(archivo));
    EXPECT_EQ(archivo->checkState(0), Qt::Checked);

    clickNavigator(f, ui::DBNavigator::Post);
    // A right granted anew goes to the end of the text. ANA began with Archivo1 and mnuPuc;
    // Archivo1 was released and granted again, so it now stands after Contabilidad1. The untouched
    // mnuPuc keeps its level 3.
    EXPECT_EQ(stored(QStringLiteral("ANA"), "OPCIONES"), QStringLiteral("mnuPuc,3;Contabilidad1,0;Archivo1,0;"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(UsersWindow, EditStartedOnThePasswordPageStaysThere)
{
    TfmUsuarios& f = openShown(QStringLiteral("ANA"));
    f.pgcControl->setCurrentWidget(f.tbsContrasena);
    // The text is entered before the edit begins, so a reload of the page at that moment would
    // lose it.
    f.edtNueva->setText(QStringLiteral("NUEVA"));
    clickNavigator(f, ui::DBNavigator::Edit);
    ASSERT_TRUE(f.tblMaestro->isEditing());
    EXPECT_EQ(f.pgcControl->currentWidget(), f.tbsContrasena);
    EXPECT_EQ(f.edtNueva->text(), QStringLiteral("NUEVA")) << "what was typed stays";
    // Ends the edit, so the window is not deleted with a change pending.
    f.tblMaestro->cancel();
}

TEST_F(UsersWindow, NoUserIsStartedWithoutAProfileAndTheMessageSaysToCreateOneFirst)
{
    // Removes the fixture's CONTA, the only profile, before the window is opened.
    global.store()->executeUpdate(QStringLiteral("DELETE FROM ZAVUSERS WHERE TIPO = 'G'"), {});
    TfmUsuarios& f = openShown(QStringLiteral("ANA"));
    clickNavigator(f, ui::DBNavigator::Insert);
    // The insert must not begin, so the user is not left in a row that has no profile to choose.
    EXPECT_FALSE(f.tblMaestro->isEditing());
    // An ASSERT, because first() on an empty list below would not be valid.
    ASSERT_EQ(dialogs.requests().size(), 1);
    EXPECT_EQ(dialogs.requests().first().icon, MsgIcon::Warning);
    EXPECT_EQ(dialogs.texts().first(), UserAccountTables::NoProfileMessage());
    EXPECT_TRUE(dialogs.texts().first().contains(QStringLiteral("Perfiles de Usuario")));

    // A profile made meanwhile (in its own window) is there to choose.
    global.insertRows(QStringLiteral("ZAVUSERS"),
                      {QStringLiteral("TIPO"), QStringLiteral("USUARIO"), QStringLiteral("NOMUSR")},
                      {{QStringLiteral("G"), QStringLiteral("VENTAS"), QStringLiteral("Ventas")}});
    dialogs.clear();
    // The same window is used again, so the insert has to look for profiles afresh and not rely on
    // what it found when it opened.
    clickNavigator(f, ui::DBNavigator::Insert);
    EXPECT_EQ(f.tblMaestro->state(), data::DatasetState::Insert);
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
    // findText gives -1 when the text is missing, so 0 or more means the new profile is in the
    // list.
    EXPECT_GE(f.cmbGrupo->findText(QStringLiteral("Ventas")), 0);
    f.tblMaestro->cancel();
}

TEST_F(UsersWindow, FirstPasswordTypedWhileInsertingReplacesTheLoginName)
{
    TfmUsuarios& f = openShown(QStringLiteral("ANA"));
    clickNavigator(f, ui::DBNavigator::Insert);
    ASSERT_EQ(f.tblMaestro->state(), data::DatasetState::Insert);
    f.tblMaestro->fieldByName(QStringLiteral("USUARIO"))->setAsString(QStringLiteral("MARTA"));
    f.tblMaestro->fieldByName(QStringLiteral("NOMUSR"))->setAsString(QStringLiteral("Marta Gómez"));
    f.tblMaestro->fieldByName(QStringLiteral("GRUPO"))->setAsString(QStringLiteral("CONTA"));
    f.pgcControl->setCurrentWidget(f.tbsContrasena);
    EXPECT_FALSE(f.edtActual->isEnabled()) << "a new user has no current password";
    // The entry is accepted with an empty current password, although the user has no row in the
    // database yet.
    typePasswords(f, "", "INICIAL7", "INICIAL7");
    // The accepted password sends the user back to the data page, where the row can be completed
    // and posted.
    EXPECT_EQ(f.pgcControl->currentWidget(), f.tbsDatos);
    EXPECT_EQ(f.tblMaestro->state(), data::DatasetState::Insert) << "saved with the row";
    clickNavigator(f, ui::DBNavigator::Post);
    const QString hash = stored(QStringLiteral("MARTA"), "PASWORD");
    EXPECT_TRUE(VerifyPassword(QStringLiteral("INICIAL7"), hash));
    // With no password typed, the post would have stored a hash of the login name; the typed one
    // must take its place, not be overwritten by it.
    EXPECT_FALSE(VerifyPassword(QStringLiteral("MARTA"), hash));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace tfm_usuarios_test
