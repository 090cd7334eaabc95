/*
 * Builds a CREATE TEMPORARY TABLE from a field list, loads it with INSERT ... SELECT and drops it
 * when the object dies. The field list kept at construction gives both statements the same columns
 * in the same order. The shared store pointer keeps the store object alive until the destructor
 * has run its drop. The free functions at the end ask the engine itself which temporary tables
 * exist, so they do not depend on live objects.
 */
#include "platform/data/WorkTable.h"

#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"

#include <QSqlQuery>
#include <QStringList>
#include <atomic>

namespace zav::data {

namespace {

// Every work table's name starts so, which no dictionary table does.
const QString kWorkTablePrefix = QStringLiteral("ZWK");

// Atomic, so two constructions get different numbers even from different threads.
std::atomic<int> gWorkTableNumber{0};

// Names are upper-cased here because engines may spell them differently; callers compare in upper
// case.
QStringList workTableNames(const Store& store)
{
    QStringList names;
    store.executeRows(WorkTableNamesSql(store.dialect()), {},
                      [&](const QSqlQuery& q) { names << q.value(0).toString().toUpper(); });
    return names;
}

} // namespace

WorkTable::WorkTable(std::shared_ptr<Store> store, const QString& stem, const QList<FieldDef>& fields)
    : m_store(std::move(store)), m_fields(fields)
{
    if (m_fields.isEmpty())
        throw DataError(QStringLiteral("Una tabla de trabajo necesita campos"));
    // Stem "saldos" in the first work table of the process gives ZWKSALDOS_1, in the second
    // ZWKSALDOS_2. From here on use m_store: the store parameter has been moved from.
    m_name = kWorkTablePrefix + stem.toUpper() + QStringLiteral("_%1").arg(++gWorkTableNumber);
    const Dialect& d = m_store->dialect();
    QStringList columns;
    for (const FieldDef& f : m_fields)
        columns << d.quoteIdentifier(f.name) + QLatin1Char(' ') + d.sqlType(f);
    m_store->execute(QStringLiteral("CREATE TEMPORARY TABLE ") + name() + QStringLiteral(" (") +
                         columns.join(QStringLiteral(", ")) + QLatin1Char(')'),
                     {}, m_name);
}

WorkTable::~WorkTable()
{
    drop();
}

QString WorkTable::name() const
{
    return m_store->dialect().quoteIdentifier(m_name);
}

// The index is named after the table plus _K, one fixed name per table, so it is meant for a
// single call.
void WorkTable::createIndex(const QStringList& columns)
{
    const Dialect& d = m_store->dialect();
    QStringList quoted;
    for (const QString& c : columns)
        quoted << d.quoteIdentifier(c);
    m_store->execute(QStringLiteral("CREATE INDEX ") + d.quoteIdentifier(m_name + QStringLiteral("_K")) +
                         QStringLiteral(" ON ") + name() + QStringLiteral(" (") + quoted.join(QStringLiteral(", ")) +
                         QLatin1Char(')'),
                     {}, m_name);
}

// select is appended as it stands after the column list, so its columns must follow the order of
// m_fields.
int WorkTable::fill(const QString& select, const QVariantList& values)
{
    const Dialect& d = m_store->dialect();
    QStringList columns;
    for (const FieldDef& f : m_fields)
        columns << d.quoteIdentifier(f.name);
    return m_store->executeUpdate(QStringLiteral("INSERT INTO ") + name() + QStringLiteral(" (") +
                                      columns.join(QStringLiteral(", ")) + QStringLiteral(") ") + select,
                                  values, m_name);
}

void WorkTable::drop()
{
    if (m_dropped)
        return;
    // Set before the attempt, so a failed DROP is not repeated by the destructor after an explicit
    // drop().
    m_dropped = true;
    try {
        m_store->execute(QStringLiteral("DROP TABLE IF EXISTS ") + name(), {}, m_name);
    } catch (const DataError&) {
        // A connection that is gone took its temporary tables with it.
    }
}

// Takes plainName(), not name(), whose quoting would keep it from matching.
bool WorkTableExists(const Store& store, const QString& plainName)
{
    return workTableNames(store).contains(plainName.toUpper());
}

int WorkTableCount(const Store& store)
{
    int count = 0;
    for (const QString& name : workTableNames(store))
        count += name.startsWith(kWorkTablePrefix) ? 1 : 0;
    return count;
}

} // namespace zav::data
