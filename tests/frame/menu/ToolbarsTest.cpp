// Toolbar layouts written to the user's file and read back, the file's name,
// and the customisation dialog's checks on new and deleted toolbars.
#include "frame/menu/Toolbars.h"
#include "frame/menu/TCustomizeDialog.h"
#include "platform/os/IniFile.h"
#include "support/MenuFixture.h"
#include "support/ScriptedDialogs.h"

#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWidgetAction>
#include <gtest/gtest.h>

namespace toolbars_test {

using namespace zav;
using zav::test::MenuFixture;

namespace {

// Each control of a toolbar as "name:mode:action" or "name:sep".
QStringList layoutOf(QToolBar* toolbar)
{
    QStringList result;
    for (QAction* control : toolbar->actions()) {
        // A button sits in a toolbar as a QWidgetAction whose default widget is the QToolButton. A
        // control that is neither such a button nor a separator adds nothing to the list.
        auto* wa = qobject_cast<QWidgetAction*>(control);
        // The mode is printed as its enum number: 0 for glyph and text, 1 for glyph, 2 for text. A
        // button without a command keeps its place with an empty last part, as in "tbB4:1:".
        if (auto* button = wa ? qobject_cast<QToolButton*>(wa->defaultWidget()) : nullptr)
            result << QStringLiteral("%1:%2:%3")
                          .arg(button->objectName())
                          .arg(int(ButtonModeOf(button)))
                          .arg(button->defaultAction() ? button->defaultAction()->objectName() : QString());
        else if (control->isSeparator())
            result << control->objectName() + ":sep";
    }
    return result;
}

// Names stay in the order of the list, so comparing the result checks the order of the toolbars as
// well as which ones exist.
QStringList namesOf(const QList<QToolBar*>& toolbars)
{
    QStringList names;
    for (QToolBar* t : toolbars)
        names << t->objectName();
    return names;
}

} // namespace

// The first window is built, changed, saved and destroyed inside the block. A second window then
// starts from the standard toolbar and loads the file, so whatever matches afterwards has
// travelled through the file.
TEST(Toolbars, LayoutWrittenAndReadBackGivesTheSameToolbars)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("ANA.ini");
    // Plain strings, because the toolbars they describe are destroyed with the first fixture at
    // the end of the block.
    QStringList standard, ventas, hidden;
    {
        MenuFixture f;
        QToolBar* std = f.main->findChild<QToolBar*>("FileToolbar1");
        ASSERT_NE(std, nullptr);
        // The standard toolbar is changed too: its additions have to come back just like the
        // contents of a user's toolbar.
        AddToolbarSeparator(std, "Sep1");
        AddToolbarButton(std, "tbB11", "actPuc", ButtonMode::Text);
        QToolBar* bar = CreateUserToolbar(f.main.get(), "tb_VENTAS", true);
        AddToolbarButton(bar, "tbB7305523215411", "actFacInvNormal", ButtonMode::Glyph);
        AddToolbarButton(bar, "tbB7305523215874", "actColocarPedCli", ButtonMode::GlyphAndText);
        AddToolbarSeparator(bar, "Sep2");
        AddToolbarButton(bar, "tbB3", "ACTCLIENTE", ButtonMode::Text); // names ignore case
        QToolBar* other = CreateUserToolbar(f.main.get(), "tb_OTRA", false);
        // No command has this name. The button is still created, saved and loaded, and its layout
        // has an empty command part.
        AddToolbarButton(other, "tbB4", "actNoLongerThere", ButtonMode::Glyph);
        // Moved away from the default area so that the check on toolBarArea after loading can tell
        // a restored position from a default one.
        f.main->addToolBar(Qt::LeftToolBarArea, other);
        standard = layoutOf(std);
        ventas = layoutOf(bar);
        hidden = layoutOf(other);
        ASSERT_TRUE(SaveToolbars(f.main.get(), file));
    }

