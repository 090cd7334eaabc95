#include "platform/data/PostgresBackend.h"

#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/PostgresRecordLocker.h"
#include "platform/data/PostgresUseLock.h"
#include "platform/data/StoreEngine.h"
#include "platform/data/TableSchema.h"
#include "platform/os/Paths.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>

namespace zav::data {

namespace {

QString folderHash(const QString& canonical)
{
    return QString::fromLatin1(
        QCryptographicHash::hash(canonical.toUtf8(), QCryptographicHash::Sha256).toHex().left(16));
}

// The driver's message without the password, should a server or a library
// ever echo the connection string.
QString scrubbed(QString message, const QString& password)
{
    if (!password.isEmpty())
        message.replace(password, QStringLiteral("***"));
    return message;
}

struct Marker
{
    QString schema;
    QString token;
};

std::optional<Marker> readMarker(const QString& folder)
{
    QFile file(QDir(folder).filePath(PostgresBackend::markerFileName()));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Marker m;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("schema=")))
            m.schema = line.mid(7).trimmed();
        else if (line.startsWith(QLatin1String("token=")))
            m.token = line.mid(6).trimmed();
    }
    return m;
}

void writeMarker(const QString& folder, const Marker& m)
{
    QSaveFile file(QDir(folder).filePath(PostgresBackend::markerFileName()));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write((QStringLiteral("schema=") + m.schema + QStringLiteral("\ntoken=") + m.token + QLatin1Char('\n'))
                       .toUtf8()) < 0 ||
        !file.commit())
        throw DataError(QStringLiteral("No se puede escribir %1 en %2").arg(PostgresBackend::markerFileName(), folder));
}

QSqlQuery run(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    bool ok = values.isEmpty() ? q.exec(sql) : q.prepare(sql);
    if (ok && !values.isEmpty()) {
        for (const QVariant& v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok)
        throw DataError(QStringLiteral("Error de base de datos: %1").arg(q.lastError().text()));
    return q;
}

QString newToken()
{
    QString token;
    for (int i = 0; i < 4; ++i)
        token += QStringLiteral("%1").arg(QRandomGenerator::system()->generate(), 8, 16, QLatin1Char('0'));
    return token;
}

} // namespace

PostgresBackend::PostgresBackend(Settings settings) : m_settings(std::move(settings))
{
    m_settings.engine = os::InstallConfig::Engine::Postgresql;
}

QString PostgresBackend::schemaName(const QString& folder)
{
    const QString canonical = os::canonicalPath(folder);
    QString tail;
    for (const QChar c : Dialect::foldedIdentifier(QFileInfo(canonical).fileName())) {
        const bool keep =
            (c >= QLatin1Char('a') && c <= QLatin1Char('z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9'));
        tail += keep ? c : QChar(QLatin1Char('_'));
    }
    tail = tail.left(40);
    QString name = QStringLiteral("f_") + folderHash(canonical);
    if (!tail.isEmpty())
        name += QLatin1Char('_') + tail;
    return name;
}

QString PostgresBackend::markerFileName()
{
    return QStringLiteral("zavrino.pgschema");
}

QSqlDatabase PostgresBackend::connect(const Settings& settings, const QString& connectionName)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connectionName);
    if (!settings.host.isEmpty())
        db.setHostName(settings.host);
    if (settings.port > 0)
        db.setPort(settings.port);
    db.setDatabaseName(settings.database);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setConnectOptions(QStringLiteral("connect_timeout=15;application_name=zavrino"));
    const auto drop = [&]() {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
    };
    const auto fail = [&](const QString& what, const QString& message) {
        const QString text = scrubbed(message, settings.password);
        drop();
        throw DataError(what + QStringLiteral(": ") + text);
    };
    if (!db.open()) {
        const QString reason = scrubbed(db.lastError().databaseText(), settings.password).simplified();
        drop();
        throw ConnectionLostError(connectionRefusedText(settings, reason));
    }
    const QStringList settingsSql = {
        // Notices of IF NOT EXISTS would reach stderr through libpq.
        QStringLiteral("SET client_min_messages TO warning"),
        QStringLiteral("SET lock_timeout = %1").arg(kLockTimeoutMs),
        // The driver reads and writes dates in ISO form.
        QStringLiteral("SET DateStyle = 'ISO, YMD'"),
    };
    for (const QString& sql : settingsSql) {
        QSqlQuery q(db);
        if (!q.exec(sql)) {
            const QString message = q.lastError().text();
            q = QSqlQuery();
            fail(QStringLiteral("No se puede preparar la sesión de base de datos"), message);
        }
    }
    return db;
}

