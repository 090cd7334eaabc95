#include "platform/data/PostgresUseLock.h"

#include "platform/data/DataError.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

namespace zav::data {

namespace {

QString canonical(const QString& folder)
{
    const QFileInfo info(folder);
    const QString path = info.canonicalFilePath();
    return path.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : path;
}

qint64 useKey(const QString& canonicalFolder)
{
    return PostgresUseLock::advisoryKey(QStringLiteral("use:") + PostgresBackend::schemaName(canonicalFolder));
}

} // namespace

PostgresUseLock::PostgresUseLock(PostgresBackend::Settings settings) : m_settings(std::move(settings)) {}

PostgresUseLock::~PostgresUseLock()
{
    release();
    if (!m_connectionName.isEmpty()) {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

qint64 PostgresUseLock::advisoryKey(const QString& name)
{
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256);
    return qFromBigEndian<qint64>(digest.constData());
}

QSqlDatabase& PostgresUseLock::session() const
{
    if (!m_db.isOpen()) {
        if (!m_connectionName.isEmpty()) {
            m_db = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
        }
        static int counter = 0;
        m_connectionName = QStringLiteral("zav_use_%1").arg(++counter);
        m_db = PostgresBackend::connect(m_settings, m_connectionName);
    }
    return m_db;
}

bool PostgresUseLock::tryLock(const char* function, qint64 key) const
{
    QSqlQuery q(session());
    q.prepare(QStringLiteral("SELECT %1(?)").arg(QLatin1String(function)));
    q.addBindValue(key);
    if (!q.exec() || !q.next())
        throw DataError(QStringLiteral("No se pudo tomar el bloqueo de uso: %1").arg(q.lastError().text()));
    return q.value(0).toBool();
}

void PostgresUseLock::unlock(const char* function, qint64 key) const
{
    if (!m_db.isOpen())
        return;
    QSqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT %1(?)").arg(QLatin1String(function)));
    q.addBindValue(key);
    q.exec();
}

void PostgresUseLock::acquireShared(const QString& folder)
{
    if (m_state != State::Out && m_folder == canonical(folder)) {
        if (m_state == State::Exclusive)
            m_sharedBeforeExclusive = true;
        return;
    }
    release();
    if (!QFileInfo(folder).isDir())
        throw DataError(QStringLiteral("No existe el directorio %1").arg(folder));
    const QString target = canonical(folder);
    const qint64 key = useKey(target);
    if (!tryLock("pg_try_advisory_lock_shared", key)) {
        const auto holder = exclusiveHolder(target);
        const QString who = holder ? holder->describe() : QStringLiteral("otro usuario");
        throw LockError(QStringLiteral("%1 está en uso exclusivo de %2; intente más tarde").arg(target, who));
    }
    m_folder = target;
    m_key = key;
    m_state = State::Shared;
}

bool PostgresUseLock::tryExclusive(const QString& folder)
{
    const QString target = canonical(folder);
    if (m_state == State::Exclusive && m_folder == target)
        return true;
    if (m_state != State::Out && m_folder != target)
        throw DataError(QStringLiteral("La sesión ya trabaja en %1; %2 necesita su propio bloqueo de uso")
                            .arg(m_folder, folder));
    if (!QFileInfo(folder).isDir())
        throw DataError(QStringLiteral("No existe el directorio %1").arg(folder));
    const bool wasShared = m_state == State::Shared;
    const qint64 key = useKey(target);
    // The session's own shared lock does not stand in the way; any other
    // session's does.
    if (!tryLock("pg_try_advisory_lock", key))
        return false;
    if (wasShared)
        unlock("pg_advisory_unlock_shared", key);
    m_folder = target;
    m_key = key;
    m_state = State::Exclusive;
    m_sharedBeforeExclusive = wasShared;
    writeHolderRecord(m_folder);
    return true;
}

void PostgresUseLock::endExclusive()
{
    if (m_state != State::Exclusive)
        return;
    // The record is only believed under the lock; removing it keeps a later
    // reader from a stale name in the moment before the next holder writes.
    QFile::remove(QDir(m_folder).filePath(holderFileName()));
    if (m_sharedBeforeExclusive) {
        // Taken while still holding the exclusive lock: nobody can get in
        // between.
        tryLock("pg_try_advisory_lock_shared", m_key);
        unlock("pg_advisory_unlock", m_key);
        m_state = State::Shared;
        m_sharedBeforeExclusive = false;
    } else {
        release();
    }
}

void PostgresUseLock::release()
{
    if (m_state == State::Exclusive) {
        QFile::remove(QDir(m_folder).filePath(holderFileName()));
        unlock("pg_advisory_unlock", m_key);
    } else if (m_state == State::Shared) {
        unlock("pg_advisory_unlock_shared", m_key);
    }
    m_state = State::Out;
    m_sharedBeforeExclusive = false;
    m_folder.clear();
    m_key = 0;
}

std::optional<UseLockHolder> PostgresUseLock::exclusiveHolder(const QString& folder) const
{
    const QString target = canonical(folder);
    if (m_state == State::Exclusive && m_folder == target)
        return currentProcessHolder();
    // A one-key advisory lock shows its high half as classid and its low
    // half as objid.
    const quint64 key = quint64(useKey(target));
    QSqlQuery q(session());
    q.prepare(QStringLiteral("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 1 AND "
                             "mode = 'ExclusiveLock' AND granted AND classid::bigint = ? AND objid::bigint = ? AND "
                             "database = (SELECT oid FROM pg_database WHERE datname = current_database())"));
    q.addBindValue(qint64(key >> 32));
    q.addBindValue(qint64(key & 0xFFFFFFFFu));
    if (!q.exec())
        throw DataError(QStringLiteral("No se pudo consultar el bloqueo de uso: %1").arg(q.lastError().text()));
    if (!q.next())
        return std::nullopt;
    return readHolderRecord(target).value_or(UseLockHolder{});
}

} // namespace zav::data
