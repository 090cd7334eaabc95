#include "frame/menu/UserRights.h"
#include "frame/core/DocumentCodes.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/menu/MainMenu.h"
#include "frame/windows/MdiChildren.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QAction>
#include <QMainWindow>

#include <algorithm>

namespace zav {

namespace {

const char* const kModuleMenus[] = {"CxC1", "CxP1", "Inventario1", "Tesoreria1", "Facturacion1", "Compras1"};

// Items the session start enables first and the closing period closes.
const char* const kSessionItems[] = {"mnuAjusteXInflacion", "mnuCetiRetef",  "mnuEmpresas", "mnuCambio",
                                     "mnuImpData",          "mnuImpFactura", "mnuSaldoIni", "mnuTrasladar"};

void forTree(QAction* item, const std::function<void(QAction*)>& visit)
{
    if (!item)
        return;
    visit(item);
    for (QAction* sub : MainMenu::subItems(item))
        forTree(sub, visit);
}

// Toolbar-only commands take the state of the top menu they follow.
void syncToolbarOnly(MainMenu* menu)
{
    for (QAction* command : menu->allCommands()) {
        QAction* top = menu->followedMenu(command);
        if (!top)
            continue;
        menu->setAllowed(command, menu->isAllowed(top));
        command->setProperty(kActionTagProperty, top->property(kActionTagProperty).isValid()
                                                     ? top->property(kActionTagProperty)
                                                     : QVariant(0));
    }
}

// Whatever a rights list or a session rule says, the user can always
// leave: the exit and the menu that holds it stay usable, so no list leaves
// a window that only killing the program ends.
void keepTheExit(MainMenu* menu)
{
    menu->setAllowed(menu->item(QStringLiteral("Archivo1")), true);
    menu->setAllowed(menu->action(QStringLiteral("actSalir")), true);
}

void setModuleVisibility(MainMenu* menu)
{
    const bool flags[] = {gParams.ShowReceivables, gParams.ShowPayables,  gParams.ShowInventory,
                          gParams.ShowTreasury,    gParams.ShowInvoicing, gParams.ShowPurchasing};
    for (int i = 0; i < 6; ++i) {
        if (QAction* top = menu->item(QString::fromLatin1(kModuleMenus[i])))
            top->setVisible(flags[i]);
    }
}

} // namespace

UserMenuRights ParseUserOptions(const QString& opciones)
{
    UserMenuRights result;
    QString rest = opciones;
    while (!rest.isEmpty()) {
        const int end = rest.indexOf(u';');
        if (end < 0) {
            result.valid = false;
            return result;
        }
        const QString entry = rest.left(end);
        rest = rest.mid(end + 1);
        const int comma = entry.indexOf(u',');
        if (comma >= 0) {
            result.names.append(entry.left(comma));
            // "name," with nothing after the comma grants nothing.
            result.levels.append(comma + 1 < entry.size() ? entry.at(comma + 1) : QChar(u'8'));
        } else {
            result.names.append(entry);
            result.levels.append(QChar(u'0'));
        }
    }
    return result;
}

int AccessLevelTag(QChar level)
{
    if (level >= u'0' && level <= u'8')
        return level.unicode() - u'0';
    return 8;
}

bool LevelAllowsInsert(QChar level)
{
    return gInsertAccessLevels.contains(level);
}

bool LevelAllowsModify(QChar level)
{
    return gModifyAccessLevels.contains(level);
}

bool LevelAllowsDelete(QChar level)
{
    return gDeleteAccessLevels.contains(level);
}

void SetMenuTreeAccess(MainMenu* menu, QAction* item, const UserMenuRights* options, bool value)
{
    if (!menu || !item)
        return;
    if (options) {
        const QString name = item->property(kItemNameProperty).toString();
        int listed = -1;
        for (int i = 0; i < options->names.size(); ++i) {
            if (options->names.at(i).compare(name, Qt::CaseInsensitive) == 0) {
                listed = i;
                break;
            }
        }
        menu->setAllowed(item, listed >= 0);
        if (listed >= 0)
            item->setProperty(kActionTagProperty, AccessLevelTag(options->levels.at(listed)));
    } else {
        menu->setAllowed(item, value);
        item->setVisible(value);
    }
    for (QAction* sub : MainMenu::subItems(item))
        SetMenuTreeAccess(menu, sub, options, value);
}

bool ApplyUserPermissions(QMainWindow* main, const QString& opciones)
{
    MainMenu* menu = MainMenu::of(main);
    if (!menu)
        return false;
    UserMenuRights options = ParseUserOptions(opciones);
    if (!options.valid) {
        Dialogs::warning(QStringLiteral("Error en definición de permisos de Usuario"));
        // Grant nothing rather than leave the previous user's rights (or the
        // design-time menu) in place.
        options = UserMenuRights{};
    }
    for (QAction* top : menu->topItems())
        SetMenuTreeAccess(menu, top, &options, false);
    syncToolbarOnly(menu);
    keepTheExit(menu);
    return ParseUserOptions(opciones).valid;
}

QString ReadUserOptions(data::Table* users, const QString& userName)
{
    if (!users)
        return {};
    // Reopened so an administrator's change of the list counts at this start.
    users->close();
    users->open();
    if (!users->locate(QStringLiteral("USUARIO"), userName))
        return {};
    return users->fieldByName(QStringLiteral("OPCIONES"))->asString();
}

void SetModuleMenus(QMainWindow* main)
{
    MainMenu* menu = MainMenu::of(main);
    if (!menu)
        return;
    setModuleVisibility(menu);
    QStringList tops;
    for (const char* name : kModuleMenus)
        tops << QString::fromLatin1(name);
    tops << QStringLiteral("Herramientas1");
    for (const QString& name : tops) {
        QAction* top = menu->item(name);
        if (!top)
            continue;
        const bool visible = top->isVisible();
        for (QAction* sub : MainMenu::subItems(top))
            SetMenuTreeAccess(menu, sub, nullptr, visible);
        menu->setAllowed(top, visible);
    }
    syncToolbarOnly(menu);
}

void EnableAllMenuItems(QMainWindow* main)
{
    MainMenu* menu = MainMenu::of(main);
    if (!menu)
        return;
    for (QAction* top : menu->topItems())
        forTree(top, [menu](QAction* a) { menu->setAllowed(a, true); });
    syncToolbarOnly(menu);
}

QString NoRightsMessage()
{
    return QStringLiteral("Su perfil de usuario no tiene permisos en el menú: solo puede salir del programa. Los "
                          "permisos los da el administrador (usuario OVERSEE) en Herramientas > Seguridad > "
                          "Perfiles de Usuario.");
}

void ApplyUserRights(QMainWindow* main, const QString& opciones, bool privilegedUser, const QString& period)
{
    MainMenu* menu = MainMenu::of(main);
    if (!menu)
        return;
    for (const char* name : kSessionItems)
        menu->setAllowed(menu->item(QString::fromLatin1(name)), true);
    menu->setAllowed(menu->action(QStringLiteral("actSalir")), true);

    bool opensNothing = false;
    if (privilegedUser) {
        SetModuleMenus(main);
    } else if (ApplyUserPermissions(main, opciones)) {
        // A list read whole that opens no command (a profile saved without
        // rights): the user is told why the menu is closed and by whom it is
        // opened. A damaged list has already said so in its own words.
        // Menus, the exit and the actions that run nothing give no work.
        const QList<QAction*> commands = menu->allCommands();
        const QAction* exit = menu->action(QStringLiteral("actSalir"));
        opensNothing = std::none_of(commands.begin(), commands.end(), [menu, exit](const QAction* command) {
            const MenuRow* row = menu->rowOf(command);
            return command != exit && row && row->kind != CommandKind::Menu && row->kind != CommandKind::Nothing &&
                   menu->isAllowed(command);
        });
    }

    QAction* closing = menu->item(QStringLiteral("mnuAsientoCierre"));
    if (period == kClosingPeriod) {
        // The closing period works on the ledger only: the module commands
        // are closed wherever they are reached from.
        for (const char* name : kModuleMenus)
            forTree(menu->item(QString::fromLatin1(name)), [menu](QAction* a) { menu->setAllowed(a, false); });
        for (const char* name : kSessionItems)
            menu->setAllowed(menu->item(QString::fromLatin1(name)), false);
        menu->setAllowed(closing, true);
        syncToolbarOnly(menu);
    } else {
        menu->setAllowed(closing, false);
    }
    keepTheExit(menu);
    if (opensNothing)
        Dialogs::warning(NoRightsMessage());
}

} // namespace zav
