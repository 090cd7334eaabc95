// A user's rights list applied to the menu's commands, the closing period's
// fixed rules and OVERSEE.
#include "frame/menu/UserRights.h"
#include "frame/menu/Toolbars.h"
#include "platform/data/Table.h"
#include "support/MenuFixture.h"
#include "support/ScriptedDialogs.h"
#include "support/TempStore.h"

#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

namespace user_rights_test {

using namespace zav;
using zav::test::MenuFixture;

namespace {

// Five items without a level and one with level 3. Every item, the last one included, ends with
// ";".
const QString kExample = "Archivo1;mnuIniSess;mnuSalir;Contabilidad1;Mantenimiento;mnuPuc,3;";

// Returns the menu item names, the ones a rights list uses, not the action names. Toolbar-only
// commands are skipped because they follow their module menu instead of being listed.
QStringList enabledItems(const MenuFixture& f)
{
    QStringList names;
    for (QAction* a : f.menu->allCommands()) {
        if (!f.menu->isToolbarOnly(a) && a->isEnabled())
            names << a->property(kItemNameProperty).toString();
    }
    return names;
}

} // namespace

// A name without a level gets level 0, so kExample gives five zeros and then its 3. An empty text
// is valid and holds no names, while a missing final ";" makes the list invalid although the
// complete items before it are still parsed.
TEST(UserRights, OptionsParseNamesAndLevels)
{
    struct Case
    {
        QString text;
        QStringList names;
        // One character for each name, at the same position. In "mnuPuc,5;mnuCliente,72;" the
        // levels are "57": just the first digit after the comma counts.
        QString levels;
        bool valid;
    };
    const Case cases[] = {
        {"", {}, "", true},
        {"mnuPuc;", {"mnuPuc"}, "0", true},
        {"mnuPuc,8;", {"mnuPuc"}, "8", true},
        {"mnuPuc,5;mnuCliente,72;", {"mnuPuc", "mnuCliente"}, "57", true},
        {kExample, {"Archivo1", "mnuIniSess", "mnuSalir", "Contabilidad1", "Mantenimiento", "mnuPuc"}, "000003", true},
        {"mnuPuc,3;mnuCliente", {"mnuPuc"}, "3", false}, // no final ";"
        {"mnuPuc,;", {"mnuPuc"}, "8", true},             // a comma with no level grants nothing
    };
    for (const Case& c : cases) {
        const UserMenuRights o = ParseUserOptions(c.text);
        EXPECT_EQ(o.names, c.names) << c.text.toStdString();
        EXPECT_EQ(QString(o.levels.data(), o.levels.size()), c.levels) << c.text.toStdString();
        EXPECT_EQ(o.valid, c.valid) << c.text.toStdString();
    }
}

// Levels 1 to 7 add up insert (1), modify (2) and delete (4): 5 is 1 + 4, so it allows inserting
// and deleting but not modifying. Level 0 allows everything, like 7, and 8 allows nothing.
TEST(UserRights, LevelsDecodeAsInsertModifyDelete)
{
    // level, insert, modify, delete
    const std::tuple<char, bool, bool, bool> cases[] = {
        {'0', true, true, true},  {'1', true, false, false}, {'2', false, true, false},
        {'3', true, true, false}, {'4', false, false, true}, {'5', true, false, true},
        {'6', false, true, true}, {'7', true, true, true},   {'8', false, false, false},
    };
    for (const auto& [level, ins, mod, del] : cases) {
        EXPECT_EQ(LevelAllowsInsert(QChar(level)), ins) << level;
        EXPECT_EQ(LevelAllowsModify(QChar(level)), mod) << level;
        EXPECT_EQ(LevelAllowsDelete(QChar(level)), del) << level;
        EXPECT_EQ(AccessLevelTag(QChar(level)), level - '0');
    }
    // A character that is no level falls back to 8, the level that allows nothing.
    EXPECT_EQ(AccessLevelTag(QChar('x')), 8);
}

TEST(UserRights, ListedItemsExactlyAreEnabledAndTheLevelReachesTheWindow)
{
    zav::test::ScriptedDialogs dialogs;
    MenuFixture f;
    f.registerEverything();
    ApplyUserRights(f.main.get(), kExample, false, "05");

    QStringList expected = ParseUserOptions(kExample).names;
    QStringList got = enabledItems(f);
    // The menu's order differs from the list's order, so both are sorted before they are compared.
    // Sorting ignores case but the comparison doesn't.
    expected.sort(Qt::CaseInsensitive);
    got.sort(Qt::CaseInsensitive);
    EXPECT_EQ(got, expected);
    // The standard toolbar's exit button follows its command.
    auto* exitButton = f.main->findChild<QToolButton*>("ToolbarButton971");
    ASSERT_NE(exitButton, nullptr);
    EXPECT_TRUE(exitButton->isEnabled());
    EXPECT_FALSE(f.main->findChild<QToolButton*>("ToolbarButton972")->isEnabled()); // actCambPass: not listed

    f.action("actPuc")->trigger();
    ASSERT_NE(f.open("TfmPuc"), nullptr);
    // The 3 of "mnuPuc,3" has passed from the list through the command to the window that it
    // opened.
    EXPECT_EQ(f.open("TfmPuc")->level, QChar('3'));
    EXPECT_TRUE(dialogs.texts().isEmpty());
}

// Rights are set on each item by itself: the unlisted parent menu is disabled, yet the command
// below it is not. trigger() does nothing on a disabled action, so the open window proves that the
// command can run.
TEST(UserRights, ItemUnderAnUnlistedParentStillWorksFromItsAction)
{
    MenuFixture f;
    f.registerEverything();
    ApplyUserRights(f.main.get(), "mnuPuc,5;", false, "05");
    EXPECT_FALSE(f.item("Contabilidad1")->isEnabled());
    EXPECT_TRUE(f.action("actPuc")->isEnabled());
    f.action("actPuc")->trigger();
    ASSERT_NE(f.open("TfmPuc"), nullptr);
    EXPECT_EQ(f.open("TfmPuc")->level, QChar('5'));
}

TEST(UserRights, ClosingPeriodClosesModuleCommandsOnMenusToolbarsAndShortcuts)
{
    MenuFixture f;
    f.registerEverything();
    const QString list = "Archivo1;mnuSalir;CxC1;mnuCliente,7;Inventario1;Contabilidad1;mnuNotaContab;"
                         "mnuAjusteXInflacion;";
    QToolBar* bar = CreateUserToolbar(f.main.get(), "tb_VENTAS", true);
    QToolButton* clients = AddToolbarButton(bar, "tbB1", "actCliente", ButtonMode::Glyph);
    QToolButton* packings = AddToolbarButton(bar, "tbB2", "actEmpaque", ButtonMode::Glyph);
    f.main->show();
    f.main->activateWindow();
    // Shortcuts work in the active window. Without this wait the keys below could be lost, and the
    // check that no client window opened would pass for the wrong reason.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f.main.get()));

    ApplyUserRights(f.main.get(), list, false, "05");
    EXPECT_TRUE(f.action("actCliente")->isEnabled());
    EXPECT_TRUE(clients->isEnabled());
    EXPECT_TRUE(packings->isEnabled()); // toolbar-only, its module menu is listed
    EXPECT_TRUE(f.action("actAjusteXInflacion")->isEnabled());
    EXPECT_FALSE(f.action("actAsientoCierre")->isEnabled());

    // The same list again, with just the period changed, so each difference from the checks above
    // comes from period "13".
    ApplyUserRights(f.main.get(), list, false, "13");
    for (const char* name : {"actCliente", "actEmpaque", "actAjusteXInflacion"})
        EXPECT_FALSE(f.action(name)->isEnabled()) << name;
    EXPECT_FALSE(f.item("CxC1")->isEnabled());
    EXPECT_FALSE(clients->isEnabled());
    EXPECT_FALSE(packings->isEnabled());
    EXPECT_TRUE(f.action("actNotaContab")->isEnabled());
    EXPECT_TRUE(f.action("actAsientoCierre")->isEnabled()); // even unlisted

    // This shortcut belongs to a command that is now closed, so nothing may open. The next one
    // opens its window, which shows that keys do reach the main window.
    QTest::keyClick(f.main.get(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(f.open("TfmCliente"), nullptr);
    QTest::keyClick(f.main.get(), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(f.open("TfmNotaContab"), nullptr);
}

TEST(UserRights, ToolbarOnlyCommandsFollowTheirModuleMenu)
{
    MenuFixture f;
    f.registerEverything();
    // Facturacion1 is listed with level 1. Its toolbar-only command is enabled and takes over that
    // level in its tag, while actEmpaque stays disabled because its module is not listed.
    ApplyUserRights(f.main.get(), "Contabilidad1;Facturacion1,1;", false, "05");
    EXPECT_FALSE(f.action("actEmpaque")->isEnabled());
    EXPECT_TRUE(f.action("actFactInvKVO")->isEnabled());
    EXPECT_EQ(f.action("actFactInvKVO")->property(kActionTagProperty).toInt(), 1);
}

TEST(UserRights, OverseeSeesEverythingAfterARestrictedUser)
{
    MenuFixture f;
    f.registerEverything();
    ApplyUserRights(f.main.get(), "mnuPuc,1;", false, "05");
    // Lifts the previous user's limits first. The call after it passes an empty list and true,
    // which stands for a user to whom no list applies.
    EnableAllMenuItems(f.main.get());
    ApplyUserRights(f.main.get(), {}, true, "05");
    for (QAction* a : f.menu->allCommands()) {
        const QString name = a->objectName();
        if (!a->isVisible())
            continue; // a hidden item can't run (Qt disables it)
        // Even this user can't run the closing entry in an ordinary month. In period "13" it is
        // the other way round: that entry opens and module commands such as actCliente close.
        if (name == "actAsientoCierre")
            EXPECT_FALSE(a->isEnabled());
        else
            EXPECT_TRUE(a->isEnabled()) << name.toStdString();
    }
    ApplyUserRights(f.main.get(), {}, true, "13");
    EXPECT_TRUE(f.action("actAsientoCierre")->isEnabled());
    EXPECT_FALSE(f.action("actCliente")->isEnabled());
}

TEST(UserRights, DamagedListGrantsNothingButTheExit)
{
    zav::test::ScriptedDialogs dialogs;
    MenuFixture f;
    f.registerEverything();
    // The missing final ";" voids the whole list: "mnuPuc,3;" is well formed but is not granted
    // either. The result is false and the user is told.
    EXPECT_FALSE(ApplyUserPermissions(f.main.get(), "mnuPuc,3;mnuCliente"));
    EXPECT_TRUE(dialogs.shown("Error en definición de permisos de Usuario"));
    // Archivo1 stays enabled along with mnuSalir, since the exit is reached through that menu.
    EXPECT_EQ(enabledItems(f), (QStringList{QStringLiteral("Archivo1"), QStringLiteral("mnuSalir")}));
    for (QAction* a : f.menu->actionList())
        EXPECT_EQ(a->isEnabled(), a->objectName() == QStringLiteral("actSalir")) << a->objectName().toStdString();
}

// Whatever a list grants, the user can leave by "Salir" on its menu; a list
// that opens no command (a profile saved without rights) also says so and
// who gives them, once at each session start, in any period.
TEST(UserRights, TheExitAlwaysWorksAndAListThatOpensNothingSaysWhoGivesRights)
{
    struct Case
    {
        QString list;
        QString period;
        bool told;
    };
    // The message depends on whether a command other than the exit is opened. Menus alone, the
    // exit alone and an unknown name all count as nothing, whereas a single real command such as
    // mnuPuc is enough to keep silent.
    const Case cases[] = {
        {"", "05", true},
        {"", "13", true},
        {"Archivo1;Contabilidad1;", "05", true}, // menus only, no command
        {"Archivo1;mnuSalir;", "05", true},      // nothing but the way out
        {"mnuNoExiste,3;", "05", true},
        {"mnuPuc,5;", "05", false},
        {kExample, "05", false},
    };
    for (const Case& c : cases) {
        // New dialogs and a new window for each case, so no message or enabled state carries over
        // from the one before.
        zav::test::ScriptedDialogs dialogs;
        MenuFixture f;
        f.registerEverything();
        ApplyUserRights(f.main.get(), c.list, false, c.period);
        const std::string name = QString(c.list + " / " + c.period).toStdString();
        EXPECT_TRUE(f.item("Archivo1")->isEnabled()) << name;
        EXPECT_TRUE(f.action("actSalir")->isEnabled()) << name;
        // The whole list of messages is compared, so a message shown twice fails as well as a
        // missing one.
        EXPECT_EQ(dialogs.texts(), c.told ? QStringList{NoRightsMessage()} : QStringList{}) << name;
        if (c.told) {
            EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("Herramientas > Seguridad > Perfiles de Usuario")));
            EXPECT_TRUE(dialogs.shownContaining(QStringLiteral("OVERSEE")));
        }
    }
}

TEST(UserRights, OptionsAreReadFromTheUsersTable)
{
    zav::test::TempStore ts(R"(
table ZAVUSERS
  USUARIO Character 10
  OPCIONES Memo
index USUARIO unique: USUARIO
)");
    ts.insertRows("ZAVUSERS", {"USUARIO", "OPCIONES"}, {{"ANA", "mnuPuc,3;"}, {"LUIS", "mnuCliente;"}});
    auto users = ts.openTable("ZAVUSERS", "USUARIO");
    // LUIS is the second row inserted, so the reader has to look the user up and not just take the
    // current row.
    EXPECT_EQ(ReadUserOptions(users.get(), "LUIS"), "mnuCliente;");
    // An unknown user gives an empty text, which parses as a valid list that grants nothing.
    EXPECT_EQ(ReadUserOptions(users.get(), "NADIE"), "");
}

}  // namespace user_rights_test
