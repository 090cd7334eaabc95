/*
 * Builds the program's global data module: two connections, seven tables bound to them, two data
 * sources and the engine's date format. The constructor only describes these objects; it neither
 * connects nor opens anything. SetInstallationFolder has to come before ConnectWorkFolder, because
 * a work folder is accepted only by comparison with the global connection's path. Tables, data
 * sources and the dictionary registration refer to one another by raw pointer, so the destructor
 * undoes those links before the members go.
 */
#include "frame/data/TdmGlobal.h"

#include "frame/core/Parametros.h"
#include "frame/data/SessionYearUse.h"
#include "frame/data/TableCreation.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DataSource.h"
#include "platform/data/Expression.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/UseLock.h"
#include "platform/dialogs/Dialogs.h"
#include "platform/os/Paths.h"
#include "platform/os/SystemLocale.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

namespace zav {

TdmGlobal* dmGlobal = nullptr;

namespace {

// Only describes the table; opening it is left to whoever uses it. The connection is borrowed, so
// it has to outlive the returned table. An omitted indexName sets an empty name, as for tblEmpresa
// and LogRecalculo.
std::unique_ptr<data::Table> makeTable(data::Connection* connection, const QString& name, const QString& tableName,
                                       const QString& indexName = {})
{
    auto table = std::make_unique<data::Table>(connection);
    table->setName(name);
    table->setTableName(tableName);
    table->setIndexName(indexName);
    return table;
}

} // namespace

TdmGlobal::TdmGlobal(QObject* parent)
    : QObject(parent), m_adsGlobal(std::make_unique<data::Connection>()),
      m_adsLocal(std::make_unique<data::Connection>()), m_sessionUse(std::make_unique<SessionYearUse>(*m_adsGlobal))
{
    setObjectName(QStringLiteral("dmGlobal"));
    dmGlobal = this;

    m_adsGlobal->setAliasName(QStringLiteral("ZavrinoGlobal"));
    m_adsLocal->setAliasName(QStringLiteral("ZavrinoTablas"));
    m_adsGlobal->setCreatesStore(false);
    m_adsLocal->setCreatesStore(false);

    data::Connection* global = m_adsGlobal.get();
    m_tblRelacion =
        makeTable(global, QStringLiteral("tblRelacion"), QStringLiteral("ZavRefer.dbf"), QStringLiteral("TPADRE"));
    m_tblUsers =
        makeTable(global, QStringLiteral("TblUsers"), QStringLiteral("ZAVUSERS.DBF"), QStringLiteral("USUARIO"));
    m_tblEmpresa = makeTable(global, QStringLiteral("tblEmpresa"), QStringLiteral("zavempre.DBF"));
    m_tblAnnos =
        makeTable(global, QStringLiteral("TblAnnos"), QStringLiteral("ZavEjerc.dbf"), QStringLiteral("CODI_EMPRE"));
    m_tblEstructura =
        makeTable(global, QStringLiteral("TblEstructura"), QStringLiteral("ZAVSTRUC.DBF"), QStringLiteral("MAESTRO"));
    m_tblIndices =
        makeTable(global, QStringLiteral("TblIndices"), QStringLiteral("ZAVFILES.DBF"), QStringLiteral("MAESTRO"));
    m_logRecalculo = makeTable(m_adsLocal.get(), QStringLiteral("LogRecalculo"), QStringLiteral("Log_recalculo.dbf"));

    m_dsZavUsers = new data::DataSource(m_tblUsers.get(), this);
    m_dsZavUsers->setObjectName(QStringLiteral("dsZavUsers"));
    m_dsEmpresa = new data::DataSource(m_tblEmpresa.get(), this);
    m_dsEmpresa->setObjectName(QStringLiteral("dsEmpresa"));
    // The years shown are always those of the company row the user is on.
    m_tblAnnos->setMasterSource(m_dsEmpresa);
    // CODI_EMPRE is the linking field and also the index TblAnnos was given above; a change to one
    // has to be matched in the other.
    m_tblAnnos->setMasterFields(QStringLiteral("CODI_EMPRE"));

    // The dictionary gets plain pointers to tables this module still owns, which is why the
    // destructor takes them back.
    SetDictionaryTables(m_tblEstructura.get(), m_tblIndices.get());

    dmGlobalCreate();
}

TdmGlobal::~TdmGlobal()
{
    // Withdrawn first, while both tables still exist; afterwards the dictionary would hold
    // pointers to destroyed tables.
    SetDictionaryTables(nullptr, nullptr);
    // The data sources go before the tables they relay (QObject children
    // would otherwise outlive the members).
    delete m_dsZavUsers;
    delete m_dsEmpresa;
    m_dsZavUsers = nullptr;
    m_dsEmpresa = nullptr;
    // A module created later may have taken the pointer over; then it is left alone.
    if (dmGlobal == this)
        dmGlobal = nullptr;
}

bool TdmGlobal::EnterInstallation()
{
    try {
        auto store = m_adsGlobal->store();
        std::unique_ptr<data::UseLock> use = store->createUseLock();
        use->acquireShared(store->folder());
        // Stored only once the shared use is held, so a DataError on the way leaves
        // m_installationUse as it was.
        m_installationUse = std::move(use);
        return true;
    } catch (const data::DataError& e) {
        qWarning("TdmGlobal: no se pudo entrar en la carpeta de la instalación: %s", qUtf8Printable(e.message()));
        return false;
    }
}

// Traced with '-': "yyyy-MM-dd" splits into "yyyy", "MM" and "dd", the year is part 0, and the
// result is "CCYY-MM-DD". With '/', "MM/yyyy" has no second separator, so its middle part is empty
// and the result is "MM//CCYY".
QString TdmGlobal::EngineDateFormatFor(const QString& shortDatePattern, QChar dateSeparator)
{
    // Cut at the first two separators: a missing separator leaves the text
    // before it empty and the rest of the pattern in the later parts.
    QString rest = shortDatePattern;
    QString parts[3];
    for (int i = 0; i < 2; ++i) {
        const qsizetype at = dateSeparator.isNull() ? -1 : rest.indexOf(dateSeparator);
        parts[i] = at < 0 ? QString() : rest.left(at);
        rest = at < 0 ? rest : rest.mid(at + 1);
    }
    parts[2] = rest;

    int year = -1;
    for (int i = 0; i < 3 && year < 0; ++i) {
        if (!parts[i].isEmpty() && parts[i].at(0).toUpper() == QLatin1Char('Y'))
            year = i;
    }
    // For example "dd/MM" splits into "dd", an empty part and "MM", and returns "MM".
    if (year < 0)
        return parts[2].toUpper();
    for (int i = 0; i < 3; ++i)
        parts[i] = i == year ? QStringLiteral("CCYY") : parts[i].toUpper();
    const QString sep = dateSeparator.isNull() ? QString() : QString(dateSeparator);
    return parts[0] + sep + parts[1] + sep + parts[2];
}

// The number separators are stored before the date format is tried, so they are in place even when
// the engine refuses the format. A refusal doesn't leave the constructor as an exception: the
// module stays complete and quitRequested() reports it.
void TdmGlobal::dmGlobalCreate()
{
    const os::LocaleSettings locale = os::SystemLocale::current();
    gParams.DecimalSeparator = locale.decimalSeparator;
    gParams.ThousandSeparator = locale.thousandSeparator;

    try {
        data::setEngineDateFormat(EngineDateFormatFor(locale.shortDatePattern, locale.dateSeparator));
    } catch (const data::DataError& e) {
        Dialogs::multiButton(QStringLiteral("Error"), QStringLiteral("Formato de Fecha errado\r") + e.message(),
                             MsgIcon::Error, {QStringLiteral("Aceptar")});
        m_quitRequested = true;
        // Queued: the module is created before the event loop runs, and a
        // quit asked for outside the loop would be forgotten.
        if (QCoreApplication::instance())
            QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
    }
}

void TdmGlobal::SetInstallationFolder(const QString& folder)
{
    // A connection already on this folder stays up. One on another folder is dropped before the
    // path changes, and connecting again is left to the caller.
    if (m_adsGlobal->isConnected() && m_adsGlobal->path() != os::canonicalPath(folder))
        m_adsGlobal->disconnect();
    m_adsGlobal->setConnectPath(folder);
}

void TdmGlobal::ConnectWorkFolder(const QString& folder)
{
    // Dropped before the checks, so a refused folder can't leave the previous company-year
    // connected.
    m_adsLocal->disconnect();
    const QString installation = os::canonicalPath(m_adsGlobal->path());
    const QString work = os::canonicalPath(folder);
    // The added '/' makes the match end at a folder boundary: with installation "/data/zav",
    // "/data/zav/e1" passes, while "/data/zav2/e1" and "/data/zav" itself are refused. The empty
    // test is needed because the prefix would otherwise be just "/", which starts every absolute
    // Unix path.
    if (installation.isEmpty() || !work.startsWith(installation + QLatin1Char('/')))
        throw data::DataError(QStringLiteral("La carpeta %1 no es de la instalación %2")
                                  .arg(QDir::toNativeSeparators(work), QDir::toNativeSeparators(installation)));
    m_adsLocal->setConnectPath(work);
    m_adsLocal->connect();
}

} // namespace zav
