/*
 * Builds a company-year table from two dictionary tables and removes folder trees. Creation opens
 * its own connection on the target directory, gathers the table's field rows into one text list,
 * has that parsed into a definition, creates the table and then adds its index tags. The short
 * form runs the same path with the two tables registered beforehand through SetDictionaryTables.
 * Both dictionary tables are moved and one is filtered on the way, so callers must not count on
 * their position afterwards.
 */
#include "frame/data/TableCreation.h"

#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/DictionaryInstaller.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/dialogs/Dialogs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <new>

namespace zav {

namespace {

// Borrowed pointers, never deleted here: whoever registers the tables must unregister them with
// nullptr before destroying them.
data::Table* gEstructura = nullptr;
data::Table* gIndices = nullptr;

QString fieldText(const data::Dataset& ds, const QString& name)
{
    return ds.fieldByName(name)->asString();
}

} // namespace

void SetDictionaryTables(data::Table* estructura, data::Table* indices)
{
    gEstructura = estructura;
    gIndices = indices;
}

// A row with name CODIGO, type C, length 10 and 0 decimals gives "CODIGO,C,10,0;". The closing
// semicolon lets the rows be joined simply by appending.
QString BuildFieldDefinition(const data::Dataset& estructura)
{
    return estructura.fieldByName(QStringLiteral("FIELD_NAME"))->asString() + QLatin1Char(',') +
           estructura.fieldByName(QStringLiteral("FIELD_TYPE"))->asString() + QLatin1Char(',') +
           QString::number(estructura.fieldByName(QStringLiteral("FIELD_LEN"))->asInteger()) + QLatin1Char(',') +
           QString::number(estructura.fieldByName(QStringLiteral("FIELD_DEC"))->asInteger()) + QLatin1Char(';');
}

// The four lists run in parallel: entry k of each belongs to the same slot, so blank slots are
// kept as entries too.
void ReadIndexDefinitions(const data::Dataset& indices, QStringList& keys, QStringList& conditions, QStringList& names,
                          QStringList& uniques)
{
    keys.clear();
    conditions.clear();
    names.clear();
    uniques.clear();
    for (int k = 0; k < kIndexSlots; ++k) {
        const QString s = data::DictionaryInstaller::slotSuffix(k);
        keys << fieldText(indices, QStringLiteral("KEY") + s);
        conditions << fieldText(indices, QStringLiteral("CONDIT") + s);
        uniques << fieldText(indices, QStringLiteral("UNIQUE") + s);
        names << fieldText(indices, QStringLiteral("KNME") + s);
    }
}

bool CreateTableFromDictionary(const QString& directory, const QString& tableName)
{
    if (!gEstructura || !gIndices) {
        Dialogs::showMessage(QStringLiteral("Fallo Creando Objeto para ") + tableName + QStringLiteral(".DBF"));
        return false;
    }
    return CreateTableFromDictionary(directory, tableName, *gEstructura, *gIndices);
}

bool CreateTableFromDictionary(const QString& directory, const QString& tableName, data::Table& estructura,
                               data::Table& indices)
{
    const QString fileName = tableName + QStringLiteral(".DBF");
    std::unique_ptr<data::Connection> connection;
    try {
        connection = std::make_unique<data::Connection>();
        connection->setConnectPath(directory);
    } catch (const std::bad_alloc&) {
        Dialogs::showMessage(QStringLiteral("Fallo Creando Objeto para ") + fileName);
        return false;
    }

    // Opening the store has its own try block so that a bad directory is reported as a connection
    // error and not as a failed table.
    std::shared_ptr<data::Store> store;
    try {
        store = connection->store();
    } catch (const data::DataError&) {
        Dialogs::showMessage(QStringLiteral("Error de Conexión Al Directorio ") + QLatin1Char('\r') + directory);
        return false;
    }

    try {
        // The field list of the table, in the dictionary's order. The filter
        // compares the whole name, so TBLPAIVA never takes TBLPAIVA2's rows.
        if (!estructura.active())
            estructura.open();
        estructura.setFiltered(false);
        estructura.setFilter(QStringLiteral("MAESTRO = :maestro"), {{QStringLiteral("maestro"), tableName}});
        // The filter is still on when the function returns, leaving estructura limited to this
        // table's rows; the next call replaces it.
        estructura.setFiltered(true);
        estructura.first();
        QString fieldList;
        while (!estructura.eof()) {
            fieldList += BuildFieldDefinition(estructura);
            estructura.next();
        }

        data::TableDef def;
        def.name = tableName;
        def.fields = data::TableDef::parseFieldList(fieldList);
        store->createTable(def);

        if (!indices.active())
            indices.open();
        // A successful locate also makes the found row current, which the reads below depend on.
        // With no row, or a NO_KEYS of zero, the table is created without tags and the result is
        // still true.
        if (indices.locate(QStringLiteral("MAESTRO"), tableName) &&
            indices.fieldByName(QStringLiteral("NO_KEYS"))->asInteger() > 0) {
            if (!store->hasTable(tableName))
                return false;
            QStringList keys, conditions, names, uniques;
            ReadIndexDefinitions(indices, keys, conditions, names, uniques);
            // Capped so the loop stays inside the lists: a NO_KEYS of 20 gives 15. It counts
            // slots, not filled keys, so with 3 and a blank second slot, tags come from slots 0
            // and 2.
            const int used = std::min(indices.fieldByName(QStringLiteral("NO_KEYS"))->asInteger(), kIndexSlots);
            for (int k = 0; k < used; ++k) {
                if (keys[k].trimmed().isEmpty())
                    continue;
                data::IndexDef tag;
                tag.name = names[k].trimmed();
                tag.expression = keys[k].trimmed();
                tag.condition = conditions[k].trimmed();
                tag.unique = uniques[k].trimmed() == QLatin1String("1");
                store->createIndex(tableName, tag);
                // Lets pending events be handled between indexes, so other handlers can run in the
                // middle of this loop; the slot texts were copied into the lists beforehand.
                QCoreApplication::processEvents();
            }
        }
    } catch (const data::DataError&) {
        Dialogs::showMessage(QStringLiteral("Fallo Creando Tabla ") + fileName);
        return false;
    }
    return true;
}

bool DeleteDirectoryTree(const QString& path)
{
    const QDir dir(path);
    // Hidden and system entries must be listed as well, since rmdir below removes a folder only
    // when it is empty.
    const QFileInfoList entries =
        dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // A plain directory is emptied and removed; anything else (files,
        // links, and folders the owner may not write, which the original
        // saw as directories with a further attribute) is deleted as a file,
        // and a failure there is left for the folder's own removal to report.
        const bool plainDirectory =
            entry.isDir() && !entry.isSymLink() && (entry.permissions() & QFileDevice::WriteOwner);
        if (plainDirectory) {
            // The innermost failing call has already shown the message, so the outer ones just
            // pass false up and the user sees one error. Entries removed before that stay removed.
            if (!DeleteDirectoryTree(entry.absoluteFilePath()))
                return false;
        } else {
            QFile::remove(entry.absoluteFilePath());
        }
    }
    if (!QDir().rmdir(path)) {
        Dialogs::error(QStringLiteral("Error al intentar eliminar directorio ") + path);
        return false;
    }
    return true;
}

} // namespace zav
