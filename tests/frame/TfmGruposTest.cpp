// Profiles: saving a profile writes its item names and gives them to every
// user of the profile, each with every access.
#include "frame/TfmGrupos.h"

#include "AdminFixture.h"
#include "frame/MenuRightsTree.h"
#include "platform/data/Table.h"

#include <QListWidget>
#include <QTreeWidget>

using namespace zav;

namespace {

QString s(const char* text)
{
    return QString::fromUtf8(text);
}

class ProfilesWindow : public test::AdminFixture
{
protected:
    ProfilesWindow()
    {
        test::addTestMainMenu(main);
        // A profile is a row of the same table as the users, marked G in TIPO; its items carry no
        // access level, while a user's may, as in mnuPuc,3.
        global.insertRows(s("ZAVUSERS"), {s("TIPO"), s("USUARIO"), s("NOMUSR"), s("OPCIONES")},
                          {{s("G"), s("CONTA"), s("Contabilidad"), s("Contabilidad1;mnuPuc;")}});
        addUser(s("ANA"), s("Contabilidad1,0;mnuPuc,3;"), s("CONTA"));
        addUser(s("LUIS"), s("Archivo1,0;"), s("OTRO"));
    }
    // Runs before the members are destroyed, so the main window the form was built on is still
    // alive when the form goes.
    ~ProfilesWindow() override { delete form; }
    QString options(const char* user)
    {
        return column(s("SELECT OPCIONES FROM ZAVUSERS WHERE USUARIO = ?"), {s(user)}).value(0).toString();
    }

    QMainWindow main;
    TfmGrupos* form = nullptr;
};

} // namespace

TEST_F(ProfilesWindow, SavingAProfileReplacesTheRightsOfItsUsersOnly)
{
    form = new TfmGrupos(&main);
    ASSERT_TRUE(form->Create());
    ASSERT_TRUE(form->tblMaestro->locate(s("USUARIO"), s("CONTA")));
    EXPECT_TRUE(MenuRightsTree::isMarked(MenuRightsTree::find(form->trvArbol, s("mnuPuc"))));
    form->tblMaestro->edit();
    // Toggling changes the marks in the tree; the post below turns them into the saved item list.
    form->ToggleNode(MenuRightsTree::find(form->trvArbol, s("mnuTerceros")));
    form->tblMaestro->post();

    EXPECT_EQ(options("CONTA"), s("Contabilidad1;mnuPuc;mnuTerceros;"));
    // The user's list is replaced, not merged: ANA gains mnuTerceros, and her mnuPuc,3 becomes
    // plain mnuPuc.
    EXPECT_EQ(options("ANA"), s("Contabilidad1;mnuPuc;mnuTerceros;")) << "the refined level 3 is lost";
    // LUIS belongs to OTRO, so saving CONTA must leave his list as it was.
    EXPECT_EQ(options("LUIS"), s("Archivo1,0;"));

    form->tblMaestro->edit();
    form->RemoveAll();
    form->tblMaestro->post();
    // A null QString equals an empty one, so this holds whether the column is left NULL or blank.
    EXPECT_EQ(options("ANA"), QString()) << "a profile saved with no item clears its users' rights";
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(s(" | ")).toStdString();
}
