/*
 * Each chosen receipt goes through copyReceipt, which reads its journal lines, orders and order
 * lines from the source into memory, stamps them with the source's origin mark, and then checks,
 * deletes and inserts in one unit of work on the target. The mark links one run to the next: the
 * checks and deletions tell an earlier copy from other rows by comparing it, so the stamping has
 * to come before the writing. BuildReceiptSelection supplies the keys a caller can choose from,
 * and ReimportGoodsReceipts walks the chosen ones in order and turns a data error into the
 * outcome's message.
 */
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

// The field order here and in kOrderVoucher must stay source, prefix, number, because keyValues
// binds its values by position in that same order.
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

// Fetches the rows matching the condition, with the field list worked out from both connections.
// Each entry of values lines up by position with fields, which is what write later relies on.
Rows read(data::Connection& source, data::Connection& target, const QString& table, const QString& condition,
          const QVariantList& values)
{
    Rows rows;
    rows.fields = year_rows::CommonFields(source, target, table);
    year_rows::ForEachRow(source, table, rows.fields, condition, values,
                          [&](const QVariantList& row) { rows.values << row; });
    return rows;
}

// The rows carry the mark of where they came from, whatever mark the
// source's own rows held.
void markOrigin(Rows& rows, const QString& origin)
{
    // When the mark is not among the fields it is appended to them, and each row is padded up to
    // its position. With three fields and no mark, the mark becomes index 3 and a three-value row
    // grows to four; when the mark is already there, its value is simply overwritten.
    int at = int(rows.fields.indexOf(year_rows::kImportedFrom));
    if (at < 0) {
        rows.fields << year_rows::kImportedFrom;
        at = int(rows.fields.size()) - 1;
    }
    for (QVariantList& row : rows.values) {
        while (row.size() <= at)
            row << QVariant();
        row[at] = origin;
    }
}

// With no rows it returns before a bulk insert is even set up, so a receipt without purchase
// orders passes through here without touching the order tables.
void write(data::Store& target, const QString& table, const Rows& rows)
{
    if (rows.values.isEmpty())
        return;
    data::BulkInsert insert(target, table, rows.fields);
    for (const QVariantList& row : rows.values)
        insert.add(row);
    insert.finish();
}

// Used only in the refusal messages: source "10", prefix "A" and number "123" give "10-A-123", and
// an empty prefix leaves two hyphens together.
QString receiptName(const ReceiptKey& key)
{
    return key.source + u'-' + key.prefix + u'-' + key.number;
}

// The values of the first column of the rows a statement selects.
QStringList firstColumn(data::Store& store, const QString& sql, const QVariantList& values, const QString& table)
{
    // Values are trimmed before the duplicates go, so two that differ only in surrounding blanks
    // become one. A null value still enters as an empty string, which lets callers use an empty
    // list to mean that no row matched.
    QStringList out;
    store.executeRows(sql, values, [&](const QSqlQuery& q) { out << q.value(0).toString().trimmed(); }, table);
    out.removeDuplicates();
    return out;
}

