/*
 * Turns the text of a CSV file into typed rows and appends them to a stored table. The text is
 * first cut into records; the first record is matched against the table's schema, and the later
 * ones are converted and checked field by field against the definitions found there. Writing
 * starts only when the whole file has passed, so reading and checking also serve a caller that
 * wants the rows without storing them. Bad input surfaces as data::DataError, and nothing is kept
 * between calls.
 */
#include "frame/data/CsvTableLoader.h"

#include "platform/data/BulkInsert.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QVariant>

namespace zav {

namespace {

// The records of the text and, in lines, the line of the file each record
// starts on (a quoted field may run over several lines).
QList<QStringList> parseRecords(const QString& text, QList<int>* lines)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // True once the current field has a character or an opening quote. A quote opens a quoted
    // section only while this is false, so 5"x keeps its quote as plain text, and characters after
    // a closing quote are simply appended: "ab"c gives abc.
    bool fieldStarted = false;
    int line = 1;
    int recordLine = 1;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == QLatin1Char('"')) {
                // Inside quotes a doubled quote stands for one: "a""b" gives a"b. The second is
                // skipped, or it would be taken as the closing quote.
                if (i + 1 < n && text.at(i + 1) == QLatin1Char('"')) {
                    field.append(QLatin1Char('"'));
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                // Counting only the line feed makes a CR LF pair inside quotes one line, while
                // both characters stay in the value.
                if (c == QLatin1Char('\n'))
                    ++line;
                field.append(c);
            }
            continue;
        }
        if (c == QLatin1Char('"') && !fieldStarted) {
            quoted = true;
            fieldStarted = true;
        } else if (c == QLatin1Char(',')) {
            record.append(field);
            field.clear();
            fieldStarted = false;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // CR LF is one line end; a lone CR or a lone LF also ends the record.
            if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            record.append(field);
            field.clear();
            fieldStarted = false;
            // Blank lines carry no row.
            if (!(record.size() == 1 && record.first().isEmpty())) {
                records.append(record);
                if (lines)
                    lines->append(recordLine);
            }
            record.clear();
            // Skipped blank lines are counted too, so the numbers stay those of the file as an
            // editor shows it.
            recordLine = ++line;
        } else {
            field.append(c);
            fieldStarted = true;
        }
    }
    if (quoted)
        throw data::DataError(QStringLiteral("Comillas sin cerrar al final del archivo"));
    // Takes in a last line without a line break. For "a," the record already holds one field, so
    // the empty second one is added; after a final line break both tests fail and no extra record
    // appears.
    if (fieldStarted || !record.isEmpty()) {
        record.append(field);
        records.append(record);
        if (lines)
            lines->append(recordLine);
    }
    return records;
}

} // namespace

QList<QStringList> CsvTableLoader::parse(const QString& text)
{
    return parseRecords(text, nullptr);
}

namespace {

// Character values are stored without their trailing blanks, which
// therefore never make a value too wide.
QString trimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// An empty Date or Logical becomes a null of its type, not an error. Other types, numbers
// included, pass on as the text read, without a check here.
QVariant valueFor(const data::FieldDef& def, const QString& text, bool* ok)
{
    *ok = true;
    switch (def.type) {
    case data::FieldType::Date: {
        if (text.trimmed().isEmpty())
            return QVariant(QMetaType(QMetaType::QDate));
        const QDate date = QDate::fromString(text.trimmed(), Qt::ISODate);
        *ok = date.isValid();
        return date;
    }
    case data::FieldType::Logical: {
        const QString t = text.trimmed().toUpper();
        if (t.isEmpty())
            return QVariant(QMetaType(QMetaType::Bool));
        if (t == QLatin1String("T") || t == QLatin1String("TRUE") || t == QLatin1String("S") || t == QLatin1String("1"))
            return true;
        if (t == QLatin1String("F") || t == QLatin1String("FALSE") || t == QLatin1String("N") ||
            t == QLatin1String("0"))
            return false;
        *ok = false;
        return {};
    }
    default:
        return text;
    }
}

} // namespace

