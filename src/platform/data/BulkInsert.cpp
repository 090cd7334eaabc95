/*
 * Loads rows through one INSERT prepared in the constructor and run again by each add(). The first
 * row of a batch begins a transaction and the last one commits it; finish() commits a partial
 * batch, and the destructor rolls back what is left. m_open tells these methods whether a batch is
 * pending.
 */
#include "platform/data/BulkInsert.h"

#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"

#include <QSqlError>

namespace zav::data {

// A batch size below 1 becomes 1, which commits every row. An unknown field name throws before
// anything is written.
BulkInsert::BulkInsert(Store& store, const QString& tableName, const QStringList& fields, int batchRows)
    : m_store(store), m_schema(store.schema(tableName)), m_batchRows(std::max(1, batchRows))
{
    QStringList columns;
    if (fields.isEmpty()) {
        for (int i = 0; i < m_schema->def.fields.size(); ++i)
            m_fields << i;
    } else {
        for (const QString& f : fields) {
            const int i = m_schema->def.fieldIndex(f.trimmed());
            if (i < 0)
                throw DataError(QStringLiteral("La tabla %1 no tiene el campo %2").arg(m_schema->def.name, f));
            m_fields << i;
        }
    }
    QStringList marks;
    for (int i : m_fields) {
        columns << m_schema->columns[i];
        marks << QStringLiteral("?");
    }
    m_insert = QSqlQuery(store.database());
    if (!m_insert.prepare(QStringLiteral("INSERT INTO ") + m_schema->physical + QStringLiteral(" (") +
                          columns.join(QStringLiteral(", ")) + QStringLiteral(") VALUES (") +
                          marks.join(QStringLiteral(", ")) + QLatin1Char(')')))
        throw DataError(QStringLiteral("No se puede preparar la carga de %1: %2")
                            .arg(m_schema->def.name, m_insert.lastError().text()));
}

BulkInsert::~BulkInsert()
{
    if (!m_open)
        return;
    try {
        m_store.rollback();
    } catch (const DataError&) {
        // The engine drops the unfinished batch with the connection.
    }
}

// Values must match m_fields in number and order; the count is checked before a transaction is
// begun.
void BulkInsert::add(const QVariantList& values)
{
    if (values.size() != m_fields.size())
        throw DataError(QStringLiteral("Carga de %1: se esperaban %2 valores y se recibieron %3")
                            .arg(m_schema->def.name)
                            .arg(m_fields.size())
                            .arg(values.size()));
    if (!m_open) {
        m_store.beginTransaction();
        m_open = true;
    }
    // The rows go inside the unit's transaction, which the store may not
    // have begun on the server yet.
    m_store.openHeldTransaction();
    const Dialect& d = m_store.dialect();
    for (int i = 0; i < m_fields.size(); ++i) {
        QVariant v = coerceValue(m_schema->def.fields[m_fields[i]], values[i]);
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            v = QString(QLatin1String("")); // '' for the engine, never NULL
        m_insert.addBindValue(d.toBindValue(v));
    }
    const bool ok = m_insert.exec();
    m_store.noteDirectWrite();
    // A failed row is not counted and leaves the batch open, so the destructor still rolls back
    // its earlier rows.
    if (!ok)
        throw DataError(QStringLiteral("Error cargando %1: %2").arg(m_schema->def.name, m_insert.lastError().text()));
    ++m_count;
    // With batches of 1000, loading 2500 rows commits at 1000 and 2000, and finish() commits the
    // other 500. The state is reset before the commit, so a commit that throws is not followed by
    // a rollback from the destructor.
    if (++m_inBatch >= m_batchRows) {
        m_inBatch = 0;
        m_open = false;
        m_store.commit();
    }
}

// Does nothing when no batch is open, so calling it twice or after a full batch is harmless.
void BulkInsert::finish()
{
    if (!m_open)
        return;
    m_open = false;
    m_inBatch = 0;
    m_store.commit();
}

} // namespace zav::data
