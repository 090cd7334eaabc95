/*
 * Brings data from one company-year or folder into another and reports the result as an
 * ImportOutcome. RunImportItem is the dispatcher: it picks a copy by the option's action, adds the
 * closing messages and applies the year-change adjustments, which run after the copy because they
 * rework the rows it has just written. The keyed copy, the whole-table copy and the standard chart
 * load compare the two layouts first, then write inside units of work, so a failure undoes the
 * group or table in hand. Their write errors become messages in the outcome, while
 * ShiftYearStatistics and CopyDecemberPrices let a DataError out for RunImportItem to catch.
 */
#include "admin/rules/DataImport.h"

#include "admin/rules/DataImport_p.h"
#include "admin/rules/OpenItemsCopy.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UnitOfWork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>

namespace zav {

namespace {

using import_rows::fieldNamesOf;
using import_rows::keyOf;
using import_rows::openTable;

// The target's fields the source table lacks (compared without regard to
// case, as the dictionary names them).
QStringList missingInSource(const data::TableSchema& source, const data::TableSchema& target)
{
    // Both sides are put in upper case, so a source field "cdgoinv" satisfies a target field
    // "CDGOINV". Fields that only the source has are not reported, since the copies read by the
    // target's names and pass over them.
    QSet<QString> have;
    for (const data::FieldDef& f : source.def.fields)
        have.insert(f.name.toUpper());
    // Keeps the target's own spelling and field order, which is how the names reach the user's
    // message.
    QStringList missing;
    for (const data::FieldDef& f : target.def.fields)
        if (!have.contains(f.name.toUpper()))
            missing << f.name;
    return missing;
}

// Words the message for one field or several: a single name follows "el campo", two or more follow
// "los campos" and are joined with commas. Callers use it only with a list that is not empty.
QString missingFieldsText(const QString& table, const QStringList& missing)
{
    return QStringLiteral("La tabla ") + table + QStringLiteral(" de origen no tiene ") +
           (missing.size() == 1 ? QStringLiteral("el campo ") : QStringLiteral("los campos ")) +
           missing.join(QStringLiteral(", "));
}

// A source row held between its read and its write: the values of the
// target's fields, in the target's order.
struct HeldRow
{
    // Matched to fields by position alone, so this list must be filled in the order of
    // fieldNamesOf for the target table.
    QVariantList values;
    // Kept so that the key can join the set of present keys once the row's group has been written.
    QString key;
    // Decided when the row is read: true when its key was already in the target or in a row
    // waiting in the same group. The write then edits that row instead of appending one.
    bool replaces = false;
};

// Pairs values with fields by position and stops at the shorter of the two lists. The table must
// already be in edit or append state, and posting is left to the caller.
void writeValues(data::Table& target, const QVariantList& values)
{
    const QList<data::Field*> fields = target.fields();
    for (int i = 0; i < fields.size() && i < values.size(); ++i)
        fields.at(i)->setValue(values.at(i));
}

} // namespace

// Copies the rows of one table, matching them by the key fields listed in keys, separated by
// semicolons. Rows with a new key are appended; rows whose key exists replace the target's when
// overwrite is set and are skipped otherwise. Rows are gathered in groups of kImportBatchRows,
// each written as one unit, so a failure loses only the group in hand. Target rows whose keys the
// source lacks are left alone.
ImportOutcome CopyTableByKey(data::Connection& source, data::Connection& target, const QString& table,
                             const QString& keys, bool overwrite)
{
    ImportOutcome outcome;
    std::unique_ptr<data::Table> to;
    try {
        // The target is opened before the source, so when both are unusable the user hears about
        // the target. A missing table is thrown as a DataError to share the message of a failed
        // opening.
        to = openTable(target, table);
        if (!to)
            throw data::DataError(QStringLiteral("La tabla ") + table + QStringLiteral(" no existe"));
    } catch (const data::DataError& e) {
        outcome.fail(ImportMessageKind::Error, kImportTargetError + e.message());
        return outcome;
    }
    std::unique_ptr<data::Table> from;
    try {
        from = openTable(source, table);
    } catch (const data::DataError& e) {
        outcome.fail(ImportMessageKind::Plain, kImportError + QStringLiteral("\r") + e.message());
        return outcome;
    }
    // No table without an error means the source does not have it, which gets its own message
    // rather than the error text.
    if (!from) {
        outcome.fail(ImportMessageKind::Plain, kImportSourceMissing);
        return outcome;
    }
    const QStringList keyFields = keys.split(u';', Qt::SkipEmptyParts);
    // The layouts are compared before any row is written: a field the source
    // lacks would fail every insert, and the rows before it would stand as
    // a half copy.
    const QStringList missing = missingInSource(*source.store()->schema(table), *target.store()->schema(table));
    if (!missing.isEmpty()) {
        outcome.fail(ImportMessageKind::Error,
                     (overwrite ? kImportUpdateError : kImportInsertError) + missingFieldsText(table, missing));
        return outcome;
    }
    // The target's field order, shared by the reading loop, the key lookup and writeValues; all
    // three must use this same list.
    const QStringList fieldNames = fieldNamesOf(*target.store()->schema(table));

    // The keys the target holds, read once; each copied row adds its own, so
    // a key repeated in the source is added once.
    QSet<QString> present;
    for (to->first(); !to->eof(); to->next())
        present.insert(keyOf(*to, keyFields));
    const QString locateFields = keyFields.join(u';');

    QList<HeldRow> batch;
    // Writes the waiting group in one unit. Its keys join the present set and its rows the count
    // only after the unit has returned, so a group that fails leaves neither behind.
    auto flush = [&]() {
        if (batch.isEmpty())
            return;
        data::UnitOfWork::run(*target.store(), [&] {
            for (const HeldRow& row : batch) {
                if (row.replaces) {
                    QVariantList keyValues;
                    // The key is taken from the held values through its position in fieldNames.
                    // indexOf compares case exactly, so the names in keys must be spelled as the
                    // target's fields are.
                    for (const QString& k : keyFields)
                        keyValues << row.values.at(fieldNames.indexOf(k));
                    // A single key field is located by its plain value, several by a list of
                    // values in the order of locateFields.
                    if (!to->locate(locateFields, keyFields.size() == 1 ? keyValues.first() : QVariant(keyValues)))
                        continue;
                    to->edit();
                } else {
                    to->append();
                }
                try {
                    writeValues(*to, row.values);
                    to->post();
                } catch (...) {
                    // Takes the table out of its edit or append state before the exception goes
                    // on; the rethrow is what makes the unit roll back the whole group.
                    to->cancel();
                    throw;
                }
            }
        });
        for (const HeldRow& row : batch)
            present.insert(row.key);
        outcome.rows += batch.size();
        // Emptied only on success. After a failure the group is still here, and the error handler
        // looks at its first row to choose the message.
        batch.clear();
    };

    try {
        // Keys of the rows waiting in the current group, not yet in present. With overwrite, if
        // "B" is new and comes twice in a group, the first row is appended and the second finds
        // "B" here, so it edits the row just added.
        QSet<QString> held;
        for (from->first(); !from->eof(); from->next()) {
            const QString key = keyOf(*from, keyFields);
            const bool exists = present.contains(key) || held.contains(key);
            if (exists && !overwrite)
                continue;
            HeldRow row;
            row.key = key;
            row.replaces = exists;
            for (const QString& name : fieldNames)
                row.values << from->fieldByName(name)->value();
            // A key met twice: the second row replaces the first (written
            // after it in the same group) or, without overwrite, is skipped.
            held.insert(key);
            batch << row;
            if (batch.size() >= kImportBatchRows) {
                flush();
                // The flush has moved these keys into present, so they are still recognised in
                // later groups.
                held.clear();
            }
        }
        // Writes the last group, which is usually smaller than kImportBatchRows; with nothing
        // waiting it returns at once.
        flush();
    } catch (const data::DataError& e) {
        // The group being written was rolled back whole; the groups before it
        // stay, and the next run adds what is missing.
        const bool replacing = !batch.isEmpty() && batch.first().replaces;
        outcome.fail(ImportMessageKind::Error, (replacing ? kImportUpdateError : kImportInsertError) + e.message());
    }
    return outcome;
}

// Replaces the full contents of each listed table with the source's rows. A table that fails is
// reported as a warning and the loop goes on to the next, so one outcome can hold both copied rows
// and failures.
ImportOutcome CopyWholeTables(data::Connection& source, data::Connection& target, const QStringList& tables)
{
    ImportOutcome outcome;
    for (const QString& table : tables) {
        try {
            if (!source.store()->hasTable(table) || !target.store()->hasTable(table))
                throw data::DataError(QStringLiteral("La tabla ") + table + QStringLiteral(" no existe"));
            const auto targetSchema = target.store()->schema(table);
            const QStringList missing = missingInSource(*source.store()->schema(table), *targetSchema);
            if (!missing.isEmpty())
                throw data::DataError(missingFieldsText(table, missing));
            const QStringList names = fieldNamesOf(*targetSchema);
            qint64 copied = 0;
            // One unit per table: its rows are the source's or stay its own.
            data::UnitOfWork::run(*target.store(), [&] {
                // Reset inside the unit so that the count belongs to this pass of the body alone.
                // It is added to the outcome only once the unit has finished.
                copied = 0;
                target.store()->executeUpdate(QStringLiteral("DELETE FROM ") + targetSchema->view, {}, table);
                auto from = openTable(source, table);
                // Given the names in the target's order, so each list passed to add must hold its
                // values in that same order.
                data::BulkInsert bulk(*target.store(), table, names);
                for (from->first(); !from->eof(); from->next()) {
                    QVariantList values;
                    for (const QString& name : names)
                        values << from->fieldByName(name)->value();
                    bulk.add(values);
                }
                bulk.finish();
                copied = bulk.count();
            });
            outcome.rows += copied;
        } catch (const data::DataError& e) {
            outcome.fail(ImportMessageKind::Warning, kImportFileError + table);
            // The user's message names only the table; the cause goes to the log.
            qWarning("CopyWholeTables: %s: %s", qUtf8Printable(table), qUtf8Printable(e.message()));
        }
    }
    return outcome;
}

// Copies one settings file between folders, finding it without regard to case on both sides. With
// "Datos.INI" in the source and "datos.ini" in the target, the existing "datos.ini" is replaced
// and no second file appears on a file system that tells case apart.
ImportOutcome CopyIniFile(const QString& sourceFolder, const QString& targetFolder, const QString& fileName)
{
    ImportOutcome outcome;
    // Returns the full path of the first file whose name matches, or an empty string when the
    // folder has none.
    auto findIn = [&](const QString& folder) {
        const QStringList entries = QDir(folder).entryList(QDir::Files);
        for (const QString& entry : entries)
            if (entry.compare(fileName, Qt::CaseInsensitive) == 0)
                return QDir(folder).filePath(entry);
        return QString();
    };
    const QString from = findIn(sourceFolder);
    if (from.isEmpty()) {
        outcome.fail(ImportMessageKind::Warning,
                     kImportSourceMissing + QStringLiteral("\r") + QDir(sourceFolder).filePath(fileName));
        return outcome;
    }
    QString to = findIn(targetFolder);
    // With no file to replace, the new one takes the spelling found in the source, not the one
    // asked for.
    if (to.isEmpty())
        to = QDir(targetFolder).filePath(QFileInfo(from).fileName());
    QFile in(from);
    QSaveFile out(to);
    // Written beside the target and renamed over it, so the target is the
    // source's copy or stays as it was.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.readAll()) < 0 ||
        !out.commit()) {
        // Leaving without a commit makes QSaveFile discard what it wrote, so an existing target
        // file keeps its contents.
        outcome.fail(ImportMessageKind::Warning, kImportFileError + fileName);
        return outcome;
    }
    // For a file, the count of rows stands for the one file copied.
    outcome.rows = 1;
    return outcome;
}