// Works in three stages: read and stamp the source rows, build the target's SQL fragments, then
// run the unit that checks, deletes and writes. The source and target pointers default to null and
// are dereferenced at once, so the caller must have set both, and sourceYear must be a real year
// for the date bounds to be valid.
void copyReceipt(const Run& run, const ReceiptKey& key)
{
    data::Connection& source = *run.source;
    data::Connection& target = *run.target;
    data::Store& store = *target.store();
    const QString origin = year_rows::ImportOrigin(source.path());

    // What the source holds of the receipt, read before the unit so the
    // target's transaction stays short.
    Rows lines = read(source, target, kLines,
                      year_rows::EqualsAll(source, kLines, kLineKey) + QStringLiteral(" AND ") +
                          source.store()->schema(kLines)->column(QStringLiteral("ORITMVK")) + QStringLiteral(" = ?"),
                      keyValues(key) << kGoodsReceiptOrigin);
    // Orders are found by the voucher key in their header, not by anything in the journal lines.
    // None may match, and then only the journal lines are copied.
    Rows orders = read(source, target, kOrders, year_rows::EqualsAll(source, kOrders, kOrderVoucher),
                       keyValues(key));
    // The lines of those orders, and the numbers of the orders copied.
    Rows orderLines;
    orderLines.fields = year_rows::CommonFields(source, target, kOrderLines);
    QStringList numbers;
    const int numberAt = orders.fields.indexOf(QStringLiteral("NUMEOCP"));
    for (const QVariantList& order : orders.values) {
        const QString number = order.value(numberAt).toString().trimmed();
        // Several header rows can carry the same order number. Reading the order's lines again for
        // each would put every line into the copy twice.
        if (numbers.contains(number))
            continue;
        numbers << number;
        year_rows::ForEachRow(source, kOrderLines, orderLines.fields,
                              year_rows::EqualsAll(source, kOrderLines, {QStringLiteral("NUMEOCP")}), {number},
                              [&](const QVariantList& row) { orderLines.values << row; });
    }
    markOrigin(lines, origin);
    markOrigin(orders, origin);
    markOrigin(orderLines, origin);

    // These schemas come from the target store, since every statement built from here on runs
    // there; the source's own column names were used only for the reads above.
    const auto lineSchema = store.schema(kLines);
    const auto orderSchema = store.schema(kOrders);
    const auto orderLineSchema = store.schema(kOrderLines);
    // " AND <mark>", the comparison with the origin following.
    const auto markOf = [](const data::TableSchema& schema) {
        return QStringLiteral(" AND ") + schema.column(year_rows::kImportedFrom);
    };
    const QString lineMark = markOf(*lineSchema);
    const QString orderMark = markOf(*orderSchema);
    const QString orderLineMark = markOf(*orderLineSchema);
    // The receipt's lines of the source year: an earlier copy of it when they
    // carry this source's mark, the year's own (or another source's) else.
    const QString receiptLines =
        lineSchema->view + QStringLiteral(" WHERE ") + year_rows::EqualsAll(target, kLines, kLineKey) +
        QStringLiteral(" AND ") + lineSchema->column(QStringLiteral("ORITMVK")) + QStringLiteral(" = ? AND ") +
        lineSchema->column(QStringLiteral("FECHMVK")) + QStringLiteral(" >= ? AND ") +
        lineSchema->column(QStringLiteral("FECHMVK")) + QStringLiteral(" <= ?");
    // The values follow the placeholders of receiptLines: the three key parts, the origin code and
    // the two dates. For source year 2023 the range is 2023-01-01 to 2023-12-31, so a line with
    // the same key dated in 2024 is neither checked nor deleted. The statements that add a mark
    // comparison append its value last, to a copy of this list.
    const QVariantList receiptValues = keyValues(key) << kGoodsReceiptOrigin << QDate(run.sourceYear, 1, 1)
                                                      << QDate(run.sourceYear, 12, 31);
    const QString ordersOfReceipt =
        orderSchema->view + QStringLiteral(" WHERE ") + year_rows::EqualsAll(target, kOrders, kOrderVoucher);
    // Orders and order lines are also looked up by number alone, because a number being copied may
    // already be in use in the target under a different voucher.
    const QString orderNumbered = orderSchema->view + QStringLiteral(" WHERE ") +
                                  year_rows::EqualsAll(target, kOrders, {QStringLiteral("NUMEOCP")});
    const QString linesNumbered = orderLineSchema->view + QStringLiteral(" WHERE ") +
                                  year_rows::EqualsAll(target, kOrderLines, {QStringLiteral("NUMEOCP")});
    // This prefix is joined to the orders' view and to the order lines' view alike, so it relies
    // on both naming the order number column the same way.
    const QString select = QStringLiteral("SELECT ") + orderSchema->column(QStringLiteral("NUMEOCP")) +
                           QStringLiteral(" FROM ");

    // Both refusals are thrown before the first DELETE, so a refused receipt leaves the target's
    // rows as they were.
    data::UnitOfWork::run(store, [&] {
        // Rows of the year's own under the receipt's key or its orders'
        // numbers are never replaced: the receipt is refused by name.
        if (!firstColumn(store, QStringLiteral("SELECT ") + lineSchema->column(QStringLiteral("CDGOCTA")) +
                             QStringLiteral(" FROM ") + receiptLines + lineMark + QStringLiteral(" <> ?"),
                         QVariantList(receiptValues) << origin, kLines)
                 .isEmpty())
            throw data::DataError(QStringLiteral("El comprobante %1 ya tiene líneas en este año que no vienen de una "
                                                 "copia anterior de %2: no se importa")
                                      .arg(receiptName(key), origin));
        QStringList ownOrders = firstColumn(store, select + ordersOfReceipt + orderMark + QStringLiteral(" <> ?"),
                                            keyValues(key) << origin, kOrders);
        for (const QString& number : std::as_const(numbers)) {
            ownOrders << firstColumn(store, select + orderNumbered + orderMark + QStringLiteral(" <> ?"),
                                     {number, origin}, kOrders)
                      << firstColumn(store, select + linesNumbered + orderLineMark + QStringLiteral(" <> ?"),
                                     {number, origin}, kOrderLines);
        }
        // One number can come back from up to three queries, by voucher, by header number and by
        // line number; without this the message would name the same order more than once.
        ownOrders.removeDuplicates();
        if (!ownOrders.isEmpty())
            throw data::DataError(QStringLiteral("El comprobante %1 no se importa: la orden de compra %2 ya es de este "
                                                 "año y no viene de una copia anterior de %3")
                                      .arg(receiptName(key), ownOrders.join(QStringLiteral(", ")), origin));

        // The earlier copy: its lines, its orders and their lines, and the
        // lines of the orders copied now.
        QStringList earlierNumbers = firstColumn(store, select + ordersOfReceipt + orderMark + QStringLiteral(" = ?"),
                                                 keyValues(key) << origin, kOrders);
        // Joins the orders of the earlier copy with those copied now: 100 and 101 before, 101 and
        // 102 now, give 100, 101 and 102. Order 100, no longer tied to the receipt in the source,
        // thus loses its lines too. The earlier numbers are read from the order headers, so that
        // query must run before the headers are deleted.
        for (const QString& number : std::as_const(numbers))
            if (!earlierNumbers.contains(number))
                earlierNumbers << number;
        store.executeUpdate(QStringLiteral("DELETE FROM ") + receiptLines + lineMark + QStringLiteral(" = ?"),
                            QVariantList(receiptValues) << origin, kLines);
        store.executeUpdate(QStringLiteral("DELETE FROM ") + ordersOfReceipt + orderMark + QStringLiteral(" = ?"),
                            keyValues(key) << origin, kOrders);
        for (const QString& number : std::as_const(earlierNumbers))
            store.executeUpdate(QStringLiteral("DELETE FROM ") + linesNumbered + orderLineMark + QStringLiteral(" = ?"),
                                {number, origin}, kOrderLines);
        if (run.afterDeletions)
            run.afterDeletions(key);
        // The new rows carry the same mark the deletions select by, so writing them any earlier
        // would let those deletions remove them again.
        write(store, kLines, lines);
        write(store, kOrders, orders);
        write(store, kOrderLines, orderLines);
    });
}

} // namespace

// DISTINCT turns a receipt of five lines into one key. The parts are trimmed here, and copyReceipt
// later binds them in that form.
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

// Receipts already committed stay in place when a later one fails: if the third of five throws,
// copied is 2, done stays false and the last two are not tried. An empty list ends with done set
// and copied at 0. Only DataError is caught; any other exception reaches the caller.
Outcome ReimportGoodsReceipts(const Run& run)
{
    Outcome outcome;
    const int total = int(run.receipts.size());
    try {
        for (const ReceiptKey& key : run.receipts) {
            copyReceipt(run, key);
            // Counted only once copyReceipt has returned, so the progress call and the outcome
            // never include a receipt that failed part way.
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
