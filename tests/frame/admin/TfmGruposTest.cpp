// Profiles: saving a profile writes its item names and gives them to every
// user of the profile, each with every access.
#include "frame/admin/TfmGrupos.h"

#include "frame/menu/MenuRightsTree.h"
#include "platform/data/Table.h"
#include "support/AdminFixture.h"

#include <QApplication>
#include <QListWidget>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

namespace tfm_grupos_test {

using namespace zav;

namespace {

// Profiles and users share ZAVUSERS: the row with TIPO G is the profile CONTA. ANA belongs to it
// and LUIS to another one, so a save of CONTA must reach her row and leave his as it was. The
// profile's item names carry no level digit, unlike the users' entries.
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
    // The destructor body runs before the members are destroyed, so the form goes while the main
    // window it was built on still exists.
    ~ProfilesWindow() override { delete form; }
    // Works for a profile as well as for a user, because both are found by USUARIO in the same
    // table.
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
    // Moving to the profile's row has loaded its OPCIONES into the tree.
    EXPECT_TRUE(MenuRightsTree::isMarked(MenuRightsTree::find(form->trvArbol, QStringLiteral("mnuPuc"))));
    form->tblMaestro->edit();
    // The tree takes changes only while the table is being edited, and they reach the database
    // with the post.
    form->ToggleNode(MenuRightsTree::find(form->trvArbol, QStringLiteral("mnuTerceros")));
    form->tblMaestro->post();

    EXPECT_EQ(options("CONTA"), QStringLiteral("Contabilidad1;mnuPuc;mnuTerceros;"));
    // ANA had mnuPuc at level 3; the profile's text replaces hers whole, without level digits.
    EXPECT_EQ(options("ANA"), QStringLiteral("Contabilidad1;mnuPuc;mnuTerceros;")) << "the refined level 3 is lost";
    EXPECT_EQ(options("LUIS"), QStringLiteral("Archivo1,0;"));

    form->tblMaestro->edit();
    // An empty profile is also copied to its users, not skipped as having nothing to give.
    form->RemoveAll();
    form->tblMaestro->post();
    EXPECT_EQ(options("ANA"), QString()) << "a profile saved with no item clears its users' rights";
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
}

TEST_F(ProfilesWindow, RightsCheckBoxTogglesOnAClickOrSpaceOnlyWhileEditing)
{
    // Real sizes and visible windows are needed, as the clicks below are aimed at positions inside
    // the tree.
    main.resize(900, 700);
    main.show();
    form = new TfmGrupos(&main);
    ASSERT_TRUE(form->Create());
    form->resize(800, 600);
    form->show();
    ASSERT_TRUE(form->tblMaestro->locate(QStringLiteral("USUARIO"), QStringLiteral("CONTA")));
    QTreeWidgetItem* archivo = MenuRightsTree::find(form->trvArbol, QStringLiteral("Archivo1"));
    QTreeWidgetItem* conta = MenuRightsTree::find(form->trvArbol, QStringLiteral("Contabilidad1"));
    // Brings the rights page to the front and lets pending events run, so the tree is laid out
    // before a check box position is worked out.
    auto showRights = [this] {
        form->pgcControl->setCurrentWidget(form->tbsPermisos);
        QApplication::processEvents();
    };
    // Item positions are relative to the viewport, so the click goes there and not to the tree
    // widget itself.
    auto click = [this](QTreeWidgetItem* node) {
        QTest::mouseClick(form->trvArbol->viewport(), Qt::LeftButton, {}, test::checkBoxCentre(form->trvArbol, node));
    };

    showRights();
    click(archivo);
    EXPECT_FALSE(MenuRightsTree::isMarked(archivo));
    EXPECT_EQ(archivo->checkState(0), Qt::Unchecked) << "browsing: the box shows the right as it stands";

    form->tblMaestro->edit();
    // The page is selected again after the edit starts, so that the click lands on the tree
    // whichever page is in front.
    showRights();
    click(archivo);
    EXPECT_TRUE(MenuRightsTree::isMarked(archivo));
    EXPECT_EQ(archivo->checkState(0), Qt::Checked);
    form->trvArbol->setFocus();
    form->trvArbol->setCurrentItem(conta);
    // CONTA started with Contabilidad1 marked, so the space bar takes that right away.
    QTest::keyClick(form->trvArbol, Qt::Key_Space);
    EXPECT_FALSE(MenuRightsTree::isMarked(conta));
    EXPECT_EQ(conta->checkState(0), Qt::Unchecked);
    // A double click on the name still toggles, once.
    QTest::mouseDClick(form->trvArbol->viewport(), Qt::LeftButton, {},
                       form->trvArbol->visualItemRect(archivo).center());
    // A double click also delivers an ordinary press and release; if those counted too, the mark
    // would flip twice and look unchanged.
    EXPECT_FALSE(MenuRightsTree::isMarked(archivo));
    QTest::mouseDClick(form->trvArbol->viewport(), Qt::LeftButton, {},
                       form->trvArbol->visualItemRect(archivo).center());
    EXPECT_TRUE(MenuRightsTree::isMarked(archivo));
    form->tblMaestro->post();

    // Contabilidad1 was released; Archivo1 went on, off and on again and is the only right left.
    EXPECT_EQ(options("CONTA"), QStringLiteral("Archivo1;"));
    EXPECT_TRUE(dialogs.texts().isEmpty()) << dialogs.texts().join(QStringLiteral(" | ")).toStdString();
}

}  // namespace tfm_grupos_test
