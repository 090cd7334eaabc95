/*
 * Takes, converts and gives up a folder's advisory lock on a private server session that is opened
 * when first needed. attach() sets the key the lock methods work on, and detach() releases what is
 * held and clears it. tryLock() replaces a session found dead, while unlock() does nothing on a
 * closed one, whose locks went with it. heldExclusivelyByOther() takes no lock and works from the
 * folder it is given, not from the attached key.
 */
#include "platform/data/PostgresUseLock.h"

#include "platform/data/DataError.h"

#include <QCryptographicHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QtEndian>

namespace zav::data {

namespace {

// The "use:" prefix keeps these keys apart from those of other names hashed with advisoryKey().
qint64 useKey(const QString& canonicalFolder)
{
    return PostgresUseLock::advisoryKey(QStringLiteral("use:") + PostgresBackend::schemaName(canonicalFolder));
}

} // namespace

PostgresUseLock::PostgresUseLock(PostgresBackend::Settings settings) : m_settings(std::move(settings)) {}

PostgresUseLock::~PostgresUseLock()
{
    // Must run while this part of the object still exists: from the base destructor a virtual call
    // no longer reaches detach().
    release();
    if (!m_connectionName.isEmpty()) {
        m_db.close();
        // The handle is dropped first, because removeDatabase() expects no copy of the connection
        // to be left in use.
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
        // Shared by all objects of the process, so each session gets a Qt connection name of its
        // own: zav_use_1, zav_use_2 and so on.
        static int counter = 0;
        m_connectionName = QStringLiteral("zav_use_%1").arg(++counter);
        m_db = PostgresBackend::connect(m_settings, m_connectionName);
    }
    return m_db;
}

bool PostgresUseLock::tryLock(const char* function, qint64 key) const
{
    for (bool again = false;; again = true) {
        QSqlQuery q(session());
        // A function name cannot be bound as a value, so it goes into the text; the callers here
        // pass literals.
        q.prepare(QStringLiteral("SELECT %1(?)").arg(QLatin1String(function)));
        q.addBindValue(key);
        if (q.exec() && q.next())
            return q.value(0).toBool();
        const QSqlError error = q.lastError();
        // The query lets go of the connection before it is closed below; the error was copied out
        // first.
        q = QSqlQuery();
        // A session the server ended (it restarted) took its locks with it:
        // the lock is tried once more on a new one.
        if (again || !PostgresBackend::connectionGone(&error, m_db))
            throw DataError(QStringLiteral("No se pudo tomar el bloqueo de uso: %1").arg(error.text()));
        // Closing is what makes session() open a new connection in the second round.
        m_db.close();
    }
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

void PostgresUseLock::attach(const QString& folder)
{
    m_key = useKey(folder);
}

bool PostgresUseLock::lockShared()
{
    return tryLock("pg_try_advisory_lock_shared", m_key);
}

bool PostgresUseLock::lockExclusive(bool holdingShared)
{
    // The session's own shared lock does not stand in the way; any other
    // session's does.
    if (!tryLock("pg_try_advisory_lock", m_key))
        return false;
    // Given up only after the exclusive lock is granted, so the folder is never left unheld; on a
    // refusal the shared lock stays.
    if (holdingShared)
        unlock("pg_advisory_unlock_shared", m_key);
    return true;
}

void PostgresUseLock::downgrade()
{
    // Taken while still holding the exclusive lock: nobody can get in
    // between.
    tryLock("pg_try_advisory_lock_shared", m_key);
    unlock("pg_advisory_unlock", m_key);
}

void PostgresUseLock::detach(State held)
{
    if (held == State::Exclusive)
        unlock("pg_advisory_unlock", m_key);
    else if (held == State::Shared)
        unlock("pg_advisory_unlock_shared", m_key);
    m_key = 0;
}

bool PostgresUseLock::heldExclusivelyByOther(const QString& folder) const
{
    // A one-key advisory lock shows its high half as classid and its low
    // half as objid.
    const quint64 key = quint64(useKey(folder));
    QSqlQuery q(session());
    // objsubid 1 marks one-key locks, so the two-key locks of records are not mistaken for these.
    // Advisory locks belong to one database, hence the last condition.
    q.prepare(QStringLiteral("SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND objsubid = 1 AND "
                             "mode = 'ExclusiveLock' AND granted AND classid::bigint = ? AND objid::bigint = ? AND "
                             "database = (SELECT oid FROM pg_database WHERE datname = current_database())"));
    // Split as unsigned, because the server shows both halves as unsigned numbers: key -2 is
    // looked up as 4294967295 and 4294967294.
    q.addBindValue(qint64(key >> 32));
    q.addBindValue(qint64(key & 0xFFFFFFFFu));
    if (!q.exec())
        throw DataError(QStringLiteral("No se pudo consultar el bloqueo de uso: %1").arg(q.lastError().text()));
    return q.next();
}

} // namespace zav::data