const Dialect& PostgresBackend::dialect() const
{
    return Dialect::postgres();
}

QSqlDatabase PostgresBackend::open(const QString& folder, const QString& connectionName, bool create) const
{
    QSqlDatabase db = connect(m_settings, connectionName);
    try {
        if (create)
            attachSchema(db, folder);
        else
            attachExistingSchema(db, folder);
    } catch (...) {
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(connectionName);
        throw;
    }
    m_connectionName = connectionName;
    return db;
}

void PostgresBackend::attachSchema(QSqlDatabase& db, const QString& folder) const
{
    const Dialect& d = dialect();
    const QString canonical = os::canonicalPath(folder);
    const QString schema = schemaName(canonical);
    const QString quoted = d.quoteIdentifier(schema);

    // Two machines opening a new folder at once: one makes the schema, the
    // other waits for it and finds it.
    run(db, QStringLiteral("BEGIN"));
    try {
        run(db, QStringLiteral("SELECT pg_advisory_xact_lock(?)"),
            {PostgresUseLock::advisoryKey(QStringLiteral("schema:") + schema)});
        QSqlQuery q = run(db,
                          QStringLiteral("SELECT COALESCE(obj_description(oid, 'pg_namespace'), '') FROM pg_namespace "
                                         "WHERE nspname = ?"),
                          {schema});
        const bool exists = q.next();
        const QString comment = exists ? q.value(0).toString() : QString();
        q = QSqlQuery();
        const auto marker = readMarker(canonical);
        QString token;
        if (exists && marker && !marker->token.isEmpty() && marker->token == comment) {
            token = comment;
        } else {
            if (exists) {
                const QString aside = QStringLiteral("r_") + folderHash(canonical) + QLatin1Char('_') +
                                      (comment.isEmpty() ? newToken() : comment).left(16);
                run(db, QStringLiteral("ALTER SCHEMA ") + quoted + QStringLiteral(" RENAME TO ") +
                            d.quoteIdentifier(aside));
            }
            token = newToken();
            run(db, QStringLiteral("CREATE SCHEMA ") + quoted);
            // COMMENT takes no parameters; the token is hex digits we made.
            run(db, QStringLiteral("COMMENT ON SCHEMA ") + quoted + QStringLiteral(" IS ") + d.literal(token));
            writeMarker(canonical, {schema, token});
        }
        run(db, QStringLiteral("COMMIT"));
        m_schema = schema;
        m_token = token;
    } catch (...) {
        QSqlQuery rollback(db);
        rollback.exec(QStringLiteral("ROLLBACK"));
        throw;
    }
    run(db, QStringLiteral("SET search_path TO ") + quoted);
}

QString PostgresBackend::schemaComment(QSqlDatabase& db, const QString& schema)
{
    QSqlQuery q = run(db,
                      QStringLiteral("SELECT COALESCE(obj_description(oid, 'pg_namespace'), '') FROM pg_namespace "
                                     "WHERE nspname = ?"),
                      {schema});
    return q.next() ? q.value(0).toString() : QString();
}