    const os::IniFile ini(file);
    // One section for each toolbar, the standard one first and then the user's in order of
    // creation. The hidden toolbar is written as well.
    EXPECT_EQ(ini.sections(), QStringList({"FileToolbar1", "tb_VENTAS", "tb_OTRA"}));
    // The caption comes first, then one key for each control in toolbar order. The suffix carries
    // the mode (G glyph, GT glyph and text, T text) or marks a separator. Just the first five keys
    // are compared, so what follows them in the section is left open.
    EXPECT_EQ(ini.keys("tb_VENTAS").mid(0, 5),
              QStringList({"Caption", "tbB7305523215411.G_Action", "tbB7305523215874.GT_Action", "Sep2.Separator",
                           "tbB3.T_Action"}));
    // The caption is the object name without its "tb_" prefix.
    EXPECT_EQ(ini.readString("tb_VENTAS", "Caption"), "VENTAS");
    EXPECT_EQ(ini.readString("tb_VENTAS", "tbB7305523215411.G_Action"), "actFacInvNormal");
    EXPECT_EQ(ini.readString("FileToolbar1", "ToolbarButton971.G_Action"), "actSalir");

    MenuFixture g;
    LoadToolbars(g.main.get(), file);
    EXPECT_EQ(namesOf(FileToolbars(g.main.get())), QStringList({"FileToolbar1", "tb_VENTAS", "tb_OTRA"}));
    QToolBar* bar = g.main->findChild<QToolBar*>("tb_VENTAS");
    QToolBar* other = g.main->findChild<QToolBar*>("tb_OTRA");
    EXPECT_EQ(layoutOf(g.main->findChild<QToolBar*>("FileToolbar1")), standard);
    // "ACTCLIENTE" comes back as "actCliente" because the layout prints the name of the action
    // that was found, not the text used to look for it.
    EXPECT_EQ(layoutOf(bar), QStringList({"tbB7305523215411:1:actFacInvNormal", "tbB7305523215874:0:actColocarPedCli",
                                          "Sep2:sep", "tbB3:2:actCliente"}));
    EXPECT_EQ(layoutOf(bar), ventas);
    EXPECT_EQ(layoutOf(other), QStringList({"tbB4:1:"})); // its command is gone: a button without one
    EXPECT_EQ(bar->windowTitle(), "VENTAS");
    // The main window itself is not shown here, so isVisible() would be false for both toolbars.
    // isVisibleTo() tells whether the toolbar would appear along with its window.
    EXPECT_TRUE(bar->isVisibleTo(g.main.get()));
    EXPECT_FALSE(other->isVisibleTo(g.main.get()));
    EXPECT_EQ(g.main->toolBarArea(other), Qt::LeftToolBarArea);

    // Another user's toolbars go; the standard one stays.
    FreeUserToolbars(g.main.get());
    EXPECT_EQ(namesOf(FileToolbars(g.main.get())), QStringList({"FileToolbar1"}));
}

// A missing file is no error and doesn't empty the standard toolbar: its buttons stay in place for
// a user who has saved nothing yet.
TEST(Toolbars, NoLayoutFileKeepsTheToolbarsAsTheyAre)
{
    MenuFixture f;
    const QStringList before = layoutOf(f.main->findChild<QToolBar*>("FileToolbar1"));
    LoadToolbars(f.main.get(), "/nonexistent/ANA.ini");
    EXPECT_EQ(layoutOf(f.main->findChild<QToolBar*>("FileToolbar1")), before);
    // Pins the starting layout itself. Without it the comparison above would also pass on two
    // empty lists.
    EXPECT_EQ(before, QStringList({"ToolbarButton971:1:actSalir", "ToolbarButton972:1:actCambPass",
                                   "ToolbarButton973:1:actCambSesion", "ToolbarButton974:1:actIniSesion"}));
}

TEST(Toolbars, LayoutFileIsTheUsersOwnInTheConfigFolder)
{
    QTemporaryDir dir;
    // The variable belongs to the whole process, so its old value is put back at the end. The
    // checks in between use EXPECT, which carries on after a failure; an ASSERT would return early
    // and leave the temporary folder set for later tests.
    const QByteArray previous = qgetenv("ZAVRINO_USER_DIR");
    qputenv("ZAVRINO_USER_DIR", dir.path().toUtf8());
    const QString folder = QFileInfo(ToolbarFileFor("ANA")).absolutePath();
    EXPECT_EQ(QFileInfo(ToolbarFileFor("ANA")).fileName(), "ANA.ini");
    // This user's file name has its own spelling, which matters where file names are
    // case-sensitive.
    EXPECT_EQ(QFileInfo(ToolbarFileFor("OVERSEE")).fileName(), "Oversee.ini");
    // A name can't lead the file out of the folder.
    EXPECT_EQ(QFileInfo(ToolbarFileFor("../../etc/x")).absolutePath(), folder);
    // The temporary folder may be reached through a symbolic link, so either its canonical path or
    // the path as given is accepted as the start.
    EXPECT_TRUE(folder.startsWith(QFileInfo(dir.path()).canonicalFilePath()) || folder.startsWith(dir.path()));
    qputenv("ZAVRINO_USER_DIR", previous);
}

