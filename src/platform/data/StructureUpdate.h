#pragma once
// What a store lacks against a dictionary, and the work of adding it: the
// tables it does not hold, the fields a stored table does not have and the
// index tags a stored table does not carry. Only additions: a stored column
// is never dropped, narrowed or retyped, and tables, fields and tags the
// store has beyond the dictionary stay as they are. A Character field the
// dictionary makes wider is widened (no stored value changes); a field stored
// with another type, a narrower width or other decimals is reported, not
// changed.
//
// The comparison reads the store's catalog whole (Store::storedLayouts), so
// a store already up to date costs three reads, whatever its size. A tag the
// catalog holds but whose index the engine lost (Store::tagsWithoutIndex:
// dropped by hand) has its index built again.
//
//     const StructureUpdate update =
//         StructureUpdate::compare(store.storedLayouts(), layouts, store.tagsWithoutIndex());
//     for (const TableChange& change : update.changes())
//         StructureUpdate::apply(store, change); // one unit of work each
#include "platform/data/TableDef.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

namespace zav::data {

class Store;

// A field to add, at its place among the table's fields once added (the
// place after the field that comes before it in the dictionary).
struct FieldAddition
{
    FieldDef field;
    int position = 0;
};

// Everything one table lacks. A table the store does not hold is created
// whole from the dictionary's layout.
struct TableChange
{
    TableDef layout; // as the dictionary gives it
    bool createTable = false;
    QList<FieldAddition> fields;
    QList<IndexDef> tags;
    // Tags the table carries whose engine index is to be built again.
    QStringList rebuiltTags;
    // Character fields of the table to widen, each with its wanted width.
    QList<FieldDef> widenings;
};

// A field whose stored type, width or decimals differ from the dictionary's.
struct FieldMismatch
{
    QString table;
    FieldDef stored;
    FieldDef wanted;
    // "TBLKONTR.CDGOCTA: guardado Character 10, diccionario Character 20"
    QString describe() const;
};

class StructureUpdate
{
public:
    // stored: the store's layouts; wanted: the dictionary's; withoutIndex:
    // the stored tags whose engine index is missing, as (table, tag). Names
    // compare ignoring case. A wanted table without fields is no table and
    // is left out; a tag without index is built again only where the
    // dictionary has it.
    static StructureUpdate compare(const QList<TableDef>& stored, const QList<TableDef>& wanted,
                                   const QList<std::pair<QString, QString>>& withoutIndex = {});

    bool upToDate() const { return m_changes.isEmpty(); }
    const QList<TableChange>& changes() const { return m_changes; }
    const QList<FieldMismatch>& mismatches() const { return m_mismatches; }

    // A digest of the layouts (names ignoring case, types, widths, tags, in
    // their order), to keep in a store as its dictionary stamp once the
    // store is found to hold them all: a store whose stamp is the layouts'
    // own needs no comparison.
    static QString stamp(const QList<TableDef>& wanted);

    // Makes one table's change as one unit of work: the table as the change
    // leaves it, or, when any step fails, as it was (the store's cached
    // layouts are reloaded then). Throws DataError with the engine's reason.
    static void apply(Store& store, const TableChange& change);

private:
    QList<TableChange> m_changes;
    QList<FieldMismatch> m_mismatches;
};

} // namespace zav::data
