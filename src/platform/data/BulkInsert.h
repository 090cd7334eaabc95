#pragma once
// Appends many rows to a table with one prepared statement, committing every
// batchRows rows, so loading a thousand rows costs one commit and a million
// rows never hold one huge transaction. Values follow the same rules as a
// dataset's post (character values trimmed and cut to width, and so on).
//
//     BulkInsert bulk(*store, "ZAVSTRUC", {"MAESTRO", "FIELD_NAME"});
//     bulk.add({"TBLKONHI", "CDGOCTA"});
//     bulk.finish();
//
// Inside a unit of work already open on the store the batches join it. Rows
// of a batch not yet committed are rolled back when the object is destroyed
// without finish().
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <memory>

namespace zav::data {

class Store;
struct TableSchema;

class BulkInsert
{
public:
    // fields: the columns each row gives, in order; empty means every field
    // of the table in column order.
    BulkInsert(Store& store, const QString& tableName, const QStringList& fields = {}, int batchRows = 1000);
    ~BulkInsert();
    BulkInsert(const BulkInsert&) = delete;
    BulkInsert& operator=(const BulkInsert&) = delete;

    void add(const QVariantList& values);
    // Commits the last batch.
    void finish();
    qint64 count() const { return m_count; }

private:
    Store& m_store;
    std::shared_ptr<const TableSchema> m_schema;
    QList<int> m_fields;
    QSqlQuery m_insert;
    int m_batchRows;
    int m_inBatch = 0;
    qint64 m_count = 0;
    bool m_open = false;
};

} // namespace zav::data
