#pragma once
// Stored rows as one text to compare with an expected one: each column as
// the driver hands it back, so a figure reads the same on every engine (a
// real 5 is "5" on both, where SQLite's own text of it is "5.0"), columns
// joined by one separator and rows by another. The joining is done here, not
// in SQL: string concatenation and GROUP_CONCAT are not the same on every
// engine.
#include "platform/data/Dialect.h"
#include "platform/data/Store.h"

#include <QDate>
#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

namespace zav::test {

// One stored value as text: a date in ISO form, a mark as 1 or 0, a null
// as empty, a number in its shortest form without exponent.
inline QString StoredText(const QVariant& v)
{
    if (v.isNull())
        return {};
    switch (v.typeId()) {
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::Double:
    case QMetaType::Float:
        // Never in exponent form (QVariant writes 200000 as "2e+05").
        return QString::number(v.toDouble(), 'f', QLocale::FloatingPointShortest);
    default:
        return v.toString();
    }
}

// Every row sql returns, in its order, columns joined by columnSeparator and
// rows by rowSeparator; empty when it returns none.
inline QString RowsText(data::Store& store, const QString& sql, const QVariantList& values = {},
                        const QString& columnSeparator = QStringLiteral("|"),
                        const QString& rowSeparator = QStringLiteral(","))
{
    QSqlQuery q = store.execute(sql, values);
    QStringList rows;
    while (q.next()) {
        QStringList columns;
        for (int i = 0; i < q.record().count(); ++i)
            columns << StoredText(q.value(i));
        rows << columns.join(columnSeparator);
    }
    return rows.join(rowSeparator);
}

// The columns of the first row sql returns, each as StoredText gives it,
// joined by columnSeparator; empty when it returns none.
inline QString FirstRowText(data::Store& store, const QString& sql, const QVariantList& values = {},
                            const QString& columnSeparator = QStringLiteral("|"))
{
    QSqlQuery q = store.execute(sql, values);
    QStringList columns;
    if (q.next())
        for (int i = 0; i < q.record().count(); ++i)
            columns << StoredText(q.value(i));
    return columns.join(columnSeparator);
}

// " ORDER BY" the record number: rows in the order they were written, the
// order SQLite happens to hand back unsorted rows in and the server does
// not keep (an updated row moves).
inline QString InWrittenOrder(const data::Store& store)
{
    return QStringLiteral(" ORDER BY ") + store.dialect().quoteIdentifier(data::Dialect::recnoColumn());
}

} // namespace zav::test
