#pragma once
// The main window: the MDI frame that carries the menu, the toolbars, the
// header line (company, year, period) and the status line (user, work
// folder). On its first activation it runs the log-in and the session start;
// cancelling either ends the program. A change of session (another company,
// year or user) and the exit give back the session's use of its year. The
// exit asks, window by window, for what is typed and not stored. Every
// menu command passes through BeforeCommand first (a balance recalculation
// running elsewhere holds the commands back; an empty VAT parameter table is
// reminded of).
//
// The menu tree, the user rights and the toolbars are built elsewhere
// (BuildMainMenu); they reach the session commands through SessionHooks, so
// this window knows nothing of the menu's contents.
#include <QMainWindow>
#include <QString>
#include <functional>

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QStatusBar;

namespace zav {

class MainMenu;
class TfmIniSesion;
class TfmLogin;

class TfmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfmMain(QWidget* parent = nullptr);
    ~TfmMain() override;

    QMdiArea* mdiArea() const { return m_mdiArea; }
    TfmLogin* loginDialog() const { return m_login; }
    TfmIniSesion* sessionDialog() const { return m_session; }

    // What the menu side of the frame does at the session's turning points:
    // by default the menu's own rights and toolbar routines; unset hooks do
    // nothing.
    struct SessionHooks
    {
        std::function<void(const QString& user)> applyUserPermissions; // rights of a user other than OVERSEE
        std::function<void()> enableAllMenus;                          // OVERSEE after another user
        std::function<void()> enableSessionMenus;                      // after every session start
        std::function<void(const QString& file)> loadToolbars;
        std::function<void(const QString& file)> saveToolbars;
        std::function<void()> dropUserToolbars; // the user's own toolbars, before another user logs in
    };
    void setSessionHooks(const SessionHooks& hooks) { m_hooks = hooks; }
    const SessionHooks& sessionHooks() const { return m_hooks; }

    // The check before every command. While the recalculation marker
    // "Recalculo.dat" exists in the work folder, says so (naming the session
    // that holds it), then waits, keeping the window alive, until the marker
    // is gone, and says "sistema habilitado". Before a command of the
    // invoicing menu, where invoices need them, reminds while the VAT
    // parameters are missing. False when the wait ended without the marker
    // going (the window closed or the wait was interrupted): the command must
    // not run.
    bool BeforeCommand(const QAction* command = nullptr);
    // Ends a BeforeCommand wait early (the command is then not run).
    void interruptWait();
    bool waitingForRecalculation() const { return m_waiting; }

    // Log-in then session start, once; also run by the first activation.
    // False when either was cancelled: the program then ends.
    bool FormActivate();

    // Session commands.
    void mnuIniSessClick();
    void mnuCambSesionClick();
    void mnuSalirClick();
    void Acerca1Click();
    void Cascada1Click();
    void Organizar1Click();
    void ContenidoeIndice1Click();

    // Opens the application's help file at a context. The file is looked for
    // beside the program, then in the installation folder; when it is in
    // neither the user is told so. False when nothing was opened.
    static bool OpenHelp(int context);

    // Written by the session start.
    void showSession(const QString& companyName, const QString& year, const QString& periodName,
                     const QString& userName, const QString& workPath);
    QString headerText() const;
    QString userStatusText() const;
    QString pathStatusText() const;

    // The current user's toolbar layout file.
    QString toolbarFile() const { return m_toolbarFile; }

    // True once the program was asked to end (cancelled log-in or session).
    bool terminateRequested() const { return m_terminateRequested; }

    // An error that reached the event loop unhandled: logged with where it
    // came from and shown, never dropped.
    static void ApplicationEvents1Exception(const QString& where, const QString& message);

    // The main window while it exists.
    static TfmMain* instance();

protected:
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    bool runLogin();
    bool runSession();
    void afterLogin();
    // Activates the window and gives it the focus when nothing in it has it.
    void takeKeyboard();
    // The open windows listed at the end of the "Ventana" menu as it opens.
    void listOpenWindows(QMenu& menu);
    void requestTerminate(bool disconnect);
    // Gives back the session's use of its year (change of session, exit).
    void leaveYear();
    QString toolbarFileFor(const QString& user) const;

    QMdiArea* m_mdiArea = nullptr;
    QLabel* m_pnlDatos = nullptr;
    QLabel* m_userPanel = nullptr;
    QLabel* m_pathPanel = nullptr;
    TfmLogin* m_login = nullptr;
    TfmIniSesion* m_session = nullptr;
    SessionHooks m_hooks;
    MainMenu* m_menu = nullptr;
    QString m_toolbarFile;
    bool m_terminateRequested = false;
    bool m_waiting = false;
    bool m_interrupt = false;
    bool m_closing = false;
    bool m_activationStarted = false;
};

} // namespace zav
