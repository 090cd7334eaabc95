#include "frame/session/TfmMain.h"

#include "frame/core/GlobalConstants.h"
#include "frame/core/Parametros.h"
#include "frame/core/SilentAbort.h"
#include "frame/data/DataUtils.h"
#include "frame/data/ExclusiveYear.h"
#include "frame/data/SessionYearUse.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/TfmOLM.h"
#include "frame/menu/MainMenu.h"
#include "frame/menu/UserRights.h"
#include "frame/windows/MdiChildren.h"
#include "frame/session/StartUp.h"
#include "frame/session/TfmAbout.h"
#include "frame/session/TfmIniSesion.h"
#include "frame/session/TfmLogin.h"
#include "frame/menu/Toolbars.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UseLock.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/InstallConfig.h"
#include "platform/os/Paths.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace zav {

namespace {

// Marks the items of the "Ventana" menu that list the open windows.
const char* const kOpenWindowItem = "zavOpenWindowItem";

TfmMain* gMain = nullptr;

// How often the wait for the end of a recalculation looks at the marker.
constexpr int kMarkerPollMs = 250;

QString recalcMarkerPath()
{
    if (gParams.WorkPath.isEmpty())
        return {};
    return QDir(gParams.WorkPath).filePath(QStringLiteral("Recalculo.dat"));
}

// The recalculation holds its year exclusively for as long as its marker
// exists: who runs it is the year's exclusive holder, believed only while
// that lock is held, so a marker left by a process that died holds nobody.
// An empty text when nobody holds the year.
std::optional<QString> recalculationHolder(const QString& marker)
{
    if (marker.isEmpty() || !QFile::exists(marker))
        return std::nullopt;
    try {
        auto store = data::Store::open(gParams.WorkPath, data::Store::Opening::ExistingOnly);
        const auto holder = ExclusiveYear::holderOf(gParams.WorkPath, *store);
        if (!holder)
            return std::nullopt;
        return holder->user.isEmpty() ? QString() : holder->describe();
    } catch (const data::DataError& e) {
        // A folder that cannot be looked at holds no command back.
        qWarning("TfmMain: no se pudo consultar el uso de %s: %s", qUtf8Printable(gParams.WorkPath),
                 qUtf8Printable(e.message()));
        return std::nullopt;
    }
}

} // namespace

TfmMain::TfmMain(QWidget* parent) : QMainWindow(parent)
{
    gMain = this;
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("ZAVRINO"));

    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_pnlDatos = new QLabel(central);
    m_pnlDatos->setObjectName(QStringLiteral("PnlDatos"));
    m_pnlDatos->setFrameShape(QFrame::Panel);
    m_pnlDatos->setFrameShadow(QFrame::Raised);
    m_pnlDatos->setMargin(4);
    QFont bold = m_pnlDatos->font();
    bold.setBold(true);
    m_pnlDatos->setFont(bold);
    m_mdiArea = new QMdiArea(central);
    m_mdiArea->setObjectName(QStringLiteral("mdiArea"));
    m_mdiArea->setBackground(QColor(0x40, 0x60, 0x80));
    layout->addWidget(m_pnlDatos);
    layout->addWidget(m_mdiArea, 1);
    setCentralWidget(central);

    QStatusBar* status = statusBar();
    status->setObjectName(QStringLiteral("StbPpal"));
    m_userPanel = new QLabel(status);
    m_userPanel->setObjectName(QStringLiteral("StbPpalUsuario"));
    m_userPanel->setMinimumWidth(150);
    m_pathPanel = new QLabel(status);
    m_pathPanel->setObjectName(QStringLiteral("StbPpalRuta"));
    m_pathPanel->setMinimumWidth(170);
    status->addWidget(m_userPanel);
    status->addWidget(m_pathPanel, 1);

    SetMainMdiArea(m_mdiArea);

    gParams.TablePrefix = QStringLiteral("TBL");
    gParams.ShowReceivables = true;
    gParams.ShowPayables = true;
    gParams.ShowInventory = true;
    gParams.ShowTreasury = true;
    gParams.ShowInvoicing = true;
    gParams.ShowPurchasing = true;

    m_login = new TfmLogin(this);
    m_session = new TfmIniSesion(this);

    // The menu tree, the rights and the toolbars are the menu's business;
    // this window only hands it the command check and its own handlers.
    MainMenu* menu = BuildMainMenu(this, [this]() { return BeforeCommand(m_menu ? m_menu->commandRunning() : nullptr); });
    m_menu = menu;
    if (menu) {
        menu->setHandler(QStringLiteral("mnuIniSess"), [this]() { mnuIniSessClick(); });
        menu->setHandler(QStringLiteral("mnuCambSesion"), [this]() { mnuCambSesionClick(); });
        menu->setHandler(QStringLiteral("mnuSalir"), [this]() { mnuSalirClick(); });
        menu->setHandler(QStringLiteral("Acerca1"), [this]() { Acerca1Click(); });
        menu->setHandler(QStringLiteral("Cascada1"), [this]() { Cascada1Click(); });
        menu->setHandler(QStringLiteral("Organizar1"), [this]() { Organizar1Click(); });
        menu->setHandler(QStringLiteral("ContenidoeIndice1"), [this]() { ContenidoeIndice1Click(); });
        if (QAction* windows = menu->item(QStringLiteral("Ventana1")); windows && windows->menu())
            connect(windows->menu(), &QMenu::aboutToShow, this,
                    [this, windows]() { listOpenWindows(*windows->menu()); });
    }
    SetModuleMenus(this);
    m_hooks.applyUserPermissions = [this](const QString& user) {
        ApplyUserPermissions(this, ReadUserOptions(dmGlobal ? dmGlobal->TblUsers() : nullptr, user));
    };
    m_hooks.enableAllMenus = [this]() { EnableAllMenuItems(this); };
    m_hooks.enableSessionMenus = [this]() {
        const bool privileged = gParams.UserName == kOversee;
        const QString options =
            privileged ? QString() : ReadUserOptions(dmGlobal ? dmGlobal->TblUsers() : nullptr, gParams.UserName);
        ApplyUserRights(this, options, privileged, gParams.Month);
    };
    m_hooks.loadToolbars = [this](const QString& file) { LoadToolbars(this, file); };
    m_hooks.saveToolbars = [this](const QString& file) { SaveToolbars(this, file); };
    m_hooks.dropUserToolbars = [this]() { FreeUserToolbars(this); };

    if (QScreen* screen = QGuiApplication::primaryScreen())
        setGeometry(screen->availableGeometry());
}

