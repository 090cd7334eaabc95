#pragma once
// A stored table as the engine works with it: the dictionary layout plus the
// SQL names the store gave it and each index tag compiled into key terms.
//
// Rows live in a physical table that carries the hidden record number and
// deleted flag; a view under the table's own name shows the live rows only,
// so SQL written against the table name never sees deleted rows. Each key
// part of an index is a "term": the data column itself when the part is a
// plain NOT NULL field, otherwise a generated column holding the part's value
// (NULL replaced by the empty value, text right-trimmed). Seeks, ranges and
// keyset paging compare terms, which both engines can match to the index.
#include "platform/data/Expression.h"
#include "platform/data/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zav::data {

struct KeyTerm
{
    KeyPart part;
    QString sql;               // quoted column that holds the term
    bool nullSentinel = false; // a NULL search value stands for the empty value
};

struct IndexSchema
{
    IndexDef def;
    QList<KeyTerm> terms;
    QString forSql; // the FOR condition in SQL (literals inline); empty when none
};

struct TableSchema
{
    TableDef def;
    QString name;         // upper-case name, the key of the store's catalog
    QString physicalName; // unquoted name of the physical table
    QString physical;     // quoted physical table
    QString view;         // quoted live-row view (the table's own name)
    QStringList columns;  // quoted data columns in field order
    QList<IndexSchema> indexes;

    const IndexSchema* index(const QString& tag) const;
    // Quoted column of a field of the table; throws DataError for a name the
    // table does not have, so a column name built at run time ("MDB" + month)
    // can never reach SQL unless the table really has it.
    QString column(const QString& fieldName) const;
    FieldLookup fieldLookup() const;
};

} // namespace zav::data