// Each answer is scripted before the click that asks for it. The user types the name without
// "tb_": "VENTAS" clashes with tb_VENTAS, and "CAJA" becomes tb_CAJA.
TEST(Toolbars, NewToolbarNeedsAFreeNameWithoutBlanks)
{
    zav::test::ScriptedDialogs dialogs;
    MenuFixture f;
    TCustomizeDialog dialog(f.main.get());
    CreateUserToolbar(f.main.get(), "tb_VENTAS", true);
    // The dialog was built before tb_VENTAS existed, so it has to read the toolbars again.
    dialog.refresh();

    dialogs.replyText("VENTAS");
    dialog.btnNuevaClick();
    EXPECT_TRUE(dialogs.shown("Ya Existe un Barra de Controles con el nombre: \"VENTAS\""));
    dialogs.replyText("MIS VENTAS");
    dialog.btnNuevaClick();
    EXPECT_TRUE(dialogs.shown("No puede dejar espacios en blanco en el nombre de la barra"));
    dialogs.replyText("a-b");
    dialog.btnNuevaClick();
    EXPECT_TRUE(dialogs.shownContaining("no es un nombre válido"));
    dialogs.replyCancel();
    dialog.btnNuevaClick();
    // Checked once after all four attempts: the duplicate, the blank, the hyphen and the cancelled
    // question have each added nothing.
    EXPECT_EQ(namesOf(FileToolbars(f.main.get())), QStringList({"FileToolbar1", "tb_VENTAS"}));

    dialogs.replyText("CAJA");
    dialog.btnNuevaClick();
    EXPECT_EQ(namesOf(FileToolbars(f.main.get())), QStringList({"FileToolbar1", "tb_VENTAS", "tb_CAJA"}));
}

TEST(Toolbars, OnlyUserToolbarsCanBeDeletedAfterConfirmation)
{
    zav::test::ScriptedDialogs dialogs;
    MenuFixture f;
    // Created before the dialog, which therefore lists it from the start without a refresh.
    CreateUserToolbar(f.main.get(), "tb_VENTAS", true);
    TCustomizeDialog dialog(f.main.get());
    auto* list = dialog.findChild<QTreeWidget*>("TbList");
    auto* remove = dialog.findChild<QPushButton*>("btnEliminar");
    // Rows follow the order of the toolbars: row 0 is FileToolbar1 and row 1 is tb_VENTAS. The
    // delete button is switched by the selection.
    list->setCurrentItem(list->topLevelItem(0));
    EXPECT_FALSE(remove->isEnabled());
    list->setCurrentItem(list->topLevelItem(1));
    ASSERT_TRUE(remove->isEnabled());

    dialogs.reply(No);
    dialog.btnEliminarClick();
    EXPECT_TRUE(dialogs.shown("Desea Eliminar la Barra de Herramientas \"VENTAS\"?"));
    EXPECT_EQ(FileToolbars(f.main.get()).size(), 2);
    // The refused deletion has left row 1 selected, so the second click asks about the same
    // toolbar.
    dialogs.reply(Yes);
    dialog.btnEliminarClick();
    EXPECT_EQ(namesOf(FileToolbars(f.main.get())), QStringList({"FileToolbar1"}));
}

TEST(Toolbars, CommandListShowsVisibleCommandsOfACategory)
{
    MenuFixture f;
    TCustomizeDialog dialog(f.main.get());
    auto* commands = dialog.findChild<QTreeWidget*>("Commands");
    QStringList all;
    for (int i = 0; i < commands->topLevelItemCount(); ++i)
        all << commands->topLevelItem(i)->text(1);
    EXPECT_TRUE(all.contains("Empaques"));
    EXPECT_FALSE(all.contains("Reportes Generales")); // hidden
    // With no category chosen the dialog lists all commands but the hidden one. Hiding another
    // command in the menu changes this difference of 1.
    EXPECT_EQ(all.size(), f.menu->actionList().size() - 1);

    dialog.listCommands("Tesorería");
    // Stops the test on an empty list, where topLevelItem(0) would be null.
    ASSERT_GT(commands->topLevelItemCount(), 0);
    EXPECT_EQ(commands->topLevelItem(0)->text(1), "Recibos de Caja por Ingresos");
    EXPECT_EQ(commands->topLevelItem(commands->topLevelItemCount() - 1)->text(1), "Bancos");
}