namespace {

// Runs one UPDATE over every row of the table from assignments written as "FIELD = value". Field
// names go through the schema to get their column names, and the statement has no WHERE clause.
void runUpdate(data::Connection& target, const QString& table, const QStringList& assignments)
{
    const auto schema = target.store()->schema(table);
    QStringList set;
    for (const QString& a : assignments) {
        const QString field = a.section(u'=', 0, 0).trimmed();
        const QString value = a.section(u'=', 1).trimmed();
        // A right side that begins with a letter is taken as a field and translated; anything else
        // goes into the SQL as written. "VTA1MCL = VTA2MCL" names two columns, while "VTA3MCL = 0"
        // keeps its zero.
        const bool isField = !value.isEmpty() && value.at(0).isLetter();
        set << schema->column(field) + QStringLiteral(" = ") + (isField ? schema->column(value) : value);
    }
    data::UnitOfWork::run(*target.store(), [&] {
        target.store()->executeUpdate(
            QStringLiteral("UPDATE ") + schema->view + QStringLiteral(" SET ") + set.join(u','), {}, table);
    });
}

} // namespace

// Moves the three yearly slots of each statistic back by one and empties the last: slots holding
// 10, 20 and 30 become 20, 30 and 0. It must run once per copy, since a second run would move the
// figures again.
void ShiftYearStatistics(data::Connection& target, YearStatistics which)
{
    QStringList prefixes;
    QString suffix;
    QString table;
    switch (which) {
    case YearStatistics::None:
        return;
    case YearStatistics::Items:
        prefixes = {QStringLiteral("UVHIMIN"), QStringLiteral("VNHIMIN"), QStringLiteral("CSHIMIN")};
        table = QStringLiteral("TBLINVCB");
        break;
    case YearStatistics::Customers:
        // Customer and supplier fields carry the slot number in the middle, prefix + digit +
        // suffix, as in "NFA1MCL". The item fields end with the digit, so their suffix stays
        // empty.
        prefixes = {QStringLiteral("NFA"), QStringLiteral("VTA"), QStringLiteral("COS")};
        suffix = QStringLiteral("MCL");
        table = QStringLiteral("TBLCLICB");
        break;
    case YearStatistics::Suppliers:
        prefixes = {QStringLiteral("NFA"), QStringLiteral("CMP")};
        suffix = QStringLiteral("MPR");
        table = QStringLiteral("TBLPRVCB");
        break;
    }
    QStringList assignments;
    for (const QString& p : prefixes) {
        // Slots are assigned from the first to the third, so each one is read before it is
        // overwritten even where the database applies a SET list from left to right.
        assignments << p + u'1' + suffix + QStringLiteral(" = ") + p + u'2' + suffix;
        assignments << p + u'2' + suffix + QStringLiteral(" = ") + p + u'3' + suffix;
        assignments << p + u'3' + suffix + QStringLiteral(" = 0");
    }
    runUpdate(target, table, assignments);
}

