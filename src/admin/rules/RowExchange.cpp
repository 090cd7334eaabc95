/*
 * Carries rows between the program's tables and dBASE files. ExportTable writes a table's unsent
 * rows to a file and marks them in TRANSMIT; ImportTable appends the file rows whose key the table
 * lacks and lists their record numbers in TBLADITV; DeleteImportedRows takes a file and that list
 * to remove such rows again. Import and removal share walkRows, which has openExchange check table
 * and file before any write, then passes the live file rows one by one to a callback inside a
 * transaction. ReadExchangeTables supplies the key and date fields the others work by.
 */
#include "admin/rules/RowExchange.h"

#include "admin/rules/DbaseFile.h"
#include "admin/rules/DbaseWriter.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Dialect.h"
#include "platform/data/Field.h"
#include "platform/data/Store.h"
#include "platform/data/Table.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <exception>
#include <functional>

namespace zav {

namespace {

const QString kTransmit = QStringLiteral("TRANSMIT");
// The company year's list of the rows the import appended.
const QString kAddedRows = QStringLiteral("TBLADITV");

// Gives the form in which a table's name is stored in TABLA. The import writes it and the removal
// searches by it, so both must go through here: " abc " and "ABC" are the same table.
QString addedTableName(const ExchangeTable& table)
{
    return table.table.trimmed().toUpper();
}

ExchangeOutcome exchangeRefused(const QString& text, MsgIcon icon = MsgIcon::Warning)
{
    ExchangeOutcome out;
    out.message = {icon, text};
    return out;
}

ExchangeOutcome exchangeFailed(const std::exception& e)
{
    return exchangeRefused(QString::fromUtf8(e.what()), MsgIcon::Error);
}

// How a field of the program's tables is written in a dBASE file.
DbaseField dbaseField(const data::FieldDef& f)
{
    using data::FieldType;
    switch (f.type) {
    case FieldType::Character:
        return {f.name, 'C', qBound(1, f.length, 254), 0};
    case FieldType::Numeric:
        // The decimals give way to leave room for the point and one digit before it: length 12
        // with 2 decimals stays at 2, length 3 with 4 decimals gets min(4, 3 - 2) = 1, and length
        // 1 gets none.
        return {f.name, 'N', qBound(1, f.length, 20), qMin(f.decimals, qMax(0, qBound(1, f.length, 20) - 2))};
    case FieldType::Integer:
        // Eleven places hold a sign and the ten digits of a 32-bit integer; the six of a short
        // hold -32768.
        return {f.name, 'N', 11, 0};
    case FieldType::Short:
        return {f.name, 'N', 6, 0};
    case FieldType::Double:
        return {f.name, 'F', 20, 6};
    case FieldType::Date:
        return {f.name, 'D', 8, 0};
    case FieldType::Logical:
        return {f.name, 'L', 1, 0};
    case FieldType::Memo:
        // In a dBASE table a memo column holds a ten-place block number; the text itself lies in
        // the companion memo file.
        return {f.name, 'M', 10, 0};
    case FieldType::Timestamp:
        break;
    }
    // Types a dBASE table has no column for are carried as empty text.
    return {f.name, 'C', 19, 0};
}

// A condition on the key fields with one value each; an empty date is
// matched as NULL, the way the engine stores it.
QString keyCondition(const data::Store& store, const data::TableSchema& schema, const QStringList& keys,
                     const QVariantList& values, QVariantList* bind)
{
    // The terms and the bound values grow together, except that an empty date adds a term without
    // a value. Keys NUMERO and FECHA with 15 and no date give "NUMERO = ? AND FECHA IS NULL" and a
    // single bound value.
    QStringList terms;
    for (int i = 0; i < keys.size(); ++i) {
        // Used without a null test because openExchange has already refused a table that lacks one
        // of its key fields.
        const data::FieldDef* f = schema.def.field(keys[i]);
        const QVariant v = values.value(i);
        const QString column = schema.column(keys[i]);
        if (f->type == data::FieldType::Date && !v.toDate().isValid()) {
            terms << column + QStringLiteral(" IS NULL");
            continue;
        }
        terms << column + QStringLiteral(" = ?");
        QVariant typed = v;
        switch (f->type) {
        case data::FieldType::Character:
        case data::FieldType::Memo:
            // Blanks at either end of the file's text take no part in the comparison.
            typed = v.toString().trimmed();
            break;
        case data::FieldType::Date:
            typed = v.toDate();
            break;
        case data::FieldType::Logical:
            typed = v.toBool();
            break;
        default:
            // The remaining types are compared as numbers, and a null value converts to 0, so an
            // empty numeric key looks for rows holding 0.
            typed = v.toDouble();
            break;
        }
        *bind << store.dialect().toBindValue(typed);
    }
    return terms.join(QStringLiteral(" AND "));
}

// What openExchange learned about one file and its table. keyAt runs parallel to the table's
// keyFields, and copied to fileAt. The positions count the file's columns, so they index straight
// into a row as read: with columns NUMERO, FECHA, VALOR and the key FECHA, keyAt is {1}.
struct OpenExchange
{
    std::unique_ptr<DbaseFile> file;
    std::shared_ptr<const data::TableSchema> schema;
    QList<int> keyAt;   // file position of each key field
    QList<int> fileAt;  // file position of each field copied
    QStringList copied; // its name in the table
};

// The checks shared by the import and the removal: a key to look rows up
// by, the table, the file, and every file field known to the table, so a run
// is refused before it writes anything.
ExchangeOutcome openExchange(data::Connection& work, const ExchangeTable& table, const QString& path,
                             OpenExchange* x)
{
    // Without a key field keyCondition would return an empty text, and the queries built on it
    // would end at their WHERE.
    if (table.keyFields.isEmpty())
        return exchangeRefused(QStringLiteral("La tabla %1 no tiene campos clave definidos (FIELDSKEY): no se puede "
                                      "importar ni eliminar sin ellos")
                           .arg(table.table));
    x->schema = work.store()->findSchema(table.table);
    if (!x->schema)
        return exchangeRefused(QStringLiteral("La tabla %1 no existe en la empresa y año elegidos").arg(table.table));
    for (const QString& k : table.keyFields)
        if (!x->schema->def.field(k))
            return exchangeRefused(QStringLiteral("El campo clave %1 no existe en la tabla %2").arg(k, table.table));
    QString why;
    x->file = DbaseFile::open(path, &why);
    if (!x->file)
        return exchangeRefused(why, MsgIcon::Error);
    for (const QString& k : table.keyFields) {
        const int at = x->file->fieldIndex(k);
        if (at < 0)
            return exchangeRefused(QStringLiteral("El archivo %1 no trae el campo clave %2")
                               .arg(QFileInfo(path).fileName(), k),
                           MsgIcon::Error);
        x->keyAt << at;
    }
    for (int i = 0; i < x->file->fields().size(); ++i) {
        const QString name = x->file->fields()[i].name;
        const data::FieldDef* f = x->schema->def.field(name);
        if (!f)
            return exchangeRefused(QStringLiteral("El campo %1 del archivo %2 no existe en la tabla %3")
                               .arg(name, QFileInfo(path).fileName(), table.table),
                           MsgIcon::Error);
        // The export writes these columns empty, so there is nothing to bring back; the column is
        // accepted but not copied.
        if (f->type == data::FieldType::Timestamp)
            continue;
        x->fileAt << i;
        x->copied << f->name;
    }
    // Done here means that the checks passed; walkRows clears it again until the rows have been
    // worked through.
    return {true, {}, 0, 0};
}

// Returns the values in the order of keyFields, which keyCondition relies on to pair each value
// with its field.
QVariantList keyValues(const OpenExchange& x, const QVariantList& row)
{
    QVariantList out;
    for (const int at : x.keyAt)
        out << row.value(at);
    return out;
}

} // namespace

QString ExchangeFilePath(const QString& folder, const QString& table)
{
    return QDir::cleanPath(QDir(folder).filePath(table.trimmed().toUpper() + QStringLiteral(".DBF")));
}

QList<ExchangeTable> ReadExchangeTables(data::Connection& global)
{
    QList<ExchangeTable> out;
    auto store = global.store();
    const QString recno = store->dialect().quoteIdentifier(data::Dialect::recnoColumn());
    store->executeRows(
        QStringLiteral("SELECT TABLA, TITULO, DESCRIPC, FIELDSKEY, CAMPOFECHA FROM ZAVADITV ORDER BY ") + recno, {},
        [&](const QSqlQuery& q) {
            ExchangeTable t;
            t.table = q.value(0).toString().trimmed();
            t.title = q.value(1).toString().trimmed();
            t.description = q.value(2).toString();
            // Blank pieces are dropped as well as empty ones: "numero; ;fecha;" gives NUMERO and
            // FECHA.
            for (const QString& k : q.value(3).toString().split(u';', Qt::SkipEmptyParts))
                if (!k.trimmed().isEmpty())
                    t.keyFields << k.trimmed().toUpper();
            t.dateField = q.value(4).toString().trimmed().toUpper();
            out << t;
        },
        QStringLiteral("ZAVADITV"));
    return out;
}

// The order of steps matters: the rows go to the writer, the marks are set in a transaction, the
// file is published under its name, and the marks are committed last. The select takes rows whose
// TRANSMIT is null or false, so a row exported once is left out of later runs.
ExchangeOutcome ExportTable(data::Connection& work, const ExchangeTable& table, const ExchangeExportRun& run)
{
    auto store = work.store();
    const auto schema = store->findSchema(table.table);
    if (!schema)
        return exchangeRefused(QStringLiteral("La tabla %1 no existe en la empresa y año elegidos").arg(table.table));
    if (!schema->def.field(kTransmit))
        return exchangeRefused(QStringLiteral("La tabla %1 no tiene el campo TRANSMIT").arg(table.table));
    const QString path = ExchangeFilePath(run.folder, table.table);
    // A file still holding rows is an export not yet carried over: its rows
    // are already marked, so replacing it would lose them for good.
    if (QFileInfo::exists(path)) {
        QString why;
        const auto previous = DbaseFile::open(path, &why);
        // A file that cannot be opened is refused like one with rows, since it cannot be shown to
        // be empty. The count includes rows flagged as deleted; a file with no records at all is
        // let through and replaced.
        if (!previous || previous->recordCount() > 0)
            return exchangeRefused(QStringLiteral("Ya existe el archivo %1 con datos sin transferir: llévelo a su destino "
                                          "o retírelo de la carpeta antes de exportar de nuevo")
                               .arg(QDir::toNativeSeparators(path)));
    }

    QList<DbaseField> fields;
    // One column for each field, in the schema's order, timestamps included: the values of a row
    // are built in the same order and matched by position.
    for (const data::FieldDef& f : schema->def.fields)
        fields << dbaseField(f);
    const data::Dialect& dialect = store->dialect();
    const QString recno = dialect.quoteIdentifier(data::Dialect::recnoColumn());
    // The record number is selected first, so field i of the schema is found in result column i +
    // 1.
    QString sql = QStringLiteral("SELECT ") + recno + u',' + schema->columns.join(u',') + QStringLiteral(" FROM ") +
                  schema->view + QStringLiteral(" WHERE (TRANSMIT IS NULL OR TRANSMIT = ?)");
    QVariantList bind{dialect.toBindValue(false)};
    // A table with no date field is exported without a date limit even when dates are asked for.
    // Both ends are included, and a row whose date is null meets neither comparison, so a run by
    // dates leaves it out.
    if (run.byDates && !table.dateField.isEmpty()) {
        if (!schema->def.field(table.dateField))
            return exchangeRefused(QStringLiteral("El campo de fecha %1 no existe en la tabla %2")
                               .arg(table.dateField, table.table));
        const QString date = schema->column(table.dateField);
        sql += QStringLiteral(" AND ") + date + QStringLiteral(" >= ? AND ") + date + QStringLiteral(" <= ?");
        bind << dialect.toBindValue(run.first) << dialect.toBindValue(run.last);
    }
    sql += QStringLiteral(" ORDER BY ") + recno;

    ExchangeOutcome out;
    try {
        QString why;
        auto writer = DbaseWriter::create(path, fields, &why);
        if (!writer)
            return exchangeRefused(why, MsgIcon::Error);
        // Record numbers of the rows that reached the file. The marks go by this list and not by
        // the select's condition run again, so a row that appears after the read is not marked as
        // sent while missing from the file.
        QList<qint64> written;
        QString writeError;
        store->executeRows(
            sql, bind,
            [&](const QSqlQuery& q) {
                // The query goes on after a failed append, so the remaining rows are passed over
                // here and the first error is the one reported.
                if (!writeError.isEmpty())
                    return;
                QVariantList values;
                for (int i = 0; i < schema->def.fields.size(); ++i) {
                    const data::FieldDef& f = schema->def.fields[i];
                    values << (f.type == data::FieldType::Timestamp ? QVariant()
                                                                     : dialect.fromStoredValue(q.value(i + 1), f.type));
                }
                if (!writer->append(values, &writeError))
                    return;
                written << q.value(0).toLongLong();
            },
            table.table);
        // Comes before the transaction is opened, so a file that could not be written in full
        // marks no row.
        if (!writeError.isEmpty())
            return exchangeRefused(writeError, MsgIcon::Error);
        // The marks and the file stand or fall together: the file takes its
        // name only once every mark is written, just before they commit.
        data::Transaction unit(*store);
        const QString mark = QStringLiteral("UPDATE ") + schema->view + QStringLiteral(" SET TRANSMIT = ? WHERE ") +
                             recno + QStringLiteral(" = ?");
        for (qsizetype i = 0; i < written.size(); ++i) {
            store->executeUpdate(mark, {dialect.toBindValue(true), written[i]}, table.table);
            if (run.progress)
                run.progress(i + 1, written.size());
        }
        // Called with the marks written but neither the file published nor the marks committed; an
        // exception thrown here skips both steps and reaches the outer catch.
        if (run.beforeMarksCommit)
            run.beforeMarksCommit();
        if (!writer->publish(&why))
            return exchangeRefused(why, MsgIcon::Error);
        try {
            unit.commit();
        } catch (...) {
            // The file already has its name but the marks did not hold. Left in place, it would
            // carry rows the table still counts as unsent, and the next export would refuse to run
            // because of it. The memo companion goes with it.
            QFile::remove(path);
            QFile::remove(dbaseMemoPath(path));
            throw;
        }
        out.rows = int(written.size());
    } catch (const std::exception& e) {
        return exchangeFailed(e);
    }
    out.done = true;
    return out;
}

namespace {

// The file's live rows walked in transactions of rowsPerTransaction rows:
// each(row number, values, where) is one row's work, where the key condition
// of its values with their bound values; its counts (rows, skipped) reach
// the outcome only once their transaction commits. A failure ends the walk
// with the rows of the committed transactions counted.
ExchangeOutcome walkRows(data::Connection& work, const ExchangeTable& table, const ExchangeImportRun& run,
                         const std::function<void(OpenExchange&, data::Store&)>& prepare,
                         const std::function<void(qint64, const QVariantList&, const QString&, const QVariantList&,
                                                  ExchangeOutcome&)>& each)
{
    OpenExchange x;
    ExchangeOutcome out = openExchange(work, table, run.file, &x);
    if (!out.done)
        return out;
    out.done = false;
    auto store = work.store();
    const qint64 total = x.file->recordCount();
    // At least one row per transaction: a step of zero would leave the loop below at the same
    // start for ever.
    const int perUnit = qMax(1, run.rowsPerTransaction);
    try {
        // Runs once the checks have passed and inside the try, so a failure while preparing also
        // comes back as an outcome and not as an exception.
        if (prepare)
            prepare(x, *store);
        // With 250 records and 100 per transaction the ranges are 0 to 99, 100 to 199 and 200 to
        // 249. A file without records opens no transaction and ends as done with zero counts.
        for (qint64 start = 0; start < total; start += perUnit) {
            ExchangeOutcome batch;
            data::Transaction unit(*store);
            for (qint64 r = start; r < qMin(total, start + perUnit); ++r) {
                QVariantList row;
                bool deleted = false;
                QString why;
                // Thrown rather than returned, so that the commit is passed over and the rows of
                // this range are not counted.
                if (!x.file->read(r, &row, &deleted, &why))
                    throw data::DataError(why);
                // A row flagged as deleted in the file is counted neither as done nor as skipped,
                // and it reports no progress.
                if (deleted)
                    continue;
                QVariantList bind;
                const QString where = keyCondition(*store, *x.schema, table.keyFields, keyValues(x, row), &bind);
                each(r, row, where, bind, batch);
                // Reported before the commit, so the progress can run ahead of the counts that a
                // failed run answers with.
                if (run.progress)
                    run.progress(r + 1, total);
            }
            unit.commit();
            out.rows += batch.rows;
            out.skipped += batch.skipped;
        }
    } catch (const std::exception& e) {
        ExchangeOutcome f = exchangeFailed(e);
        f.rows = out.rows;
        f.skipped = out.skipped;
        return f;
    }
    out.done = true;
    return out;
}

} // namespace

ExchangeOutcome ImportTable(data::Connection& work, const ExchangeTable& table, const ExchangeImportRun& run)
{
    data::Table target(&work);
    target.setTableName(table.table);
    // Set by the prepare callback to a local of walkRows, so it is valid for the row callback but
    // not once walkRows has returned.
    const OpenExchange* file = nullptr;
    data::Store* store = nullptr;
    QString exists;
    QString keep;
    ExchangeOutcome out = walkRows(
        work, table, run,
        [&](OpenExchange& x, data::Store& s) {
            file = &x;
            store = &s;
            exists = QStringLiteral("SELECT COUNT(*) FROM ") + x.schema->view + QStringLiteral(" WHERE ");
            keep = QStringLiteral("INSERT INTO ") + s.schema(kAddedRows)->view +
                   QStringLiteral(" (TABLA, REGISTRO) VALUES (?, ?)");
            target.open();
        },
        [&](qint64 r, const QVariantList& row, const QString& where, const QVariantList& bind, ExchangeOutcome& batch) {
            // The lookup runs in the transaction that holds the rows appended so far, so it also
            // catches a key repeated within the file: if two rows carry key 15 and the table has
            // none, the first is appended and the second skipped. An existing row is left as it
            // is, not updated.
            bool found = false;
            store->executeRows(exists + where, bind, [&](const QSqlQuery& q) { found = q.value(0).toLongLong() > 0; },
                               table.table);
            if (found) {
                ++batch.skipped;
                return;
            }
            if (run.beforeRowWritten)
                run.beforeRowWritten(r);
            target.append();
            for (int i = 0; i < file->fileAt.size(); ++i) {
                const QVariant v = row.value(file->fileAt[i]);
                // A null from the file is not assigned, so the field keeps whatever append() gave
                // it.
                if (!v.isNull())
                    target.fieldByName(file->copied[i])->setValue(v);
            }
            // Must come before the list entry, which needs the record number of the row just
            // written.
            target.post();
            // The row joins the list of what the import added, in the same
            // transaction: the removal deletes nothing else.
            store->executeUpdate(keep, {addedTableName(table), target.recNo()}, kAddedRows);
            ++batch.rows;
        });
    // An exception between append() and post() leaves the new row half entered. walkRows has by
    // then turned it into an outcome, so the pending row is dropped here before the table goes out
    // of scope.
    if (target.isEditing())
        target.cancel();
    return out;
}

// A row is deleted when its key is in the file and its record number is in the list of imported
// rows. The counts follow table rows, not file rows: a key shared by three rows of which one was
// imported gives 1 removed and 2 skipped, and a key the table lacks adds to neither.
ExchangeOutcome DeleteImportedRows(data::Connection& work, const ExchangeTable& table, const ExchangeImportRun& run)
{
    data::Store* store = nullptr;
    QString rowsOfKey;
    QString remove;
    QString added;
    QString forget;
    return walkRows(
        work, table, run,
        [&](OpenExchange& x, data::Store& s) {
            store = &s;
            const QString recno = s.dialect().quoteIdentifier(data::Dialect::recnoColumn());
            const QString list = s.schema(kAddedRows)->view;
            rowsOfKey = QStringLiteral("SELECT ") + recno + QStringLiteral(" FROM ") + x.schema->view +
                        QStringLiteral(" WHERE ");
            remove = QStringLiteral("DELETE FROM ") + x.schema->view + QStringLiteral(" WHERE ") + recno +
                     QStringLiteral(" = ?");
            added = QStringLiteral("SELECT COUNT(*) FROM ") + list + QStringLiteral(" WHERE TABLA = ? AND REGISTRO = ?");
            forget = QStringLiteral("DELETE FROM ") + list + QStringLiteral(" WHERE TABLA = ? AND REGISTRO = ?");
        },
        [&](qint64 r, const QVariantList&, const QString& where, const QVariantList& bind, ExchangeOutcome& batch) {
            // Called for each live file row before the lookup, even if nothing turns out to match;
            // the import calls it only for rows it is about to append.
            if (run.beforeRowWritten)
                run.beforeRowWritten(r);
            // The record numbers are gathered first, so the deletes run after the select has been
            // read through and not in the middle of it.
            QList<qint64> rows;
            store->executeRows(rowsOfKey + where, bind, [&](const QSqlQuery& q) { rows << q.value(0).toLongLong(); },
                               table.table);
            for (const qint64 row : std::as_const(rows)) {
                const QVariantList entry{addedTableName(table), row};
                bool imported = false;
                store->executeRows(added, entry, [&](const QSqlQuery& q) { imported = q.value(0).toLongLong() > 0; },
                                   kAddedRows);
                // A row of the year's own under the same key stays.
                if (!imported) {
                    ++batch.skipped;
                    continue;
                }
                batch.rows += store->executeUpdate(remove, {row}, table.table);
                // The entry leaves the list in the same transaction as its row, so the list does
                // not go on naming a record that is gone.
                store->executeUpdate(forget, entry, kAddedRows);
            }
        });
}

} // namespace zav