CsvTableLoader::Rows CsvTableLoader::read(const data::Store& store, const QString& tableName, const QString& csvPath)
{
    const QString fileName = QFileInfo(csvPath).fileName();
    QFile file(csvPath);
    if (!file.open(QIODevice::ReadOnly))
        throw data::DataError(QStringLiteral("No se puede leer el archivo %1").arg(fileName));
    QList<QStringList> records;
    QList<int> lines;
    try {
        records = parseRecords(QString::fromUtf8(file.readAll()), &lines);
    } catch (const data::DataError& e) {
        throw data::DataError(fileName + QStringLiteral(": ") + e.message());
    }
    Rows out;
    // An empty file, or one of blank lines only, gives no fields, which load takes as nothing to
    // do.
    if (records.isEmpty())
        return out;

    const auto schema = store.schema(tableName);
    QStringList& fields = out.fields;
    QList<data::FieldDef> defs;
    for (const QString& raw : records.first()) {
        const QString name = raw.trimmed().toUpper();
        const data::FieldDef* found = nullptr;
        for (const data::FieldDef& def : schema->def.fields)
            if (def.name.compare(name, Qt::CaseInsensitive) == 0)
                found = &def;
        if (!found)
            throw data::DataError(
                QStringLiteral("%1, línea 1: la tabla %2 no tiene el campo %3").arg(fileName, tableName, name));
        // fields and defs grow together, so index i means the same column in both and in each
        // record below.
        fields.append(found->name);
        defs.append(*found);
    }

    QList<QVariantList>& rows = out.rows;
    rows.reserve(records.size() - 1);
    for (qsizetype r = 1; r < records.size(); ++r) {
        const QStringList& record = records.at(r);
        // Checked before the loop below, which indexes defs by the record's positions.
        if (record.size() != fields.size())
            throw data::DataError(QStringLiteral("%1, fila %2: se esperaban %3 valores y hay %4")
                                      .arg(fileName)
                                      .arg(r + 1)
                                      .arg(fields.size())
                                      .arg(record.size()));
        QVariantList values;
        for (qsizetype i = 0; i < record.size(); ++i) {
            bool ok = true;
            values.append(valueFor(defs.at(i), record.at(i), &ok));
            if (!ok)
                throw data::DataError(QStringLiteral("%1, fila %2: valor no válido para %3: %4")
                                          .arg(fileName)
                                          .arg(r + 1)
                                          .arg(fields.at(i), record.at(i)));
            // A value cut to its column would be another value (a table
            // code cut short names another table, or none): refused.
            const data::FieldDef& def = defs.at(i);
            if (def.type == data::FieldType::Character) {
                // "AB  " fits a field of length 2, since only "AB" is measured; the value already
                // added to the row keeps its blanks.
                const qsizetype width = trimmedRight(record.at(i)).size();
                if (width > def.length)
                    throw data::DataError(
                        QStringLiteral("%1, línea %2: el valor \"%3\" de %4 tiene %5 caracteres y el campo admite %6")
                            .arg(fileName)
                            .arg(lines.value(r))
                            .arg(record.at(i), fields.at(i))
                            .arg(width)
                            .arg(def.length));
            }
        }
        rows.append(values);
    }
    return out;
}

qint64 CsvTableLoader::load(data::Store& store, const QString& tableName, const QString& csvPath)
{
    // Every row is checked before the first one is written, so a bad file
    // leaves the table as it was.
    const Rows rows = read(store, tableName, csvPath);
    if (rows.fields.isEmpty())
        return 0;
    // The values of each row are added in the order of rows.fields, the header's order, not the
    // table's.
    data::BulkInsert bulk(store, tableName, rows.fields);
    for (const QVariantList& row : rows.rows)
        bulk.add(row);
    bulk.finish();
    return bulk.count();
}

} // namespace zav