TfmMain::~TfmMain()
{
    if (MainMdiArea() == m_mdiArea)
        SetMainMdiArea(nullptr);
    if (gMain == this)
        gMain = nullptr;
}

TfmMain* TfmMain::instance()
{
    return gMain;
}

bool TfmMain::BeforeCommand(const QAction* command)
{
    // A command chosen while an earlier one waits does not run: it would
    // otherwise start while the balances are still being rebuilt.
    if (m_waiting)
        return false;

    const QString marker = recalcMarkerPath();
    if (const auto holder = recalculationHolder(marker)) {
        Dialogs::showMessage(QStringLiteral("Ejecutando recalculo de saldos, El sistema Inabilitado"));
        // The wait keeps the window painted and lets the user give up,
        // instead of spinning on the file with the window frozen.
        m_waiting = true;
        m_interrupt = false;
        const QString who = holder->isEmpty() ? QStringLiteral("otra sesión") : *holder;
        auto* cancel = new QPushButton(QStringLiteral("Cancelar espera"), statusBar());
        cancel->setObjectName(QStringLiteral("btnCancelarEspera"));
        connect(cancel, &QPushButton::clicked, this, &TfmMain::interruptWait);
        statusBar()->addPermanentWidget(cancel);
        statusBar()->showMessage(QStringLiteral("Esperando el fin del recálculo de saldos de ") + who);

        bool running = true;
        QEventLoop loop;
        QTimer poll;
        connect(&poll, &QTimer::timeout, &loop, [&]() {
            if (m_interrupt || m_closing)
                loop.quit();
            else if (!recalculationHolder(marker)) {
                running = false;
                loop.quit();
            }
        });
        poll.start(kMarkerPollMs);
        loop.exec();

        statusBar()->clearMessage();
        delete cancel;
        m_waiting = false;
        if (running)
            return false;
        Dialogs::showMessage(QStringLiteral("sistema habilitado"));
    }

    // The VAT parameters every invoice needs: remind while there are none,
    // before the invoicing commands only (elsewhere the reminder points to a
    // menu the user has no business in), and not on the command that makes
    // them.
    const bool invoicing = command && command->property(kCategoryProperty).toString() == QStringLiteral("Facturación") &&
                           command->objectName() != QLatin1String("actParIva");
    if (!invoicing)
        return true;
    try {
        data::Connection* local = dmGlobal ? dmGlobal->AdsLocal() : nullptr;
        if (local && local->isConnected() && local->store()->hasTable(QStringLiteral("TBLPAIVA"))) {
            data::Table paiva(local);
            paiva.setName(QStringLiteral("TblPaiva"));
            paiva.setTableName(QStringLiteral("TBLPAIVA.DBF"));
            OpenTableOrAbort(paiva);
            paiva.first();
            const bool empty = paiva.eof();
            paiva.close();
            if (empty)
                Dialogs::showMessage(QStringLiteral("Cree los Parámetros de Iva. Por la opción de Facturación"));
        }
    } catch (const SilentAbort&) {
    }
    return true;
}