void PostgresBackend::attachExistingSchema(QSqlDatabase& db, const QString& folder) const
{
    // Nothing is made, renamed or written here: a folder whose schema is
    // not the one its marker names is refused, saying what was found, and
    // the person who looks after the server decides.
    const Dialect& d = dialect();
    const QString canonical = os::canonicalPath(folder);
    const QString native = QDir::toNativeSeparators(canonical);
    const QString schema = schemaName(canonical);
    const QString where =
        QStringLiteral("la base de datos %1 del servidor %2").arg(m_settings.database, ServerAddress(m_settings));
    const auto marker = readMarker(canonical);
    if (!marker || marker->token.isEmpty())
        throw DataError(QStringLiteral("La carpeta %1 no tiene datos de Zavrino en el servidor (falta su marcador %2)")
                            .arg(native, markerFileName()));
    const QString comment = schemaComment(db, schema);
    if (comment.isEmpty()) {
        // The folder's data under another name: the folder was moved, or
        // its installation restored under another path, after the schema
        // was made. Renamed by hand it is found again (nothing here renames
        // it, since a copy of the folder still in use may hold it).
        if (!marker->schema.isEmpty() && marker->schema != schema && schemaComment(db, marker->schema) == marker->token)
            throw DataError(
                QStringLiteral("Los datos de la carpeta %1 están en el esquema %2 de %3, que lleva el "
                               "nombre de otra ruta: la carpeta se movió o se restauró en otra ruta. "
                               "Si ninguna carpeta usa ya la ruta anterior, renombre el esquema en el "
                               "servidor: ALTER SCHEMA %4 RENAME TO %5;")
                    .arg(native, marker->schema, where, d.quoteIdentifier(marker->schema), d.quoteIdentifier(schema)));
        throw DataError(QStringLiteral("Los datos de la carpeta %1 no están en %2 (no existe el esquema %3): revise "
                                       "que la configuración nombre la base de datos donde se instaló o se restauró")
                            .arg(native, where, schema));
    }
    if (comment != marker->token)
        throw DataError(QStringLiteral("El marcador %1 de la carpeta %2 no corresponde al esquema %3 de %4 (otra "
                                       "instalación pudo reescribirlo): no se abre, para no separar la carpeta de sus "
                                       "datos. Si el esquema guarda los datos de esta carpeta, escriba en el marcador "
                                       "la línea token=%5")
                            .arg(markerFileName(), native, schema, where, comment));
    m_schema = schema;
    m_token = comment;
    run(db, QStringLiteral("SET search_path TO ") + d.quoteIdentifier(schema));
}

QString PostgresBackend::storedToken(const QSqlDatabase& db) const
{
    QSqlQuery q(db);
    if (!q.prepare(QStringLiteral(
            "SELECT COALESCE(obj_description(oid, 'pg_namespace'), '') FROM pg_namespace WHERE nspname = ?")))
        return {};
    q.addBindValue(m_schema);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toString();
}

bool PostgresBackend::isPresent(const QString& folder) const
{
    if (m_token.isEmpty())
        return false;
    const QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
    const auto marker = readMarker(os::canonicalPath(folder));
    if (!marker || marker->token != m_token)
        return false;
    const QString stored = storedToken(db);
    // A server that cannot be asked says nothing of the folder: the store
    // connects again when it next runs a statement.
    return stored == m_token || (stored.isEmpty() && connectionGone(nullptr, db));
}

QString PostgresBackend::beginTransactionSql() const
{
    // The unit's savepoint comes with the transaction: a simple query may
    // hold several statements, and they cost one round trip.
    return QStringLiteral("BEGIN; SAVEPOINT zav_statement");
}

QString PostgresBackend::storedValue(const FieldDef& f, const QString& value) const
{
    switch (f.type) {
    case FieldType::Numeric:
        // ROUND with places exists for numeric only.
        return QStringLiteral("CAST(ROUND(CAST(COALESCE(") + value + QStringLiteral(", 0) AS numeric), ") +
               QString::number(f.decimals) + QStringLiteral(") AS double precision)");
    case FieldType::Double:
    case FieldType::Integer:
    case FieldType::Short:
        return QStringLiteral("COALESCE(") + value + QStringLiteral(", 0)");
    default:
        return value;
    }
}

