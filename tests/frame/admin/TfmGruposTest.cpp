// Profiles: saving a profile writes its item names and gives them to every
// user of the profile, each with every access.
#include "frame/admin/TfmGrupos.h"

#include "frame/menu/MenuRightsTree.h"
#include "platform/data/Table.h"
#include "support/AdminFixture.h"

#include <QListWidget>
#include <QTreeWidget>

using namespace zav;

namespace {

class ProfilesWindow : public test::AdminFixture
{
protected:
    ProfilesWindow()
    {
        test::addTestMainMenu(main);
        global.insertRows(
            QStringLiteral("ZAVUSERS"),
            {QStringLiteral("TIPO"), QStringLiteral("USUARIO"), QStringLiteral("NOMUSR"), QStringLiteral("OPCIONES")},
            {{QStringLiteral("G"), QStringLiteral("CONTA"), QStringLiteral("Contabilidad"),
              QStringLiteral("Contabilidad1;mnuPuc;")}});
        addUser(QStringLiteral("ANA"), QStringLiteral("Contabilidad1,0;mnuPuc,3;"), QStringLiteral("CONTA"));
        addUser(QStringLiteral("LUIS"), QStringLiteral("Archivo1,0;"), QStringLiteral("OTRO"));
    }
    ~ProfilesWindow() override { delete form; }
    QString options(const char* user)
    {
        return column(QStringLiteral("SELECT OPCIONES FROM ZAVUSERS WHERE USUARIO = ?"), {QString::fromUtf8(user)})
            .value(0)
            .toString();
    }

    QMainWindow main;
    TfmGrupos* form = nullptr;
};

} // namespace

TEST_F(ProfilesWindow, SavingAProfileReplacesTheRightsOfItsUsersOnly)
{
    form = new TfmGrupos(&main);
    ASSERT_TRUE(form->Create());
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("USUARIO"), QStringLiteral("CONTA")));
    EXPECT_TRUE(MenuRightsTree::isMarked(MenuRightsTree::find(form->trvArbol, QStringLiteral("mnuPuc"))));
    form->tblMaestro->edit();
    form->ToggleNode(MenuRightsTree::find(form->trvArbol, QStringLiteral("mnuTerceros")));
    form->tblMaestro->post();

    EXPECT_EQ(options("CONTA"), QStringLiteral("Contabilidad1;mnuPuc;mnuTerceros;"));
    EXPECT_EQ(options("ANA"), QStringLiteral("Contabilidad1;mnuPuc;mnuTerceros;")) << "the refined level 3 is lost";
    EXPECT_EQ(options("LUIS"), QStringLiteral("Archivo1,0;"));

    form->tblMaestro->edit();
    form->RemoveAll();
    form->tblMaestro->post();
    EXPECT_EQ(options("ANA"), QString()) << "a profile saved with no item clears its users' rights";
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
}
