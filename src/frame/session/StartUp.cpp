#include "frame/session/StartUp.h"

#include "frame/core/Parametros.h"
#include "frame/data/AdsAlias.h"
#include "frame/data/FolderStructure.h"
#include "frame/data/InstallationUpdate.h"
#include "frame/data/ProgramData.h"
#include "frame/data/ExchangeTableList.h"
#include "frame/data/ReferenceRelations.h"
#include "frame/data/SessionYearUse.h"
#include "frame/data/TdmGlobal.h"
#include "frame/forms/ShowMultiButtonDialog.h"
#include "frame/session/SingleInstance.h"
#include "frame/session/TfmMain.h"
#include "frame/session/TfmSplash.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/StoreEngine.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/InstallConfig.h"
#include "platform/os/Paths.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <memory>

namespace zav {

namespace {

// An installation made by an earlier program gets, before anyone logs in,
// what this program's data has and it lacks: the global tables, fields and
// tags, and the dictionary copy every company-year is brought up to when a
// session enters it. Without them the program would work on tables it
// cannot find, so a failure ends the start. A global folder that cannot be
// opened at all is left for the log-in to report.
bool updateInstallation(TdmGlobal& global, const QString& dataDir)
{
    std::shared_ptr<data::Store> store;
    try {
        store = global.AdsGlobal()->store();
    } catch (const data::DataError& e) {
        qWarning("StartUp: no se abre la carpeta de la instalación: %s", qUtf8Printable(e.message()));
        return true;
    }
    try {
        const InstallationUpdate::Result result = InstallationUpdate::Run(*store, dataDir, FolderStructure::kWaitMs);
        for (const QString& mismatch : result.mismatches)
            qWarning("StartUp: campo guardado distinto del diccionario: %s", qUtf8Printable(mismatch));
        // The sessions of this run bring their years up to the copy as it
        // stands now, without reading it again.
        global.SessionUse()->setLayouts(result.yearLayouts);
        // From now to the end the program is one of the installation's
        // users: a reindex of the global tables waits for it to leave.
        global.EnterInstallation();
    } catch (const data::LockError& e) {
        Dialogs::warning(e.message());
        return false;
    } catch (const StructureError& e) {
        Dialogs::error(e.message());
        return false;
    } catch (const data::DataError& e) {
        Dialogs::error(QStringLiteral("No se pudo actualizar la instalación: ") + e.message());
        return false;
    }
    return true;
}

// An installation made before a relation was written gets it here, so its
// referenced rows are kept as a new installation's are. A failure costs the
// protection, not the start: it goes to the log.
void addMissingReferenceRelations(TdmGlobal& global, const QString& dataDir)
{
    const QString file = ReferenceRelations::FileIn(dataDir);
    if (!QFileInfo::exists(file)) {
        qWarning("StartUp: no se encuentran las relaciones de referencia (%s)", qUtf8Printable(file));
        return;
    }
    try {
        ReferenceRelations::AddMissing(*global.AdsGlobal()->store(), file);
    } catch (const data::DataError& e) {
        qWarning("StartUp: no se agregaron las relaciones de referencia: %s", qUtf8Printable(e.message()));
    }
}

// The list of exchangeable tables follows the dictionary the update just
// completed. A failure costs only the exchange of the tables it would add.
void addMissingExchangeTables(TdmGlobal& global)
{
    try {
        ExchangeTableList::AddMissing(*global.AdsGlobal()->store());
    } catch (const data::DataError& e) {
        qWarning("StartUp: no se agregaron las tablas de intercambio: %s", qUtf8Printable(e.message()));
    }
}

} // namespace

void StartUp::TellTerminal(const QString& text)
{
    QString line = text;
    line.replace(QLatin1Char('\r'), QLatin1Char(' '));
    std::fprintf(stderr, "zavrino: %s\n", qUtf8Printable(line));
    std::fflush(stderr);
}

namespace {

void tell(StartUp::Telling telling, MsgIcon icon, const QString& text)
{
    StartUp::TellTerminal(text);
    if (telling == StartUp::Telling::TerminalAndBox)
        Dialogs::message(icon, text);
}

} // namespace

bool StartUp::CheckInstallation(Telling telling)
{
    const auto refuse = [telling](const QString& text) {
        tell(telling, MsgIcon::Error, text);
        return false;
    };
    const os::InstallConfig config = os::InstallConfig::read();
    if (config.status() == os::InstallConfig::Status::Missing)
        return refuse(os::InstallConfig::missingMessage());
    if (config.status() != os::InstallConfig::Status::Ok) {
        // What is wrong (an unknown engine, a bad port) is said too: the
        // person who wrote the config has to mend it.
        return refuse(QStringLiteral("Error en Registro Parámetros Aplicación\r") + config.errorString());
    }
    if (config.installPath().isEmpty() ||
        !WriteAdsAlias(QStringLiteral("ZavrinoGlobal"), os::canonicalPath(config.installPath())))
        return refuse(QStringLiteral("Error en Registro Parámetros Aplicación"));
    // A password file that is not there or cannot be read would only show
    // as the server refusing the log-in; one others can read is taken, with
    // a word to whoever looks after the machine.
    QString passwordFile;
    switch (config.passwordFileState(&passwordFile)) {
    case os::InstallConfig::PasswordFile::Missing:
    case os::InstallConfig::PasswordFile::Unreadable:
        return refuse(passwordFile);
    case os::InstallConfig::PasswordFile::OpenToOthers:
        tell(telling, MsgIcon::Warning, passwordFile);
        break;
    case os::InstallConfig::PasswordFile::NotNamed:
    case os::InstallConfig::PasswordFile::Ok:
        break;
    }
    // The engine of every folder this run opens, before any is opened: the
    // data module, the log-in, the session, the administration windows.
    QString unreachable;
    if (!data::SelectStoreEngine(config.connectionSettings(), &unreachable))
        return refuse(unreachable);
    return true;
}

int StartUp::Run(const Options& options)
{
    SingleInstance instance;
    switch (instance.acquire()) {
    case SingleInstance::Result::Acquired:
        break;
    case SingleInstance::Result::AlreadyRunning:
        tell(Telling::TerminalAndBox, MsgIcon::None, QStringLiteral("Programa ya está funcionando"));
        return 1;
    case SingleInstance::Result::Error:
        tell(Telling::TerminalAndBox, MsgIcon::None, QStringLiteral("Error creando mutex"));
        return 1;
    }

    registerFrameDialogs();
    // Up while the long-lived objects are created; showing it runs the
    // installation check.
    auto splash = std::make_unique<TfmSplash>();
    splash->showNow();
    // Without an installation there is nothing to log in to: the program
    // ends here, instead of opening the main window only to refuse the
    // log-in with the same message again.
    if (!splash->installationOk())
        return 1;

    QCoreApplication::instance()->setProperty(kHelpFileProperty, QString::fromLatin1(kHelpFileName));
    gFirstActivation = true;
    auto global = std::make_unique<TdmGlobal>();
    if (global->quitRequested())
        return 1;
    // The installation's own folder, as its config names it; nothing the
    // alias file names is opened before the log-in.
    global->SetInstallationFolder(os::canonicalPath(os::InstallConfig::read().installPath()));
    const QString dataDir = ProgramDataDir();
    if (dataDir.isEmpty()) {
        qWarning("StartUp: no se encuentran los datos del programa; la instalación no se actualiza");
    } else {
        if (!updateInstallation(*global, dataDir))
            return 1;
        addMissingReferenceRelations(*global, dataDir);
        addMissingExchangeTables(*global);
    }
    auto main = std::make_unique<TfmMain>();
    // Gone before the event loop, so the log-in never opens behind it.
    splash->hide();
    splash.reset();
    int code = 0;
    if (options.beforeLoop)
        options.beforeLoop(*main);
    if (options.showMainWindow)
        main->showMaximized();
    if (options.runEventLoop) {
        code = QApplication::exec();
    }
    // The main window goes before the data module its dialogs use.
    main.reset();
    global.reset();
    return code;
}

} // namespace zav