QStringList PostgresBackend::insteadOfTriggerSql(const TableSchema& schema, const QString& event,
                                                 const QString& statement) const
{
    // A trigger function and the trigger that runs it. The function keeps
    // the search_path of its creation, so it writes this folder's table
    // whichever session writes through the view. A trigger that returns its
    // row counts the row as changed, so the driver's count of changed rows
    // stays right.
    const QString name = triggerName(schema, event);
    const QString row = event == QLatin1String("DELETE") ? QStringLiteral("OLD") : QStringLiteral("NEW");
    return {QStringLiteral("CREATE FUNCTION ") + name +
                QStringLiteral("() RETURNS trigger LANGUAGE plpgsql SET search_path FROM CURRENT AS $zav$ BEGIN ") +
                statement + QStringLiteral("; RETURN ") + row + QStringLiteral("; END $zav$"),
            QStringLiteral("CREATE TRIGGER ") + name + QStringLiteral(" INSTEAD OF ") + event + QStringLiteral(" ON ") +
                schema.view + QStringLiteral(" FOR EACH ROW EXECUTE FUNCTION ") + name + QStringLiteral("()")};
}

QStringList PostgresBackend::dropLiveViewSql(const TableSchema& schema) const
{
    QStringList sql{QStringLiteral("DROP VIEW IF EXISTS ") + schema.view};
    for (const char* event : {"INSERT", "UPDATE", "DELETE"})
        sql << QStringLiteral("DROP FUNCTION IF EXISTS ") + triggerName(schema, QLatin1String(event)) +
                   QStringLiteral("()");
    return sql;
}

QString PostgresBackend::generatedColumnStorage() const
{
    // PostgreSQL only stores generated columns; the index reads them anyway.
    return QStringLiteral("STORED");
}

QString PostgresBackend::changeCounterSql() const
{
    // The command tag counts the rows the INSTEAD OF triggers accepted.
    return {};
}

bool PostgresBackend::isUniqueViolation(const QSqlError& error) const
{
    return error.nativeErrorCode() == QLatin1String("23505");
}

bool PostgresBackend::isBusy(const QSqlError& error) const
{
    // lock_not_available (lock_timeout), deadlock_detected,
    // serialization_failure.
    const QString code = error.nativeErrorCode();
    return code == QLatin1String("55P03") || code == QLatin1String("40P01") || code == QLatin1String("40001");
}

QString PostgresBackend::noConnectionText(const Settings& settings)
{
    return QStringLiteral("No hay conexión con el servidor de base de datos %1").arg(ServerAddress(settings));
}

QString PostgresBackend::connectionRefusedText(const Settings& settings, const QString& reason)
{
    QString where = noConnectionText(settings);
    if (!settings.database.isEmpty() || !settings.user.isEmpty())
        where += QStringLiteral(" (base de datos %1, usuario %2)").arg(settings.database, settings.user);
    // Where the password comes from, for the person who has to mend it.
    const QString passwordPlace =
        settings.passwordFile.isEmpty()
            ? QStringLiteral("en ~/.pgpass del usuario del sistema o en PGPASSWORD")
            : QStringLiteral("en el archivo %1 (passwordfile= de la configuración)").arg(settings.passwordFile);
    // Where a setting is corrected, when the program runs on a config (the
    // installer and the demo are given theirs on the command line).
    const QString config = os::InstallConfig::filePath();
    const bool configured = QFileInfo::exists(config);
    const auto correct = [&](const char* key) {
        return configured ? QStringLiteral("; o corrija %1 en la configuración %2").arg(QLatin1String(key), config)
                          : QString();
    };
    // The client library's reasons, as it words them; one it words otherwise
    // (another language, a later version) is passed on as it came.
    const auto says = [&reason](const char* words) {
        return reason.contains(QLatin1String(words), Qt::CaseInsensitive);
    };
    QString told;
    if (says("password authentication failed"))
        told = QStringLiteral("el servidor no aceptó la clave del usuario %1. Revise la clave guardada %2; si la "
                              "cambió en el servidor, póngala también en cada equipo")
                   .arg(settings.user, passwordPlace);
    else if (says("no password supplied"))
        told = QStringLiteral("el servidor pide la clave del usuario %1 y no se encontró ninguna. Guárdela %2")
                   .arg(settings.user, passwordPlace);
    else if (says("database") && says("does not exist"))
        told = QStringLiteral("no existe la base de datos %1 en el servidor. Créela como superusuario del servidor: "
                              "CREATE DATABASE %1 OWNER %2 ENCODING 'UTF8' TEMPLATE template0")
                   .arg(settings.database, settings.user) +
               correct("database=");
    else if (says("role") && says("does not exist"))
        told = QStringLiteral("no existe el usuario %1 en el servidor. Créelo como superusuario del servidor: "
                              "CREATE ROLE %1 LOGIN PASSWORD '...'")
                   .arg(settings.user) +
               correct("user=");
    else if (says("no pg_hba.conf entry"))
        told = QStringLiteral("el servidor no admite conexiones de este equipo para el usuario %1 y la base de datos "
                              "%2. Agregue en pg_hba.conf del servidor una línea para la red de este equipo")
                   .arg(settings.user, settings.database);
    else if (says("could not translate host name") || says("name or service not known"))
        told =
            QStringLiteral("no se encuentra el equipo %1 en la red. Revise el nombre del servidor").arg(settings.host) +
            correct("host=");
    else if (says("timeout expired"))
        told = QStringLiteral("el servidor no respondió a tiempo. Revise la red entre este equipo y el servidor, y "
                              "que el servidor esté en marcha");
    else if (says("the database system is starting up") || says("the database system is shutting down"))
        told = QStringLiteral("el servidor se está iniciando o deteniendo. Intente de nuevo en un momento");
    else if (says("connection refused") || says("no such file or directory") || says("could not connect"))
        told = QStringLiteral("el servidor no responde en esa dirección. Compruebe que el servidor esté en marcha y "
                              "que su nombre y su puerto sean esos") +
               correct("host= o port=");
    if (told.isEmpty())
        told = reason;
    return told.isEmpty() ? where : where + QStringLiteral(": ") + told;
}