// Gives the first eleven months the price and margin of the twelfth, in every row of the table.
// Month 12 is only read, so running it again changes nothing.
void CopyDecemberPrices(data::Connection& target, const QString& table)
{
    QStringList assignments;
    for (int m = 1; m <= 11; ++m) {
        // The month columns have two digits: 3 becomes "03", giving "VLRVTA03 = VLRVTA12".
        const QString mm = QString::number(m).rightJustified(2, u'0');
        assignments << QStringLiteral("VLRVTA") + mm + QStringLiteral(" = VLRVTA12");
        assignments << QStringLiteral("MARGEN") + mm + QStringLiteral(" = MARGEN12");
    }
    runUpdate(target, table, assignments);
}

// Updates the item statistics in place, without copying the items themselves. The source's slot 3
// goes to the target's slot 2 and its slot 2 to slot 1, while the target's slot 3 is left as it
// is. Source slots of 10, 20 and 30 thus leave 20 and 30 in the target's first two.
ImportOutcome CarryItemStatistics(data::Connection& source, data::Connection& target)
{
    ImportOutcome outcome;
    const QString table = QStringLiteral("TBLINVCB");
    try {
        auto from = openTable(source, table);
        if (!from) {
            outcome.fail(ImportMessageKind::Plain, kImportSourceMissing);
            return outcome;
        }
        const auto schema = target.store()->schema(table);
        const QStringList slots = {QStringLiteral("UVHIMIN"), QStringLiteral("VNHIMIN"), QStringLiteral("CSHIMIN")};
        QStringList set;
        for (const QString& s : slots)
            set << schema->column(s + u'2') + QStringLiteral(" = ?")
                << schema->column(s + u'1') + QStringLiteral(" = ?");
        // The statement has seven placeholders: two for each of the three statistics, then the
        // item code. The values of each row must be bound in exactly this order.
        const QString sql = QStringLiteral("UPDATE ") + schema->view + QStringLiteral(" SET ") + set.join(u',') +
                            QStringLiteral(" WHERE ") + schema->column(QStringLiteral("CDGOINV")) +
                            QStringLiteral(" = ?");
        QList<QVariantList> batch;
        // Runs the waiting updates as one unit. The count grows by the source rows sent, whether
        // or not the target holds an item with that code.
        auto flush = [&]() {
            data::UnitOfWork::run(*target.store(), [&] {
                for (const QVariantList& values : batch)
                    target.store()->executeUpdate(sql, values, table);
            });
            outcome.rows += batch.size();
            batch.clear();
        };
        for (from->first(); !from->eof(); from->next()) {
            QVariantList values;
            // Slot 3 comes before slot 2 because the SET list names the target's slot 2 first and
            // its slot 1 second.
            for (const QString& s : slots)
                values << from->fieldByName(s + u'3')->asFloat() << from->fieldByName(s + u'2')->asFloat();
            values << from->fieldByName(QStringLiteral("CDGOINV"))->asString();
            batch << values;
            if (batch.size() >= kImportBatchRows)
                flush();
        }
        flush();
    } catch (const data::DataError& e) {
        outcome.fail(ImportMessageKind::Plain, kImportError + QStringLiteral("\r") + e.message());
    }
    return outcome;
}