TEST(Toolbars, ButtonDroppedWhereNothingTakesItLeavesItsToolbarAndTheSavedLayout)
{
    QTemporaryDir dir;
    const QString file = QDir(dir.path()).filePath("ANA.ini");
    MenuFixture f;
    QToolBar* bar = CreateUserToolbar(f.main.get(), "tb_VENTAS", true);
    AddToolbarButton(bar, "tbB1", "actFacInvNormal", ButtonMode::Glyph);
    QToolButton* dragged = AddToolbarButton(bar, "tbB2", "actColocarPedCli", ButtonMode::Glyph);
    QToolButton* standard = f.main->findChild<QToolButton*>("ToolbarButton972");
    ASSERT_NE(standard, nullptr);

    // Only while the customisation dialog is shown are buttons dragged.
    EXPECT_FALSE(ToolbarDragMode(f.main.get()));
    ShowCustomizeDialog(f.main.get());
    auto* dialog = f.main->findChild<TCustomizeDialog*>("CustomizeDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(ToolbarDragMode(f.main.get()));

    ToolbarEndDrag(dragged, bar); // taken by a target: stays
    EXPECT_EQ(layoutOf(bar), QStringList({"tbB1:1:actFacInvNormal", "tbB2:1:actColocarPedCli"}));
    // The second argument is the toolbar that took the button. Null means nothing took it, and the
    // button then leaves its own toolbar.
    ToolbarEndDrag(dragged, nullptr);
    ToolbarEndDrag(standard, nullptr); // the standard toolbar's buttons too
    EXPECT_EQ(layoutOf(bar), QStringList({"tbB1:1:actFacInvNormal"}));
    // Closing the dialog ends drag mode but doesn't bring the removed buttons back, as the saved
    // file shows below.
    dialog->close();
    EXPECT_FALSE(ToolbarDragMode(f.main.get()));

    ASSERT_TRUE(SaveToolbars(f.main.get(), file));
    const os::IniFile ini(file);
    EXPECT_FALSE(ini.keys("tb_VENTAS").contains("tbB2.G_Action"));
    // The neighbouring button must still be there, otherwise the absence of tbB2 could come from
    // an empty section.
    EXPECT_TRUE(ini.keys("tb_VENTAS").contains("tbB1.G_Action"));
    EXPECT_FALSE(ini.keys("FileToolbar1").contains("ToolbarButton972.G_Action"));
    EXPECT_TRUE(ini.keys("FileToolbar1").contains("ToolbarButton971.G_Action"));
}

TEST(Toolbars, PressOnAButtonRunsItsCommandOnlyOutsideCustomisation)
{
    MenuFixture f;
    QToolBar* bar = CreateUserToolbar(f.main.get(), "tb_VENTAS", true);
    // Stands in for the real command so that runs can be counted without leaving the program. It
    // is declared after the fixture, so it is destroyed before the window it was added to.
    QAction probe("probe");
    probe.setObjectName("actProbe");
    f.main->addAction(&probe);
    QToolButton* button = AddToolbarButton(bar, "tbB1", "actSalir", ButtonMode::Glyph);
    button->setDefaultAction(&probe);
    int runs = 0;
    QObject::connect(&probe, &QAction::triggered, [&runs] { ++runs; });
    // The button has to be on screen to receive the simulated clicks.
    f.main->show();

    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 1);
    ShowCustomizeDialog(f.main.get());
    QTest::mouseClick(button, Qt::LeftButton);
    // The count stays at 1: while the dialog is open the same click doesn't trigger the command.
    // It works again once the dialog is closed.
    EXPECT_EQ(runs, 1);
    f.main->findChild<TCustomizeDialog*>("CustomizeDialog")->close();
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(runs, 2);
}

}  // namespace toolbars_test
