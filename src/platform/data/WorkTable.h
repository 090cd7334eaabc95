#pragma once
// A work table of one request: a table of the session alone (a temporary
// table of the store's connection, which no other process or connection
// sees), made from a field list, filled by one INSERT ... SELECT with bound
// values, read by any Query, and dropped when the object goes, whatever
// ended the request. Each work table takes a name of its own, so two
// windows of one session sharing the store's connection never meet.
//
// Stored tables are reached through their live-row views and catalog
// entries; a work table has neither: it is read by its name(), its columns
// named as the dictionary's fields they copy, so a Query types them alike.
#include "platform/data/FieldType.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace zav::data {

class Dialect;
class Store;

// The names of the work tables (temporary tables) of the connection, one per
// row, as the engine spells them.
QString WorkTableNamesSql(const Dialect& dialect);

class WorkTable
{
public:
    // Creates the table, named after stem and a number of this process.
    // Throws DataError when it cannot be made.
    WorkTable(std::shared_ptr<Store> store, const QString& stem, const QList<FieldDef>& fields);
    ~WorkTable();
    WorkTable(const WorkTable&) = delete;
    WorkTable& operator=(const WorkTable&) = delete;

    // The name to write in SQL (quoted for the engine).
    QString name() const;
    QString plainName() const { return m_name; }

    // An index over columns of the table.
    void createIndex(const QStringList& columns);
    // INSERT INTO the table (its fields, in order) the rows of select, whose
    // columns match them one for one; values are bound. Returns the rows
    // written. Throws DataError.
    int fill(const QString& select, const QVariantList& values);

    // Drops the table now; a failure is swallowed (the table ends with the
    // connection anyway). Called by the destructor.
    void drop();
    bool dropped() const { return m_dropped; }

private:
    std::shared_ptr<Store> m_store;
    QString m_name;
    QList<FieldDef> m_fields;
    bool m_dropped = false;
};

// Whether a table of that plain name is a work table of the store's
// connection now: for tests that check no work table is left behind.
bool WorkTableExists(const Store& store, const QString& plainName);
// How many work tables of the store's connection exist now.
int WorkTableCount(const Store& store);

} // namespace zav::data