void TfmMain::interruptWait()
{
    m_interrupt = true;
}

bool TfmMain::runLogin()
{
    return m_login->exec() == QDialog::Accepted;
}

bool TfmMain::runSession()
{
    return m_session->exec() == QDialog::Accepted;
}

void TfmMain::leaveYear()
{
    if (dmGlobal)
        dmGlobal->SessionUse()->release();
}

void TfmMain::requestTerminate(bool disconnect)
{
    leaveYear();
    if (disconnect && dmGlobal) {
        dmGlobal->AdsLocal()->disconnect();
        dmGlobal->AdsGlobal()->disconnect();
    }
    m_terminateRequested = true;
    // Queued: the first activation runs inside the event loop's dispatch.
    QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
}

QString TfmMain::toolbarFileFor(const QString& user) const
{
    return ToolbarFileFor(user);
}

void TfmMain::afterLogin()
{
    m_toolbarFile = toolbarFileFor(gParams.UserName);
    if (gParams.UserName != kOversee) {
        if (m_hooks.applyUserPermissions)
            m_hooks.applyUserPermissions(gParams.UserName);
    } else if (m_hooks.enableAllMenus) {
        m_hooks.enableAllMenus();
    }
    if (m_hooks.loadToolbars)
        m_hooks.loadToolbars(m_toolbarFile);
}

bool TfmMain::FormActivate()
{
    // Only once, even when the dialogs below re-activate the window.
    if (!gFirstActivation || m_activationStarted)
        return true;
    m_activationStarted = true;
    if (!runLogin()) {
        gFirstActivation = false;
        requestTerminate(false);
        return false;
    }
    // gFirstActivation stays set meanwhile: the session form offers "Crear
    // Empresa" only then.
    const bool session = runSession();
    gFirstActivation = false;
    if (!session) {
        requestTerminate(true);
        return false;
    }
    afterLogin();
    takeKeyboard();
    return true;
}

void TfmMain::takeKeyboard()
{
    // The log-in and session windows close without handing the keyboard
    // back: a display without a window manager activates nothing, and the
    // first shortcut would be lost. The main window asks for it itself.
    activateWindow();
    raise();
    if (!focusWidget())
        setFocus(Qt::ActiveWindowFocusReason);
}

bool TfmMain::event(QEvent* event)
{
    // The first activation; also the first showing, since a display without
    // a window manager never activates the window.
    const bool activation = event->type() == QEvent::WindowActivate || event->type() == QEvent::Show;
    if (activation && gFirstActivation && !m_activationStarted && !m_terminateRequested) {
        const bool result = QMainWindow::event(event);
        // After the activation is over, so the dialogs open over a shown
        // window.
        QTimer::singleShot(0, this, [this]() {
            if (gFirstActivation && !m_activationStarted && !m_terminateRequested)
                FormActivate();
        });
        return result;
    }
    return QMainWindow::event(event);
}

void TfmMain::mnuIniSessClick()
{
    if (!MdiChildWindows().isEmpty()) {
        Dialogs::warning(QStringLiteral("Debe cerrar todas las ventanas para iniciar una nueva sesión"));
        return;
    }
    // The session ends here: its year is given back before another (or the
    // same one again) is chosen.
    leaveYear();
    if (!runSession()) {
        requestTerminate(true);
        return;
    }
    takeKeyboard();
}

void TfmMain::mnuCambSesionClick()
{
    if (m_hooks.saveToolbars && !m_toolbarFile.isEmpty())
        m_hooks.saveToolbars(m_toolbarFile);
    if (m_hooks.dropUserToolbars)
        m_hooks.dropUserToolbars();
    m_mdiArea->closeAllSubWindows();
    // A window that refused to close keeps the old user's session in use.
    if (!MdiChildWindows().isEmpty())
        return;
    leaveYear();
    m_login->clearEdits();
    if (!runLogin()) {
        requestTerminate(false);
        return;
    }
    if (!runSession()) {
        requestTerminate(true);
        return;
    }
    afterLogin();
    if (m_hooks.enableSessionMenus)
        m_hooks.enableSessionMenus();
    takeKeyboard();
}

void TfmMain::mnuSalirClick()
{
    close();
}

void TfmMain::Acerca1Click()
{
    auto* about = new TfmAbout(this);
    about->setAttribute(Qt::WA_DeleteOnClose);
    about->exec();
}

