#include "platform/data/DictionaryInstaller.h"

#include "platform/data/BulkInsert.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Dictionary.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"

#include <QDir>

namespace zav::data {

namespace {

constexpr int kBatchRows = 500;

// The value, refused when wider than the Character column it goes into.
QString fitting(const TableSchema& schema, const QString& field, const QString& value, const QString& owner)
{
    const FieldDef* f = schema.def.field(field);
    if (!f)
        throw DataError(QStringLiteral("%1 no tiene el campo %2").arg(schema.def.name, field));
    if (f->type == FieldType::Character && value.size() > f->length)
        throw DataError(QStringLiteral("%1: \"%2\" no cabe en %3.%4 (%5 caracteres)")
                            .arg(owner, value, schema.def.name, field)
                            .arg(f->length));
    return value;
}

} // namespace

QString DictionaryInstaller::slotSuffix(int slot)
{
    static const QString suffixes = QStringLiteral("123456789ABCDEF");
    if (slot < 0 || slot >= suffixes.size())
        throw DataError(QStringLiteral("Posición de índice fuera de rango: %1").arg(slot));
    return suffixes.mid(slot, 1);
}

void DictionaryInstaller::install(Store& store, const QString& dictionaryFolder)
{
    const QDir root(dictionaryFolder);
    const Dictionary global = Dictionary::loadFolder(root.filePath(QStringLiteral("global")));
    const QString companyFolder = root.filePath(QStringLiteral("company"));
    const Dictionary company = QDir(companyFolder).exists() ? Dictionary::loadFolder(companyFolder) : Dictionary();
    if (!global.find(QStringLiteral("ZAVSTRUC")) || !global.find(QStringLiteral("ZAVFILES")))
        throw DataError(QStringLiteral("El diccionario de %1 no define ZAVSTRUC y ZAVFILES").arg(dictionaryFolder));
    createTables(store, global);
    fillDictionaryTables(store, company);
}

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
        for (const FieldDef& f : t.fields) {
            fitting(*structure, QStringLiteral("FIELD_NAME"), f.name, t.name);
            fitting(*structure, QStringLiteral("FIELD_TYPE"), fieldTypeCode(f.type), t.name);
        }
        for (int s = 0; s < t.indexes.size(); ++s) {
            const IndexDef& idx = t.indexes[s];
            fitting(*files, QStringLiteral("KEY") + slotSuffix(s), idx.expression, t.name);
            fitting(*files, QStringLiteral("CONDIT") + slotSuffix(s), idx.condition, t.name);
            fitting(*files, QStringLiteral("KNME") + slotSuffix(s), idx.name, t.name);
        }
    }

    // A reinstall replaces the rows.
    {
        Transaction tx(store);
        store.execute(QStringLiteral("DELETE FROM ") + structure->physical);
        store.execute(QStringLiteral("DELETE FROM ") + files->physical);
        tx.commit();
    }

    {
        BulkInsert rows(store, QStringLiteral("ZAVSTRUC"),
                        {QStringLiteral("MAESTRO"), QStringLiteral("FIELD_NAME"), QStringLiteral("FIELD_TYPE"),
                         QStringLiteral("FIELD_LEN"), QStringLiteral("FIELD_DEC")},
                        kBatchRows);
        for (const TableDef& t : dictionary.tables()) {
            for (const FieldDef& f : t.fields)
                rows.add({t.name, f.name, fieldTypeCode(f.type), f.length, f.decimals});
        }
        rows.finish();
    }
    {
        QStringList columns{QStringLiteral("MAESTRO"), QStringLiteral("NO_KEYS")};
        for (int s = 0; s < kMaxIndexTags; ++s) {
            const QString suffix = slotSuffix(s);
            columns << QStringLiteral("KEY") + suffix << QStringLiteral("UNIQUE") + suffix
                    << QStringLiteral("CONDIT") + suffix << QStringLiteral("KNME") + suffix;
        }
        BulkInsert rows(store, QStringLiteral("ZAVFILES"), columns, kBatchRows);
        for (const TableDef& t : dictionary.tables()) {
            QVariantList values{t.name, int(t.indexes.size())};
            for (int s = 0; s < kMaxIndexTags; ++s) {
                if (s < t.indexes.size()) {
                    const IndexDef& idx = t.indexes[s];
                    values << idx.expression << (idx.unique ? QStringLiteral("1") : QString()) << idx.condition
                           << idx.name;
                } else {
                    values << QString() << QString() << QString() << QString();
                }
            }
            rows.add(values);
        }
        rows.finish();
    }
}

} // namespace zav::data