// Returns the number of rows, or -1 when the table does not exist, so a caller can tell a missing
// table from an empty one.
qint64 CountTableRows(data::Connection& connection, const QString& table)
{
    auto store = connection.store();
    if (!store->hasTable(table))
        return -1;
    qint64 count = 0;
    store->executeRows(
        QStringLiteral("SELECT COUNT(*) FROM ") + store->schema(table)->view, {},
        [&](const QSqlQuery& q) { count = q.value(0).toLongLong(); }, table);
    return count;
}

// Replaces the year's chart of accounts with the standard one. The delete and the insert share one
// unit, so a failure on the way leaves the year with the chart it had.
ImportOutcome LoadStandardChart(data::Connection& global, data::Connection& year)
{
    ImportOutcome outcome;
    const QString chart = QStringLiteral("TBLKONCB");
    // An empty standard chart is as good as none: it would leave the year
    // without a chart.
    if (CountTableRows(global, kStandardChartTable) <= 0) {
        outcome.fail(ImportMessageKind::Plain, kImportSourceMissing);
        return outcome;
    }
    try {
        const auto target = year.store()->schema(chart);
        const auto source = global.store()->schema(kStandardChartTable);
        // Checked before the delete, so a standard chart that lacks a field is refused with the
        // year's chart untouched.
        const QStringList missing = missingInSource(*source, *target);
        if (!missing.isEmpty())
            throw data::DataError(missingFieldsText(kStandardChartTable, missing));
        const QStringList names = fieldNamesOf(*target);
        data::UnitOfWork::run(*year.store(), [&] {
            year.store()->executeUpdate(QStringLiteral("DELETE FROM ") + target->view, {}, chart);
            auto from = openTable(global, kStandardChartTable);
            data::BulkInsert bulk(*year.store(), chart, names);
            for (from->first(); !from->eof(); from->next()) {
                QVariantList values;
                for (const QString& name : names)
                    values << from->fieldByName(name)->value();
                bulk.add(values);
            }
            bulk.finish();
            outcome.rows = bulk.count();
        });
    } catch (const data::DataError& e) {
        // Drops any row count set inside the unit, since those rows were rolled back with it.
        outcome = {};
        outcome.fail(ImportMessageKind::Plain, kImportError + QStringLiteral("\r") + e.message());
        return outcome;
    }
    outcome.say(ImportMessageKind::Plain, kImportFinished);
    return outcome;
}

