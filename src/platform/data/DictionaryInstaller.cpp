/*
 * Creates a store's tables from the dictionary files and keeps a description of the company tables
 * as data: a ZAVSTRUC row per field and a ZAVFILES row per table, with the index tags spread over
 * numbered groups of columns. A full install replaces all those rows, while addMissingRows() only
 * adds what is not there yet. Both check the widths of names, types and tag texts before the first
 * row is written. Column lists and value lists are matched by position, so a change to one must be
 * made in the other.
 */
#include "platform/data/DictionaryInstaller.h"

#include "platform/data/BulkInsert.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <algorithm>

namespace zav::data {

namespace {

constexpr int kBatchRows = 500;

// The value, refused when wider than the Character column it goes into.
QString fitting(const TableSchema& schema, const QString& field, const QString& value, const QString& owner)
{
    // The field is looked up in the store's schema, so a ZAVFILES without one of the slot columns
    // is refused here, ahead of the inserts.
    const FieldDef* f = schema.def.field(field);
    if (!f)
        throw DataError(QStringLiteral("%1 no tiene el campo %2").arg(schema.def.name, field));
    // A value exactly as long as the column passes: a length of 10 takes 10 characters and refuses
    // 11. Other column types are not measured.
    if (f->type == FieldType::Character && value.size() > f->length)
        throw DataError(QStringLiteral("%1: \"%2\" no cabe en %3.%4 (%5 caracteres)")
                            .arg(owner, value, schema.def.name, field)
                            .arg(f->length));
    return value;
}

// The rows built in fillDictionaryTables() and addMissingRows() list their values in this same
// order.
QStringList structureColumns()
{
    return {QStringLiteral("MAESTRO"), QStringLiteral("FIELD_NAME"), QStringLiteral("FIELD_TYPE"),
            QStringLiteral("FIELD_LEN"), QStringLiteral("FIELD_DEC")};
}

QStringList filesColumns()
{
    return QStringList{QStringLiteral("MAESTRO"), QStringLiteral("TIPO"), QStringLiteral("NO_KEYS")} +
           DictionaryInstaller::tagColumns();
}

// The values of one slot, in the order filesColumns() gives them.
QVariantList slotValues(const IndexDef& idx)
{
    // The UPDATE in addMissingRows() relies on this order too: key, unique mark, condition, name.
    return {idx.expression, idx.unique ? QStringLiteral("1") : QString(), idx.condition, idx.name};
}

// A table's ZAVFILES row in the order of filesColumns().
QVariantList filesRow(const TableDef& t)
{
    // Every table of the company dictionary is one of a company-year folder.
    QVariantList values{t.name, QString(DictionaryInstaller::kCompanyYearTable), int(t.indexes.size())};
    // Unused slots are padded with four null strings, so each row has as many values as
    // filesColumns() has names.
    for (int s = 0; s < kMaxIndexTags; ++s)
        values << (s < t.indexes.size() ? slotValues(t.indexes[s])
                                        : QVariantList{QString(), QString(), QString(), QString()});
    return values;
}

// The slot counts from zero. The UNIQUE column is not measured, as it gets at most the single
// character "1".
void checkSlot(const TableSchema& files, int slot, const IndexDef& idx, const QString& owner)
{
    const QString s = DictionaryInstaller::slotSuffix(slot);
    fitting(files, QStringLiteral("KEY") + s, idx.expression, owner);
    fitting(files, QStringLiteral("CONDIT") + s, idx.condition, owner);
    fitting(files, QStringLiteral("KNME") + s, idx.name, owner);
}

void checkFields(const TableSchema& structure, const TableDef& t, const FieldDef& f)
{
    fitting(structure, QStringLiteral("MAESTRO"), t.name, t.name);
    fitting(structure, QStringLiteral("FIELD_NAME"), f.name, t.name);
    fitting(structure, QStringLiteral("FIELD_TYPE"), fieldTypeCode(f.type), t.name);
}

// Brings a name read from the store to the form addMissingRows() gives the dictionary's names, so
// the two compare equal whatever their case.
QString nameKey(const QVariant& name)
{
    return Store::storedName(name.toString()).toUpper();
}

} // namespace

// The order is KEY1, UNIQUE1, CONDIT1, KNME1, KEY2 and so on, the one slotValues() follows.
QStringList DictionaryInstaller::tagColumns()
{
    QStringList columns;
    for (int s = 0; s < kMaxIndexTags; ++s) {
        const QString suffix = slotSuffix(s);
        columns << QStringLiteral("KEY") + suffix << QStringLiteral("UNIQUE") + suffix
                << QStringLiteral("CONDIT") + suffix << QStringLiteral("KNME") + suffix;
    }
    return columns;
}

// Slots count from zero and suffixes from "1": slot 0 gives "1", slot 9 gives "A" and slot 14
// gives "F". There are 15 suffixes, so kMaxIndexTags cannot go above 15 without extending the
// string, or tagColumns() would throw.
QString DictionaryInstaller::slotSuffix(int slot)
{
    static const QString suffixes = QStringLiteral("123456789ABCDEF");
    if (slot < 0 || slot >= suffixes.size())
        throw DataError(QStringLiteral("Posición de índice fuera de rango: %1").arg(slot));
    return suffixes.mid(slot, 1);
}

// The global tables are created, while the company tables are only described in the dictionary
// rows. The company folder is optional; without it the two dictionary tables end up empty.
void DictionaryInstaller::install(Store& store, const QString& dictionaryFolder)
{
    const QDir root(dictionaryFolder);
    const Dictionary global = Dictionary::loadFolder(root.filePath(QStringLiteral("global")));
    const QString companyFolder = root.filePath(QStringLiteral("company"));
    const Dictionary company = QDir(companyFolder).exists() ? Dictionary::loadFolder(companyFolder) : Dictionary();
    // Checked before any table is created, because fillDictionaryTables() needs the schemas of
    // both.
    if (!global.find(QStringLiteral("ZAVSTRUC")) || !global.find(QStringLiteral("ZAVFILES")))
        throw DataError(QStringLiteral("El diccionario de %1 no define ZAVSTRUC y ZAVFILES").arg(dictionaryFolder));
    createTables(store, global);
    fillDictionaryTables(store, company);
}

// A table that exists is skipped by name alone, without comparing its fields, so a changed
// definition does not reach it.
void DictionaryInstaller::createTables(Store& store, const Dictionary& dictionary)
{
    for (const TableDef& table : dictionary.tables()) {
        if (!store.hasTable(table.name))
            store.createTable(table);
    }
}

void DictionaryInstaller::fillDictionaryTables(Store& store, const Dictionary& dictionary)
{
    const auto structure = store.schema(QStringLiteral("ZAVSTRUC"));
    const auto files = store.schema(QStringLiteral("ZAVFILES"));

    // Check every value before writing anything.
    for (const TableDef& t : dictionary.tables()) {
        t.validate();
        fitting(*structure, QStringLiteral("MAESTRO"), t.name, t.name);
        for (const FieldDef& f : t.fields)
            checkFields(*structure, t, f);
        for (int s = 0; s < t.indexes.size(); ++s)
            checkSlot(*files, s, t.indexes[s], t.name);
    }

    // A reinstall replaces the rows.
    {
        // Both deletes are committed together, before the inserts start.
        Transaction tx(store);
        store.execute(QStringLiteral("DELETE FROM ") + structure->physical);
        store.execute(QStringLiteral("DELETE FROM ") + files->physical);
        tx.commit();
    }

    {
        BulkInsert rows(store, QStringLiteral("ZAVSTRUC"), structureColumns(), kBatchRows);
        for (const TableDef& t : dictionary.tables()) {
            // Rows go in by table and then by field position, so the record order of ZAVSTRUC
            // follows the column order of each table.
            for (const FieldDef& f : t.fields)
                rows.add({t.name, f.name, fieldTypeCode(f.type), f.length, f.decimals});
        }
        rows.finish();
    }
    {
        BulkInsert rows(store, QStringLiteral("ZAVFILES"), filesColumns(), kBatchRows);
        for (const TableDef& t : dictionary.tables())
            rows.add(filesRow(t));
        rows.finish();
    }
}

// Returns the number of additions: field rows, whole ZAVFILES rows and single tags, each counting
// one. With write false it runs the same checks and returns the same count, but changes nothing.
// Fields and tags are matched by name only, so a different type, length or expression is not
// noticed.
int DictionaryInstaller::addMissingRows(Store& store, const Dictionary& dictionary, bool write)
{
    const auto structure = store.schema(QStringLiteral("ZAVSTRUC"));
    const auto files = store.schema(QStringLiteral("ZAVFILES"));
    const Dialect& d = store.dialect();
    const QString recno = d.quoteIdentifier(Dialect::recnoColumn());

    // What the copy holds: its field rows, and per table the first
    // ZAVFILES row with the tags of the slots in use (the others are
    // ignored when a table is made, and free to take a new tag).
    QSet<QString> fieldRows;
    store.executeRows(
        QStringLiteral("SELECT MAESTRO, FIELD_NAME FROM ZAVSTRUC"), {},
        [&](const QSqlQuery& r) {
            // The separator keeps table AB with field C apart from table A with field BC.
            fieldRows.insert(nameKey(r.value(0)) + QLatin1Char('|') + r.value(1).toString().trimmed().toUpper());
        },
        QStringLiteral("ZAVSTRUC"));
    struct FilesRow
    {
        qint64 recNo = 0;
        int used = 0;
        QSet<QString> tags;
    };
    QHash<QString, FilesRow> filesRows;
    QStringList names;
    for (int s = 0; s < kMaxIndexTags; ++s)
        names << QStringLiteral("KNME") + slotSuffix(s);
    store.executeRows(
        QStringLiteral("SELECT MAESTRO, NO_KEYS, ") + recno + QStringLiteral(", ") + names.join(QStringLiteral(", ")) +
            QStringLiteral(" FROM ZAVFILES ORDER BY ") + recno,
        {},
        [&](const QSqlQuery& r) {
            const QString table = nameKey(r.value(0));
            if (filesRows.contains(table))
                return;
            FilesRow row;
            row.recNo = r.value(2).toLongLong();
            // The clamp keeps a stored count outside the range from reading past the selected KNME
            // columns: a negative one counts as 0, too large a one as kMaxIndexTags.
            row.used = std::clamp(r.value(1).toInt(), 0, kMaxIndexTags);
            // Tag names start at column 3, after MAESTRO, NO_KEYS and the record number.
            for (int s = 0; s < row.used; ++s)
                row.tags.insert(r.value(3 + s).toString().trimmed().toUpper());
            filesRows.insert(table, row);
        },
        QStringLiteral("ZAVFILES"));

    // What to add, every value checked before anything is written.
    QList<QVariantList> newFields;
    // These point into the caller's dictionary, which must stay unchanged until the call returns.
    QList<const TableDef*> newFilesRows;
    struct TagSlot
    {
        qint64 recNo;
        int slot;
        IndexDef tag;
    };
    QList<TagSlot> newTags;
    for (const TableDef& t : dictionary.tables()) {
        t.validate();
        const QString table = Store::storedName(t.name).toUpper();
        for (const FieldDef& f : t.fields) {
            if (fieldRows.contains(table + QLatin1Char('|') + f.name.toUpper()))
                continue;
            checkFields(*structure, t, f);
            newFields.append({t.name, f.name, fieldTypeCode(f.type), f.length, f.decimals});
        }
        const auto row = filesRows.find(table);
        // A table without a ZAVFILES row gets a complete one holding all its tags, which counts as
        // a single addition; the tag loop below is for existing rows.
        if (row == filesRows.end()) {
            fitting(*files, QStringLiteral("MAESTRO"), t.name, t.name);
            for (int s = 0; s < t.indexes.size(); ++s)
                checkSlot(*files, s, t.indexes[s], t.name);
            newFilesRows.append(&t);
            continue;
        }
        for (const IndexDef& idx : t.indexes) {
            if (row->tags.contains(idx.name.toUpper()))
                continue;
            // A full row stops the whole call, also when write is false.
            if (row->used >= kMaxIndexTags)
                throw DataError(QStringLiteral("ZAVFILES no tiene lugar para el índice %1 de %2: ya tiene %3")
                                    .arg(idx.name, t.name)
                                    .arg(kMaxIndexTags));
            checkSlot(*files, row->used, idx, t.name);
            newTags.append({row->recNo, row->used, idx});
            // The row in memory is updated as if the tag were already stored, so the next new tag
            // of the table takes the next slot and a repeated name is skipped.
            row->tags.insert(idx.name.toUpper());
            ++row->used;
        }
    }
    const int count = int(newFields.size() + newFilesRows.size() + newTags.size());
    if (count == 0 || !write)
        return count;

    // One transaction covers the three kinds of additions, so they are committed together.
    Transaction tx(store);
    if (!newFields.isEmpty()) {
        BulkInsert rows(store, QStringLiteral("ZAVSTRUC"), structureColumns(), kBatchRows);
        for (const QVariantList& values : newFields)
            rows.add(values);
        rows.finish();
    }
    if (!newFilesRows.isEmpty()) {
        BulkInsert rows(store, QStringLiteral("ZAVFILES"), filesColumns(), kBatchRows);
        for (const TableDef* t : newFilesRows)
            rows.add(filesRow(*t));
        rows.finish();
    }
    // The order of newTags matters, because each update sets NO_KEYS to its own slot plus one.
    // With two slots in use, two new tags go to slots 2 and 3, that is KEY3 and KEY4, and NO_KEYS
    // becomes 3 and then 4.
    for (const TagSlot& added : newTags) {
        const QString s = slotSuffix(added.slot);
        // A single arg() fills every %1, so the four column names get the same suffix. The bound
        // values must follow the order of the placeholders, with the record number last.
        store.executeUpdate(QStringLiteral("UPDATE ZAVFILES SET NO_KEYS = ?, KEY%1 = ?, UNIQUE%1 = ?, CONDIT%1 = ?, "
                                           "KNME%1 = ? WHERE ")
                                    .arg(s) +
                                recno + QStringLiteral(" = ?"),
                            QVariantList{added.slot + 1} + slotValues(added.tag) + QVariantList{added.recNo},
                            QStringLiteral("ZAVFILES"));
    }
    tx.commit();
    return count;
}

} // namespace zav::data