void TfmMain::listOpenWindows(QMenu& menu)
{
    // Below the menu's own commands: one item a window, the active one
    // ticked, numbered for the keyboard as the list of an MDI frame is.
    for (QAction* action : menu.actions())
        if (action->property(kOpenWindowItem).toBool())
            delete action;
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    if (windows.isEmpty())
        return;
    QAction* separator = menu.addSeparator();
    separator->setProperty(kOpenWindowItem, true);
    int number = 0;
    for (QMdiSubWindow* window : windows) {
        ++number;
        const QString title = window->windowTitle().isEmpty() && window->widget() ? window->widget()->windowTitle()
                                                                                  : window->windowTitle();
        QAction* item = menu.addAction((number < 10 ? QStringLiteral("&%1 ").arg(number) : QString()) + title);
        item->setProperty(kOpenWindowItem, true);
        item->setCheckable(true);
        item->setChecked(window == m_mdiArea->activeSubWindow());
        connect(item, &QAction::triggered, this, [this, target = QPointer<QMdiSubWindow>(window)]() {
            if (target)
                m_mdiArea->setActiveSubWindow(target);
        });
    }
}

void TfmMain::Cascada1Click()
{
    m_mdiArea->cascadeSubWindows();
}

void TfmMain::Organizar1Click()
{
    m_mdiArea->tileSubWindows();
}

void TfmMain::ContenidoeIndice1Click()
{
    OpenHelp(2);
}

bool TfmMain::OpenHelp(int context)
{
    QString name = QCoreApplication::instance()->property(kHelpFileProperty).toString();
    if (name.isEmpty())
        name = QString::fromLatin1(kHelpFileName);
    QString installFolder = gParams.InstallPath;
    if (installFolder.isEmpty())
        installFolder = os::InstallConfig::read().installPath();
    QString found;
    for (const QString& folder : {QCoreApplication::applicationDirPath(), installFolder}) {
        if (folder.isEmpty())
            continue;
        // The name as the installation wrote it, whatever its letter case.
        const QStringList matches = QDir(folder).entryList({name}, QDir::Files | QDir::Readable);
        if (!matches.isEmpty()) {
            found = QDir(folder).filePath(matches.first());
            break;
        }
    }
    if (found.isEmpty()) {
        Dialogs::warning(QStringLiteral("No se encontró el archivo de ayuda ") + name);
        return false;
    }
    // The desktop's viewer takes the file only; the context cannot reach it.
    Q_UNUSED(context);
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(found))) {
        Dialogs::warning(QStringLiteral("No se pudo abrir el archivo de ayuda ") + name);
        return false;
    }
    return true;
}

void TfmMain::showSession(const QString& companyName, const QString& year, const QString& periodName,
                          const QString& userName, const QString& workPath)
{
    m_pnlDatos->setText(QStringLiteral("EMPRESA : ") + companyName + QStringLiteral("   AÑO : ") + year +
                        QStringLiteral(" MES : ") + periodName);
    m_userPanel->setText(QStringLiteral("Usuario : ") + userName);
    m_pathPanel->setText(QStringLiteral("Ruta de Trabajo : ") + workPath);
}

QString TfmMain::headerText() const
{
    return m_pnlDatos->text();
}

QString TfmMain::userStatusText() const
{
    return m_userPanel->text();
}

QString TfmMain::pathStatusText() const
{
    return m_pathPanel->text();
}

void TfmMain::closeEvent(QCloseEvent* event)
{
    // A cancelled log-in or session ends the program without a question.
    if (m_terminateRequested) {
        event->accept();
        return;
    }
    const int answer = Dialogs::message(MsgIcon::Question, QStringLiteral("Salir de ZAVRINO"), Ok | Cancel);
    if (m_hooks.saveToolbars && !m_toolbarFile.isEmpty())
        m_hooks.saveToolbars(m_toolbarFile);
    // The windows go with the program: each with something typed and not
    // stored asks first, window by window, and any of them may keep the
    // program running with what was typed as it was.
    if (answer == Ok) {
        for (QMdiSubWindow* frame : m_mdiArea->subWindowList()) {
            auto* form = qobject_cast<TfmOLM*>(frame->widget());
            if (form && !form->CloseQuery()) {
                event->ignore();
                return;
            }
        }
        m_closing = true;
        leaveYear();
        event->accept();
    } else {
        event->ignore();
    }
}

void TfmMain::ApplicationEvents1Exception(const QString& where, const QString& message)
{
    qWarning("Error no controlado en %s: %s", qUtf8Printable(where), qUtf8Printable(message));
    Dialogs::error(QStringLiteral("Error inesperado\r") + message);
}

} // namespace zav