// Carries out one import option and gathers the outcomes of its steps. The run's source and target
// must not be null, as both are dereferenced before anything else.
ImportOutcome RunImportItem(const ImportOption& option, const ImportRun& run)
{
    ImportOutcome outcome;
    data::Connection& source = *run.source;
    data::Connection& target = *run.target;
    // The question about item balances counts only when the data comes from another year;
    // otherwise the option is an ordinary keyed copy.
    const bool askedItem = option.asksItemBalances && run.fromOtherYear;
    // Adds the closing message to a part that succeeded, appends the part either way, and returns
    // whether it succeeded so that the caller can stop a chain of tables.
    auto finished = [&](ImportOutcome part) {
        if (part.ok)
            part.say(ImportMessageKind::Plain, kImportFinished);
        outcome.append(part);
        return part.ok;
    };
    // The cause is added to the message only when importing from another year; otherwise the user
    // gets the general text alone.
    auto copyError = [&](const data::DataError& e) {
        outcome.fail(ImportMessageKind::Plain,
                     run.fromOtherYear ? kImportError + QStringLiteral("\r") + e.message() : kImportError);
    };

    try {
        switch (option.action) {
        case ImportAction::WholeTables: {
            ImportOutcome part = CopyWholeTables(source, target, option.wholeTables);
            // The parameter tables close with their own word; the statement
            // tables, copied as a set, with none.
            if (part.ok && option.wholeTables.size() == 1)
                part.say(ImportMessageKind::Plain, kImportConcluded);
            outcome.append(part);
            break;
        }
        case ImportAction::IniFile:
            finished(CopyIniFile(run.sourceFolder, run.targetFolder, option.iniFile));
            break;
        case ImportAction::OpenDocuments:
            finished(CopyOpenDocuments(source, target, option.table, run.context));
            break;
        case ImportAction::PendingOrders:
            finished(
                CopyPendingOrders(source, target, option.table, run.overwriteOrders, run.fromOtherYear, run.context));
            break;
        case ImportAction::PendingRemissions:
            finished(CopyPendingRemissions(source, target));
            break;
        case ImportAction::KeyedCopy:
        case ImportAction::ChartOfAccounts:
            // Tested before the copies, so an answer of no balances leaves the target's item rows
            // in place and only updates their statistics.
            if (askedItem && !run.initialiseBalances) {
                // Only the items' statistics come from the year before.
                finished(CarryItemStatistics(source, target));
            } else if (option.decemberPrices) {
                ImportOutcome part = CopyTableByKey(source, target, option.table, option.keys, option.overwrite);
                // alsoTables and alsoKeys are parallel lists: the keys at position i belong to the
                // table at position i. The first failure stops the chain.
                for (int i = 0; part.ok && i < option.alsoTables.size(); ++i)
                    part.append(CopyTableByKey(source, target, option.alsoTables.at(i), option.alsoKeys.at(i),
                                               option.overwrite));
                // Prices are spread only when every table was copied, because CopyDecemberPrices
                // rewrites all rows of the tables it is given.
                if (part.ok && run.fromOtherYear) {
                    CopyDecemberPrices(target, option.table);
                    for (const QString& t : option.alsoTables)
                        CopyDecemberPrices(target, t);
                }
                // The tables of this branch count as one import, so they share a single closing
                // message.
                finished(part);
            } else {
                // Each table its own run with its own closing message.
                bool ok = finished(CopyTableByKey(source, target, option.table, option.keys, option.overwrite));
                // Only the main table's statistics are shifted, and only after its copy succeeded.
                // An error here goes to the handler below, so the remaining tables are not copied.
                if (ok && run.fromOtherYear && option.statistics != YearStatistics::None)
                    ShiftYearStatistics(target, option.statistics);
                for (int i = 0; ok && i < option.alsoTables.size(); ++i)
                    ok = finished(CopyTableByKey(source, target, option.alsoTables.at(i), option.alsoKeys.at(i),
                                                 option.overwrite));
            }
            break;
        default:
            break;
        }
    } catch (const data::DataError& e) {
        copyError(e);
    }
    // Stands outside the try block, so the substitutes are copied even after the main step failed.
    if (askedItem) {
        // The items' substitutes of the year before come along whatever the
        // answer was.
        ImportOutcome substitutes = CopyWholeTables(source, target, {QString::fromLatin1(kItemStatisticsTable)});
        outcome.append(substitutes);
    }
    return outcome;
}

} // namespace zav
