#include "admin/rules/GoodsReceiptReimport.h"

#include "admin/rules/YearRows_p.h"
#include "frame/core/DocumentCodes.h"
#include "platform/data/BulkInsert.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/UnitOfWork.h"

#include <QDate>
#include <QSqlQuery>

namespace zav::GoodsReceiptReimport {

namespace {

const QString kLines = QStringLiteral("TBLKONTR");
const QString kOrders = QStringLiteral("TBLOCPCB");
const QString kOrderLines = QStringLiteral("TBLOCPIT");

const QStringList kLineKey{QStringLiteral("FNTEMVK"), QStringLiteral("PREFMVK"), QStringLiteral("CBTEMVK")};
const QStringList kOrderVoucher{QStringLiteral("FNTEDCT"), QStringLiteral("PREFDCT"), QStringLiteral("CBTEDCT")};

QVariantList keyValues(const ReceiptKey& key)
{
    return {key.source, key.prefix, key.number};
}

// A table's rows read from the source, ready to be written in the target.
struct Rows
{
    QStringList fields;
    QList<QVariantList> values;
};

Rows read(data::Connection& source, data::Connection& target, const QString& table, const QString& condition,
          const QVariantList& values)
{
    Rows rows;
    rows.fields = year_rows::CommonFields(source, target, table);
    year_rows::ForEachRow(source, table, rows.fields, condition, values,
                          [&](const QVariantList& row) { rows.values << row; });
    return rows;
}

void write(data::Store& target, const QString& table, const Rows& rows)
{
    if (rows.values.isEmpty())
        return;
    data::BulkInsert insert(target, table, rows.fields);
    for (const QVariantList& row : rows.values)
        insert.add(row);
    insert.finish();
}

void copyReceipt(const Run& run, const ReceiptKey& key)
{
    data::Connection& source = *run.source;
    data::Connection& target = *run.target;
    data::Store& store = *target.store();

    // What the source holds of the receipt, read before the unit so the
    // target's transaction stays short.
    const Rows lines = read(source, target, kLines,
                            year_rows::EqualsAll(source, kLines, kLineKey) + QStringLiteral(" AND ") +
                                source.store()->schema(kLines)->column(QStringLiteral("ORITMVK")) +
                                QStringLiteral(" = ?"),
                            keyValues(key) << kGoodsReceiptOrigin);
    const Rows orders = read(source, target, kOrders, year_rows::EqualsAll(source, kOrders, kOrderVoucher),
                             keyValues(key));
    // The lines of those orders, and the order numbers whose lines the copy
    // replaces: those the source's lines carry.
    Rows orderLines;
    orderLines.fields = year_rows::CommonFields(source, target, kOrderLines);
    QStringList lineOrders;
    const int numberAt = orders.fields.indexOf(QStringLiteral("NUMEOCP"));
    for (const QVariantList& order : orders.values) {
        const QString number = order.value(numberAt).toString();
        year_rows::ForEachRow(source, kOrderLines, orderLines.fields,
                              year_rows::EqualsAll(source, kOrderLines, {QStringLiteral("NUMEOCP")}), {number},
                              [&](const QVariantList& row) {
                                  orderLines.values << row;
                                  if (!lineOrders.contains(number))
                                      lineOrders << number;
                              });
    }

    const auto lineSchema = store.schema(kLines);
    const QString earlierCopy =
        QStringLiteral("DELETE FROM ") + lineSchema->view + QStringLiteral(" WHERE ") +
        year_rows::EqualsAll(target, kLines, kLineKey) + QStringLiteral(" AND ") +
        lineSchema->column(QStringLiteral("ORITMVK")) + QStringLiteral(" = ? AND ") +
        lineSchema->column(QStringLiteral("FECHMVK")) + QStringLiteral(" >= ? AND ") +
        lineSchema->column(QStringLiteral("FECHMVK")) + QStringLiteral(" <= ?");
    const QString earlierOrders = QStringLiteral("DELETE FROM ") + store.schema(kOrders)->view +
                                  QStringLiteral(" WHERE ") + year_rows::EqualsAll(target, kOrders, kOrderVoucher);
    const QString earlierOrderLines = QStringLiteral("DELETE FROM ") + store.schema(kOrderLines)->view +
                                      QStringLiteral(" WHERE ") +
                                      year_rows::EqualsAll(target, kOrderLines, {QStringLiteral("NUMEOCP")});

    data::UnitOfWork::run(store, [&] {
        store.executeUpdate(earlierCopy,
                            keyValues(key) << kGoodsReceiptOrigin << QDate(run.sourceYear, 1, 1)
                                           << QDate(run.sourceYear, 12, 31),
                            kLines);
        store.executeUpdate(earlierOrders, keyValues(key), kOrders);
        for (const QString& number : lineOrders)
            store.executeUpdate(earlierOrderLines, {number}, kOrderLines);
        if (run.afterDeletions)
            run.afterDeletions(key);
        write(store, kLines, lines);
        write(store, kOrders, orders);
        write(store, kOrderLines, orderLines);
    });
}

} // namespace

QList<ReceiptKey> BuildReceiptSelection(data::Connection& source)
{
    const auto store = source.store();
    const auto schema = store->schema(kLines);
    const QString f = schema->column(QStringLiteral("FNTEMVK"));
    const QString p = schema->column(QStringLiteral("PREFMVK"));
    const QString c = schema->column(QStringLiteral("CBTEMVK"));
    QList<ReceiptKey> keys;
    store->executeRows(QStringLiteral("SELECT DISTINCT ") + f + QStringLiteral(", ") + p + QStringLiteral(", ") + c +
                           QStringLiteral(" FROM ") + schema->view + QStringLiteral(" WHERE ") +
                           schema->column(QStringLiteral("ORITMVK")) + QStringLiteral(" = ? ORDER BY ") + f +
                           QStringLiteral(", ") + p + QStringLiteral(", ") + c,
                       {kGoodsReceiptOrigin},
                       [&](const QSqlQuery& row) {
                           keys << ReceiptKey{row.value(0).toString().trimmed(), row.value(1).toString().trimmed(),
                                              row.value(2).toString().trimmed()};
                       },
                       kLines);
    return keys;
}

Outcome ReimportGoodsReceipts(const Run& run)
{
    Outcome outcome;
    const int total = int(run.receipts.size());
    try {
        for (const ReceiptKey& key : run.receipts) {
            copyReceipt(run, key);
            ++outcome.copied;
            if (run.progress)
                run.progress(outcome.copied, total);
        }
    } catch (const data::DataError& e) {
        outcome.message = kImportError + e.message();
        return outcome;
    }
    outcome.done = true;
    return outcome;
}

} // namespace zav::GoodsReceiptReimport
