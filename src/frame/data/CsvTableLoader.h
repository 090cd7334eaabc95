#pragma once
// Loads rows from a CSV file into a stored table: the first line names the
// columns (table fields, in any order, a subset allowed), every further line
// is one row. Comma-separated, fields in double quotes may hold commas,
// quotes doubled and line breaks; UTF-8. Dates are written yyyy-MM-dd,
// logical values T/F (also S/N, 1/0, true/false). Rows go in through a bulk
// insert, in batches, so a large chart of accounts costs a few commits.
//
// Nothing is loaded from a file with an unknown column, a row with the
// wrong number of values, or a text wider than its Character field (it is
// never cut): the error names the file and line (and the field).
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zav::data {
class Store;
}

namespace zav {

class CsvTableLoader
{
public:
    // Splits CSV text into records of fields; a malformed file (an open
    // quote at its end) throws data::DataError.
    static QList<QStringList> parse(const QString& text);

    // The file's rows as the table's values, checked but not written: the
    // columns named in the header (as the table spells them) and one list
    // of values per row. Throws data::DataError with the file name and line
    // on bad input.
    struct Rows
    {
        QStringList fields;
        QList<QVariantList> rows;
    };
    static Rows read(const data::Store& store, const QString& tableName, const QString& csvPath);

    // Appends the file's rows to the table; returns the number of rows.
    // Throws data::DataError with the file name and line on bad input.
    static qint64 load(data::Store& store, const QString& tableName, const QString& csvPath);
};

} // namespace zav
