#pragma once
// The main window's toolbars: the standard toolbar "FileToolbar1" ("Estandar")
// and the user's own toolbars ("tb_" + the typed name), each holding named
// buttons bound to commands of the action list. The layout is kept per user in
// an INI file, one section per toolbar named after it: "Caption", then one key
// per button or separator in visual order (name + ".GT_Action", ".G_Action",
// ".T_Action" = action name; name + ".Separator" = "X"), then the position
// keys "Visible" and "DockedTo"; the standard toolbar's section also carries
// "WindowState", the docking of every toolbar as the main window saves it.
#include <QString>

class QAction;
class QMainWindow;
class QMenu;
class QObject;
class QToolBar;
class QToolButton;

namespace zav {

class MainMenu;

enum class ButtonMode
{
    GlyphAndText, // ".GT_Action"
    Glyph,        // ".G_Action"
    Text,         // ".T_Action"
};

// The user's layout file: <user>.ini in the user's configuration folder,
// Oversee.ini for OVERSEE. Characters a file name cannot safely hold become
// "_", so no user name reaches outside that folder.
QString ToolbarFileFor(const QString& userName);

// Day count (days since 1 January of year 1, plus one) followed by the
// milliseconds since midnight: the names of buttons dropped by the user.
QString MakeStampName();

// "FileToolbar1" with the four session buttons, glyph only.
QToolBar* CreateStandardToolbar(QMainWindow* main, MainMenu* menu);
// A user toolbar named name ("tb_" + a stamp when empty), captioned with the
// name less its first three characters ("Barra de Botones" without a name).
// nullptr, after an error message, for a name that is not letters, digits
// and "_".
QToolBar* CreateUserToolbar(QMainWindow* main, const QString& name, bool visible);
// The toolbars the layout covers, in creation order.
QList<QToolBar*> FileToolbars(QMainWindow* main);
// Frees the user's own toolbars (names holding "tb_").
void FreeUserToolbars(QMainWindow* main);

// A button bound to the action of that name (ignoring letter case; none when
// absent), replacing any control of the same name, inserted before `before`
// (appended when null).
QToolButton* AddToolbarButton(QToolBar* toolbar, const QString& name, const QString& actionName, ButtonMode mode,
                              QAction* before = nullptr);
QAction* AddToolbarSeparator(QToolBar* toolbar, const QString& name);
ButtonMode ButtonModeOf(const QToolButton* button);

// Writes every toolbar into a fresh file (the old one is deleted first).
// False when the file could not be written.
bool SaveToolbars(QMainWindow* main, const QString& file);
// Rebuilds the toolbars from the file; nothing when it does not exist.
void LoadToolbars(QMainWindow* main, const QString& file);

// The main window's context menu: one ticked entry per toolbar ("pm" + its
// name) toggling it, a separator and "&Personalizar..." ("pmCustomize").
void PopulateToolbarPopup(QMainWindow* main, QMenu* popup);
// While the customisation dialog is shown the buttons of every toolbar can be
// dragged (automatic drag mode); otherwise a press runs the button's command.
void SetToolbarDragMode(QMainWindow* main, bool automatic);
bool ToolbarDragMode(const QMainWindow* main);
// The end of a dragged toolbar button: dropped where nothing accepted it
// (target null), it leaves its toolbar, so the next save no longer has it.
void ToolbarEndDrag(QToolButton* button, QObject* target);

// Shows the customisation dialog without blocking the main window.
void ShowCustomizeDialog(QMainWindow* main);

} // namespace zav
