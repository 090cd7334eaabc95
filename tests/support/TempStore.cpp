#include "support/TempStore.h"

#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"

namespace zav::test {

TempStore::TempStore(const QString& dictionaryText) : m_connection(std::make_unique<data::Connection>())
{
    if (!m_dir.isValid())
        throw data::DataError(QStringLiteral("No se pudo crear la carpeta temporal"));
    m_connection->setConnectPath(m_dir.path());
    m_connection->connect();
    if (!dictionaryText.trimmed().isEmpty())
        createTables(dictionaryText);
}

TempStore::~TempStore()
{
    m_connection.reset();
}

QString TempStore::path() const
{
    return m_dir.path();
}

std::shared_ptr<data::Store> TempStore::store()
{
    return m_connection->store();
}

void TempStore::createTables(const QString& dictionaryText)
{
    const data::Dictionary dict = data::Dictionary::parse(dictionaryText, QStringLiteral("prueba"));
    for (const data::TableDef& t : dict.tables())
        store()->createTable(t);
}

void TempStore::insertRows(const QString& table, const QStringList& fields, const QList<QVariantList>& rows)
{
    data::BulkInsert bulk(*store(), table, fields);
    for (const QVariantList& row : rows)
        bulk.add(row);
    bulk.finish();
}

std::unique_ptr<data::Table> TempStore::openTable(const QString& table, const QString& indexName)
{
    auto t = std::make_unique<data::Table>(m_connection.get());
    t->setTableName(table);
    t->setIndexName(indexName);
    t->open();
    return t;
}

} // namespace zav::test
