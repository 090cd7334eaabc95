/*
 * Sets which engine new stores run on by giving Store a backend factory or clearing it; a server
 * engine is installed only after a trial connection to it has succeeded.
 */
#include "platform/data/StoreEngine.h"

#include "platform/data/DataError.h"
#include "platform/data/PostgresBackend.h"
#include "platform/data/Store.h"

#include <QSqlDatabase>

namespace zav::data {

QString ServerAddress(const os::InstallConfig::Database& settings)
{
    const QString host = settings.host.isEmpty() ? QStringLiteral("localhost") : settings.host;
    return host + QLatin1Char(':') + QString::number(settings.port > 0 ? settings.port : 5432);
}

bool SelectStoreEngine(const os::InstallConfig::Database& settings, QString* error)
{
    if (settings.engine != os::InstallConfig::Engine::Postgresql) {
        Store::setBackendFactory({});
        return true;
    }
    const QString probe = QStringLiteral("zav_engine_probe");
    try {
        // db lives inside this block because Qt wants no QSqlDatabase copy left when
        // removeDatabase() drops the name.
        QSqlDatabase db = PostgresBackend::connect(settings, probe);
        db.close();
    } catch (const DataError& e) {
        QSqlDatabase::removeDatabase(probe);
        if (error)
            *error = e.message();
        return false;
    }
    QSqlDatabase::removeDatabase(probe);
    // The lambda holds its own copy of settings, so it may outlive the caller's.
    Store::setBackendFactory([settings]() { return std::make_unique<PostgresBackend>(settings); });
    return true;
}

} // namespace zav::data
