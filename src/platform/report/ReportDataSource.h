#pragma once
// The rows a report reads, one at a time, forward only. The program's
// datasets reach the engine through an adapter of this interface; the engine
// never sees a table, a query or SQL.

#include <QStringList>
#include <QVariant>

namespace zav::report {

class ReportDataSource
{
public:
    virtual ~ReportDataSource();

    // Positions on the first row (re-reading the rows: a linked detail source
    // answers with the rows of its master's current row).
    virtual void first() = 0;
    virtual void next() = 0;
    // True when there is no current row: past the last one, or no rows at all.
    virtual bool eof() const = 0;
    // The current row's value of a field (names are case-insensitive); an
    // invalid QVariant for an unknown field.
    virtual QVariant value(const QString& field) const = 0;
    // The fields value() answers for. Group footers and the summary print
    // after the source has moved past their row, so the engine keeps a copy of
    // these fields of the row before it moves on.
    virtual QStringList fieldNames() const = 0;
    // The current row's values in the order of fieldNames(), for a source
    // that keeps each row as one list: handed over shared, not copied field
    // by field, so a copy of the row costs nothing however many fields it
    // has. The list may be shorter than the names (the rest are null).
    // Default: false, and the engine copies the fields one by one.
    virtual bool rowValues(QVariantList* values) const;
};

} // namespace zav::report
