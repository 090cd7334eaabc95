#pragma once
// The main window's command tree: the menu bar "MainMenu1" and the action list
// "ActionList1". The tree is data (MainMenuRows): one row per menu, menu item
// or toolbar-only action, in menu order, with the way the command opens its
// target. One QAction stands for a menu item and the action it points to, so
// whatever enables or disables the item (rights, the closing period, a window
// class not registered yet) holds for its toolbar buttons and shortcut too.
//
// Every command first runs the main window's check (beforeCommand); a false
// answer drops the command.
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QAction;
class QMainWindow;
class QMenu;
class QMenuBar;

namespace zav {

enum class CommandKind
{
    Menu,            // a sub-menu (or top menu): opens nothing itself
    Mdi,             // M: OpenMdiChild with the command as sender
    Dialog,          // D: created with the main window as owner, shown modally, freed
    Report,          // R: the open preview of that title, else the report previewed
    ReportOrdered,   // R after the question "Reporte ordenado por"
    ReportUnchecked, // R without the preview check
    Options,         // O: the ledger report options window of a kind
    Formats,         // F: the print-format catalogue of a module
    Choice,          // C: two windows, the user picks one
    FormatChoice,    // C whose answers are format catalogue modules
    Frame,           // the main window's own handler (session, exit, windows, help)
    ClosingEntries,  // "Asientos de Cierre"
    OpeningBalances, // "Saldos Iniciales"
    Comparative,     // the comparatives window of a kind
    ReportGenerator, // the report library's generator
    Reindex,         // warning, then the reindex dialog
    FiscalParams,    // fiscal-invoicing parameters
    FiscalInvoice,   // a fiscal invoice window
    FiscalClose,     // "Cierres Fiscales"
    FiscalDaily,     // "Comprobante Informe Diario"
    FiscalNumbering, // "Actualizar Numeración DIAN"
    Nothing,         // an action without a handler
};

enum MenuRowFlag : unsigned
{
    NoFlag = 0,
    Hidden = 0x1,         // the item is not visible
    StartsDisabled = 0x2, // disabled until the session rules enable it
};

struct MenuRow
{
    int depth;          // 0 a top menu; -1 an action no menu shows (toolbars only)
    const char* item;   // component name of the menu item, the name rights lists use
    const char* action; // action name in ActionList1; "" for a plain menu item or a menu
    const char* caption;
    CommandKind kind;
    const char* target;   // class name(s) or module code(s) ";"-separated; comparative kind
    const char* text;     // question, catalogue caption, or preview title(s) ";"-separated
    const char* answers;  // button captions ";"-separated (C, ordered R)
    const char* extra;    // index names of an ordered report ";"-separated
    int number;           // report kind (O); help context (F)
    const char* shortcut; // portable key sequence text
    const char* category; // menus and toolbar-only actions; items take their menu's
    unsigned flags;
};

// The whole tree, in menu order, then the toolbar-only actions.
const std::vector<MenuRow>& MainMenuRows();

// Properties of the command QActions.
inline constexpr const char* kItemNameProperty = "itemName"; // menu item name (rights lists)
inline constexpr const char* kCategoryProperty = "category";
inline constexpr const char* kAllowedProperty = "zavAllowed"; // what rights and session rules allow

class MainMenu : public QObject
{
    Q_OBJECT
public:
    using BeforeCommand = std::function<bool()>;
    using Handler = std::function<void()>;

    MainMenu(QMainWindow* main, BeforeCommand beforeCommand);
    ~MainMenu() override;

    // The menu of a main window, when BuildMainMenu ran on it.
    static MainMenu* of(const QMainWindow* main);

    QMainWindow* mainWindow() const { return m_main; }
    QMenuBar* menuBar() const { return m_menuBar; }
    // ActionList1: the actions, in the tree's order.
    QList<QAction*> actionList() const { return m_actions; }
    // Action by action name, item (menu item, sub-menu, top menu) by item name;
    // both ignore letter case. nullptr when unknown.
    QAction* action(const QString& actionName) const;
    QAction* item(const QString& itemName) const;
    // Top menus in order, and the items directly below an item (separators
    // are not items).
    QList<QAction*> topItems() const;
    static QList<QAction*> subItems(const QAction* item);
    // Every QAction of the tree (items and toolbar-only actions).
    QList<QAction*> allCommands() const { return m_all; }
    const MenuRow* rowOf(const QAction* command) const;
    // True for a command no menu item shows.
    bool isToolbarOnly(const QAction* command) const;
    // The top menu whose rights and session rules a toolbar-only action follows.
    QAction* followedMenu(const QAction* command) const;

    // The main window's own handler of a Frame command (by item or action name).
    void setHandler(const QString& name, Handler handler);

    // Where KVO_CFG.INI lives (the installation folder by default).
    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    QString programFolder() const;

    // Enabled := allowed (rights, session rules) and every class the command
    // opens is registered.
    void setAllowed(QAction* command, bool allowed);
    bool isAllowed(const QAction* command) const;
    bool isAvailable(const QAction* command) const;

    // Runs the command as a click on it does.
    void run(QAction* command);
    // The command run() is running (while its before-command check runs).
    QAction* commandRunning() const { return m_running; }

private:
    QAction* m_running = nullptr;
    void build();
    void refreshAvailability(const QString& className);
    void runRow(QAction* command, const MenuRow& row);
    void openMdi(QAction* sender, const QString& className);
    void runDialog(const QString& className);
    void runReport(const QString& className, const QString& titles, bool check, const QString& indexName);
    void runOptions(const MenuRow& row);
    void runFormats(const QString& module, const QString& caption, int helpContext);
    void runFiscal(QAction* command, const MenuRow& row);
    bool checkFiscalConfigFile();
    bool checkFiscalPaymentMap();
    bool checkFiscalVatRates();

    QMainWindow* m_main = nullptr;
    BeforeCommand m_beforeCommand;
    QMenuBar* m_menuBar = nullptr;
    QObject* m_actionList = nullptr;
    QList<QAction*> m_actions;
    QList<QAction*> m_all;
    QList<QAction*> m_tops;
    QHash<QString, Handler> m_handlers;
    QString m_programFolder;
};

// Creates the menu bar "MainMenu1", the action list "ActionList1" and the
// standard toolbar "FileToolbar1" on the main window (everything owned by it).
MainMenu* BuildMainMenu(QMainWindow* main, std::function<bool()> beforeCommand);

// The three checks of KVO_CFG.INI before the fiscal-invoicing commands, each
// showing its message and answering false on failure.
bool CheckFiscalConfigFile(const QString& programFolder);
bool CheckFiscalPaymentMap(const QString& programFolder);
bool CheckFiscalVatRates(const QString& programFolder);

} // namespace zav
