#pragma once
// What the goods receipt's rules share to read and write the rows of their
// tables: a table opened on the connection, a field's text and number read
// empty as "" and 0, a voucher row written from a stock line with today's
// stamp, and a voucher row stamped with its user and deleted.
#include "frame/posting/PostingContext.h"
#include "inventory/rules/StockDocument.h"
#include "platform/data/Connection.h"
#include "platform/data/Field.h"
#include "platform/data/Table.h"

#include <QDate>
#include <memory>

namespace zav::receipt_rows {

inline std::unique_ptr<data::Table> OpenTable(data::Connection& connection, const QString& name,
                                              const QString& index = {})
{
    auto t = std::make_unique<data::Table>(&connection);
    t->setTableName(name);
    if (!index.isEmpty())
        t->setIndexName(index);
    t->open();
    return t;
}

inline QString FieldText(const data::Dataset& d, const char* name)
{
    const data::Field* f = d.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString() : QString();
}

inline double FieldNumber(const data::Dataset& d, const char* name)
{
    const data::Field* f = d.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asFloat() : 0.0;
}

// Appends row to lines (TBLKONTR) with today as its correction date.
inline void AppendVoucherRow(data::Table& lines, const StockLine& row)
{
    lines.append();
    try {
        WriteStockLine(lines, row);
        lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
        lines.post();
    } catch (...) {
        lines.cancel();
        throw;
    }
}

// The current voucher row stamped with who deleted it, and deleted.
inline void StampAndDelete(data::Table& lines, const PostingContext& context)
{
    lines.edit();
    lines.fieldByName(QStringLiteral("USERMVK"))->setAsString(context.user);
    lines.fieldByName(QStringLiteral("FCORMVK"))->setAsDate(QDate::currentDate());
    lines.post();
    lines.deleteRecord();
}

} // namespace zav::receipt_rows