bool PostgresBackend::connectionGone(const QSqlError* error, const QSqlDatabase& db)
{
    // Connection exceptions (class 08) and the server shutting the session
    // down (57P01 to 57P03) say so; a failure of the client library itself
    // ("server closed the connection unexpectedly", "no connection to the
    // server") carries no code, nor do a few of Qt's own: a statement run
    // now tells those apart. A transaction that failed before refuses it
    // with a code of its own (25P02) while the connection is fine.
    const auto gone = [](const QString& code) {
        return code.startsWith(QLatin1String("08")) || code == QLatin1String("57P01") ||
               code == QLatin1String("57P02") || code == QLatin1String("57P03");
    };
    if (error) {
        const QString code = error->nativeErrorCode();
        if (gone(code))
            return true;
        if (!code.isEmpty())
            return false;
    }
    if (!db.isOpen())
        return true;
    QSqlQuery probe(db);
    if (probe.exec(QStringLiteral("SELECT 1")))
        return false;
    const QString code = probe.lastError().nativeErrorCode();
    return code.isEmpty() || gone(code);
}

bool PostgresBackend::connectionLost(const QSqlError* error, const QSqlDatabase& db) const
{
    return connectionGone(error, db);
}

QString PostgresBackend::connectionLostMessage() const
{
    return noConnectionText(m_settings) + QLatin1Char('\r') + notSavedText();
}

bool PostgresBackend::batchesStatements() const
{
    return true;
}

bool PostgresBackend::failedStatementAbortsTransaction() const
{
    return true;
}

QString PostgresBackend::renewSavepointSql() const
{
    // Released before it is set again, so savepoints never pile up into
    // nested subtransactions however many writes a unit makes.
    return QStringLiteral("RELEASE SAVEPOINT zav_statement; SAVEPOINT zav_statement");
}

QString PostgresBackend::rollbackToSavepointSql() const
{
    return QStringLiteral("ROLLBACK TO SAVEPOINT zav_statement");
}

std::shared_ptr<RecordLocker> PostgresBackend::createRecordLocker(const QString&, const QSqlDatabase& db) const
{
    return std::make_shared<PostgresRecordLocker>(db.connectionName(), m_schema);
}

bool PostgresBackend::resultsStayReadableAcrossStatements() const
{
    // A streamed (forward-only) result of the driver is dropped by the next
    // statement on the connection, and datasets read catalog rows while a
    // query's rows are still being read. Results are taken whole instead;
    // tables page with LIMIT, so a result is a page, not a table.
    return false;
}

std::unique_ptr<UseLock> PostgresBackend::createUseLock() const
{
    return std::make_unique<PostgresUseLock>(m_settings);
}

} // namespace zav::data
