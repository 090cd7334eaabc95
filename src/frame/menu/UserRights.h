#pragma once
// A user's rights on the main menu: the OPCIONES list of the users table (menu
// item names, each with an optional access-level digit, each ended by ";"),
// applied to the menu's commands, and the fixed rules of a session start
// (the closing period 13, the privileged user OVERSEE).
//
// The rules act on the QActions themselves: a command disabled here is
// disabled on its menu, on every toolbar button bound to it and on its
// shortcut alike. Toolbar-only commands follow the top menu of their module.
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class QAction;
class QMainWindow;

namespace zav {

namespace data {
class Table;
}

class MainMenu;

// The built-in privileged user, which has every right and no rights list.
inline constexpr const char* kPrivilegedUser = "OVERSEE";

struct UserMenuRights
{
    QStringList names;   // menu item names as listed
    QList<QChar> levels; // access level of each, '0' when the entry has none
    bool valid = true;   // false when a rest without ";" was met (entries read so far are kept)
};

// Parses OPCIONES: "name;" or "name,level;" entries. The level is the one
// character after the first ","; an entry without "," has level '0'.
UserMenuRights ParseUserOptions(const QString& opciones);

// The access-level digit of a level character: '0'..'8' as written, anything
// else '8' (no right), so a damaged list never grants more than it says.
int AccessLevelTag(QChar level);

// Rights of a level.
bool LevelAllowsInsert(QChar level);
bool LevelAllowsModify(QChar level);
bool LevelAllowsDelete(QChar level);

// The recursive walk: with options, each item is enabled exactly when listed
// (and a listed item's action takes the level into its "Tag"); without, each
// item's enabled and visible state becomes value.
void SetMenuTreeAccess(MainMenu* menu, QAction* item, const UserMenuRights* options, bool value);

// Applies a user's OPCIONES to the whole menu. A list that cannot be read
// shows "Error en definición de permisos de Usuario" and leaves every command
// disabled: a damaged list grants nothing. Returns false then. Whatever the
// list, "Salir" and its menu "Archivo" stay usable.
bool ApplyUserPermissions(QMainWindow* main, const QString& opciones);
// Reads the user's OPCIONES from the users table (USUARIO, OPCIONES); empty
// when the user is not found.
QString ReadUserOptions(data::Table* users, const QString& userName);

// Module menus by the session record's six switches; every item below them
// and below "&Herramientas" enabled and visible as its menu.
void SetModuleMenus(QMainWindow* main);
// Every item and action enabled (OVERSEE after another user).
void EnableAllMenuItems(QMainWindow* main);

// What a user whose rights open no command is told at the session start:
// that the profile gives no right and who gives them.
QString NoRightsMessage();

// The session rules after each session start: the session items and "Salir"
// enabled, then the user's rights (OVERSEE: the module menus), then the
// closing period: in period "13" the module menus and the listed items are
// disabled and "Asientos de Cierre" enabled; in any other period "Asientos de
// Cierre" is disabled. "Salir" and its menu stay usable whatever the rights
// say, and a user whose rights open no command is told NoRightsMessage().
void ApplyUserRights(QMainWindow* main, const QString& opciones, bool privilegedUser, const QString& period);

} // namespace zav
