#include "platform/data/PostgresRecordLocker.h"

#include "platform/data/DataError.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

namespace zav::data {

namespace {

// The second key of a row's lock (the server's int4).
qint32 recordKey(qint64 recNo)
{
    return qint32(quint32(quint64(recNo) & 0xFFFFFFFFu));
}

} // namespace

PostgresRecordLocker::PostgresRecordLocker(QString connectionName, QString schema)
    : m_connectionName(std::move(connectionName)), m_schema(std::move(schema))
{
}

qint32 PostgresRecordLocker::tableKey(const QString& schema, const QString& table)
{
    const QByteArray digest = QCryptographicHash::hash((schema + QLatin1Char('.') + table.toUpper()).toUtf8(),
                                                       QCryptographicHash::Sha256);
    return qFromBigEndian<qint32>(digest.constData());
}

void PostgresRecordLocker::lockRecord(const QString& table, qint64 recNo)
{
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    q.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"));
    q.addBindValue(tableKey(m_schema, table));
    q.addBindValue(recordKey(recNo));
    if (!q.exec() || !q.next())
        throw DataError(QStringLiteral("No se pudo bloquear el registro %1 de %2: %3")
                            .arg(recNo)
                            .arg(table, q.lastError().text()));
    if (!q.value(0).toBool())
        throw LockError(QStringLiteral("El registro %1 de %2 está bloqueado por otro usuario").arg(recNo).arg(table));
}

void PostgresRecordLocker::unlockRecord(const QString& table, qint64 recNo)
{
    // A lock this session does not hold gives false and a warning; nothing
    // to undo either way.
    QSqlQuery q(QSqlDatabase::database(m_connectionName, false));
    q.prepare(QStringLiteral("SELECT pg_advisory_unlock(?, ?)"));
    q.addBindValue(tableKey(m_schema, table));
    q.addBindValue(recordKey(recNo));
    q.exec();
}

} // namespace zav::data
