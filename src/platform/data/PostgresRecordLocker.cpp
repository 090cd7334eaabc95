/*
 * Turns a table name and a record number into a pair of 32-bit keys and takes or releases the
 * server's advisory lock on that pair. A lock is asked for either by lockRecord(), which runs its
 * own statement, or with the text from tryLockSql(), whose answer is then given to lockAnswered().
 * Both ways count the grant in m_held there, and the unlock methods lower the same counts.
 * releaseAllSql() compares them with a unit's rows to decide whether one statement may drop
 * everything; once that has run, releasedAll() empties the counts.
 */
#include "platform/data/PostgresRecordLocker.h"

#include "platform/data/DataError.h"

#include <QCryptographicHash>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QtEndian>

namespace zav::data {

namespace {

// The second key of a row's lock (the server's int4).
qint32 recordKey(qint64 recNo)
{
    // Keeps the low 32 bits, so a key can be negative and repeats every 2^32 records: record
    // 4294967297 gives key 1, like record 1.
    return qint32(quint32(quint64(recNo) & 0xFFFFFFFFu));
}

// Rows let go of by one statement; more take several.
constexpr int kUnlocksPerStatement = 16;

} // namespace

struct PostgresRecordLocker::Statements
{
    QSqlQuery lock;
    // By the number of rows they let go of.
    QHash<int, QSqlQuery> unlock;
};

PostgresRecordLocker::PostgresRecordLocker(QString connectionName, QString schema)
    : m_connectionName(std::move(connectionName)), m_schema(std::move(schema))
{
}

PostgresRecordLocker::~PostgresRecordLocker() = default;

qint32 PostgresRecordLocker::tableKey(const QString& schema, const QString& table)
{
    // The table name is hashed in upper case, so "clientes" and "CLIENTES" give one key; the
    // schema is hashed as it stands.
    const QByteArray digest =
        QCryptographicHash::hash((schema + QLatin1Char('.') + table.toUpper()).toUtf8(), QCryptographicHash::Sha256);
    // The first four bytes of the digest are read in a fixed byte order, so every machine computes
    // the same key.
    return qFromBigEndian<qint32>(digest.constData());
}

PostgresRecordLocker::Key PostgresRecordLocker::keyOf(const QString& table, qint64 recNo) const
{
    auto it = m_tableKeys.constFind(table);
    if (it == m_tableKeys.constEnd())
        it = m_tableKeys.insert(table, tableKey(m_schema, table));
    return {*it, recordKey(recNo)};
}

PostgresRecordLocker::Statements& PostgresRecordLocker::statements()
{
    if (!m_statements)
        m_statements = std::make_unique<Statements>();
    return *m_statements;
}

void PostgresRecordLocker::connectionClosing()
{
    // The prepared queries must be gone before their connection closes; statements() makes an
    // empty set at the next use.
    m_statements.reset();
}

void PostgresRecordLocker::lockRecord(const QString& table, qint64 recNo)
{
    QSqlQuery& q = statements().lock;
    bool ok = true;
    // An empty last query marks a statement that was not prepared yet or was thrown away after a
    // failure.
    if (q.lastQuery().isEmpty()) {
        q = QSqlQuery(QSqlDatabase::database(m_connectionName, false));
        ok = q.prepare(QStringLiteral("SELECT pg_try_advisory_lock(?, ?)"));
    }
    const Key key = keyOf(table, recNo);
    if (ok) {
        q.bindValue(0, key.first);
        q.bindValue(1, key.second);
        ok = q.exec() && q.next();
    }
    if (!ok) {
        // Read before q is replaced, since a fresh query carries no error.
        const QString message = q.lastError().text();
        q = QSqlQuery(); // prepared afresh next time
        lockFailed(table, recNo, message);
    }
    const bool granted = q.value(0).toBool();
    // Frees the result but leaves the statement prepared for the next row.
    q.finish();
    lockAnswered(table, recNo, granted);
}

QString PostgresRecordLocker::tryLockSql(const QString& table, qint64 recNo) const
{
    // Both keys are numbers this side computes, never text typed by anyone.
    const Key key = keyOf(table, recNo);
    return QStringLiteral("SELECT pg_try_advisory_lock(%1, %2)").arg(key.first).arg(key.second);
}

void PostgresRecordLocker::lockAnswered(const QString& table, qint64 recNo, bool granted)
{
    // A refusal throws before the count is touched, so m_held gains granted locks only.
    if (!granted)
        throw LockError(QStringLiteral("El registro %1 de %2 está bloqueado por otro usuario").arg(recNo).arg(table));
    ++m_held[keyOf(table, recNo)];
}

void PostgresRecordLocker::unlockRecord(const QString& table, qint64 recNo)
{
    unlockRecords({{table, recNo}});
}

void PostgresRecordLocker::unlockRecords(const QList<QPair<QString, qint64>>& rows)
{
    // A lock this session does not hold gives false and a warning; nothing
    // to undo either way.
    for (qsizetype from = 0; from < rows.size(); from += kUnlocksPerStatement) {
        // 35 rows go in rounds of 16, 16 and 3; each size has its own prepared statement with that
        // many calls.
        const int count = int(std::min<qsizetype>(kUnlocksPerStatement, rows.size() - from));
        QSqlQuery& q = statements().unlock[count];
        if (q.lastQuery().isEmpty()) {
            QStringList calls;
            for (int i = 0; i < count; ++i)
                calls << QStringLiteral("pg_advisory_unlock(?, ?)");
            q = QSqlQuery(QSqlDatabase::database(m_connectionName, false));
            if (!q.prepare(QStringLiteral("SELECT ") + calls.join(QStringLiteral(", ")))) {
                q = QSqlQuery();
                continue;
            }
        }
        for (int i = 0; i < count; ++i) {
            const auto& [table, recNo] = rows[from + i];
            const Key key = keyOf(table, recNo);
            q.bindValue(2 * i, key.first);
            q.bindValue(2 * i + 1, key.second);
            // An entry that reaches zero is removed, not kept as 0, because releaseAllSql()
            // compares the whole map.
            auto held = m_held.find(key);
            if (held != m_held.end() && --*held == 0)
                m_held.erase(held);
        }
        if (!q.exec())
            q = QSqlQuery();
        else
            q.finish();
    }
}

QString PostgresRecordLocker::releaseAllSql(const QList<QPair<QString, qint64>>& rows) const
{
    QHash<Key, int> given;
    for (const auto& [table, recNo] : rows)
        ++given[keyOf(table, recNo)];
    // The statement would drop every lock of the session, so keys and counts must match exactly. A
    // row held twice but listed once gives an empty text, and the rows must then be unlocked one
    // by one or in rounds.
    if (given.isEmpty() || given != m_held)
        return {};
    return QStringLiteral("SELECT pg_advisory_unlock_all()");
}

void PostgresRecordLocker::releasedAll()
{
    m_held.clear();
}

} // namespace zav::data
