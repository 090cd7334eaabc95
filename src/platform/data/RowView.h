#pragma once
// One row of a large read (Store::readRows), its columns read where the
// engine holds them: a text as the engine's own UTF-8 bytes, a number as a
// number, with no value object made per column. A report that reads a
// hundred thousand rows spends its time here, so each column costs only what
// the caller takes of it. Everything a row hands out is valid until the next
// row.
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QVariant>

namespace zav::data {

class RowView
{
public:
    virtual ~RowView();

    virtual bool isNull(int column) const = 0;
    // The column's text as stored (UTF-8); empty for a null.
    virtual QByteArrayView utf8(int column) const = 0;
    // The same without the blanks around it, as a text field is compared.
    QByteArrayView trimmedUtf8(int column) const;
    QString text(int column) const { return QString::fromUtf8(utf8(column)); }
    QString trimmedText(int column) const { return QString::fromUtf8(trimmedUtf8(column)); }
    virtual double number(int column) const = 0;
    virtual qint64 integer(int column) const = 0;
    // A date column: stored as ISO text on SQLite, as a date on a server.
    virtual QDate date(int column) const;
    // The column as the engine's Qt driver reads it (a text, a number of
    // the type stored, a date on a server; a null as a null text), for a
    // caller that converts it as it converts what a QSqlQuery reads.
    virtual QVariant value(int column) const = 0;
    // How the engine holds the column, for a caller that takes a number
    // stored as a number, or a text stored as text, without the value object
    // value() makes. A row that cannot tell without making that value
    // answers Unknown, and its caller converts value() instead.
    enum class Stored
    {
        Unknown,
        Null,
        Integer,
        Float,
        Text,
        Blob,
    };
    virtual Stored stored(int column) const;
};

} // namespace zav::data
