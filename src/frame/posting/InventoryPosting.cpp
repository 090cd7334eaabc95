/*
 * Posts stock movements into monthly columns and derives average costs and list prices from stored
 * figures. The posting and average-cost routines go through changeKeyedRow, which finds and locks
 * the row, while list prices are changed on an existing row located here. Quantities and values
 * must be posted before the average is rewritten, and costs must be stored before the prices that
 * read them are recomputed. Work starts at a given month and runs to December, because a change in
 * one month alters the ones after it.
 */
#include "frame/posting/InventoryPosting.h"

#include "frame/core/DocumentCodes.h"
#include "frame/core/ZavUtils.h"
#include "frame/posting/HistoryPosting_p.h"
#include "frame/posting/OpenDocumentColumns.h"
#include "frame/posting/PostingContext.h"
#include "frame/posting/RoundFloatFields.h"
#include "platform/data/Connection.h"
#include "platform/data/DataError.h"
#include "platform/data/Field.h"
#include "platform/data/Query.h"
#include "platform/data/Store.h"
#include "platform/data/TableSchema.h"
#include "platform/data/Transaction.h"

#include <QSqlQuery>
#include <algorithm>

namespace zav {

using data::Field;

namespace {

const QString& mm(int month)
{
    return MonthDigits(month);
}

} // namespace

void PostInventoryHistory(data::Table& table, const QString& keyFields, const QVariant& keyValues, int keyCount,
                          const StockOperations& operations, bool insertIfMissing, const PostingContext& context,
                          const RowCheck& check)
{
    // The context's month is the starting month; a caller that posts into a different one uses the
    // other routine directly.
    PostInventoryHistoryForMonth(table, keyFields, keyValues, keyCount, operations, insertIfMissing, context.month,
                                 context, check);
}

void PostInventoryHistoryForMonth(data::Table& table, const QString& keyFields, const QVariant& keyValues, int keyCount,
                                  const StockOperations& operations, bool insertIfMissing, const QString& month,
                                  const PostingContext& context, const RowCheck& check)
{
    const QString name = table.tableName();
    const QString monthText = posting::monthText(month);
    const qsizetype entries = operations.fieldNames.size();
    if (monthText.isEmpty())
        posting::fail(QStringLiteral("Mes no válido para el histórico de ") + name + QStringLiteral(": ") + month);
    // Parallel lists of unequal length would apply a value to the wrong column.
    if (operations.ops.size() != entries || operations.values.size() != entries ||
        operations.laterMonths.size() != entries || operations.monthSuffix.size() != entries)
        posting::fail(QStringLiteral("Error Actualizando Histórico\rLas listas de campos, operaciones y valores de ") +
                      name + QStringLiteral(" no tienen el mismo número de elementos"));

    posting::MasterLinkGuard link(table);
    posting::KeyedRowTexts texts;
    texts.badKey = QStringLiteral("Error Actualizando Histórico");
    // A text in check.missing takes precedence over insertIfMissing: the missing row is then
    // refused with that text even when the caller allows an insert.
    if (!check.missing.isEmpty())
        texts.missing = [&check](const QVariantList&) { return check.missing; };
    else if (!insertIfMissing)
        texts.missing = [&name](const QVariantList& keys) -> QString {
            QString text = QStringLiteral("Historico No Existe ") + name + QStringLiteral(" Datos ");
            for (const QVariant& k : keys)
                text += k.toString() + QLatin1Char(' ');
            return text;
        };
    texts.insertFailed = QStringLiteral("Error Insertando Histórico");
    texts.editFailed = QStringLiteral("Error Actualizando Histórico");
    const int first = monthText.toInt();
    posting::changeKeyedRow(table, keyFields, keyValues, keyCount, texts, context, [&] {
        // Runs before the first operation, so inspect sees the row's figures as they were and can
        // refuse the posting by throwing.
        if (check.inspect)
            check.inspect(table);
        // The closing period keeps its columns; the row is only made sure of.
        for (int m = first; first != kClosingMonth && m <= 12; ++m) {
            // The first keyCount entries of the lists are passed over, so they must hold the
            // places of the key and the columns to change must follow them.
            for (qsizetype i = keyCount; i < entries; ++i) {
                const bool later = operations.laterMonths[i];
                // An entry applies either to the posted month or to the months after it. For a
                // March posting, laterMonths false touches March alone and true touches April to
                // December; for a December posting a true entry is not applied at all.
                if (later == (m == first))
                    continue;
                // Without monthSuffix the name is used as it stands, so the entry addresses the
                // same column in whichever month it applies.
                const QString column =
                    operations.monthSuffix[i] ? operations.fieldNames[i] + mm(m) : operations.fieldNames[i];
                posting::applyOperation(*table.fieldByName(column), operations.ops[i], operations.values[i]);
            }
        }
        if (check.after) {
            // What follows reads the figures as the post would have stored them.
            RoundFloatFields(table, context);
            check.after(table);
        }
    });
}

void RecomputeAverageCost(data::Table& table, const QString& keyFields, const QString& month, const QString& costPrefix,
                          const QVariant& keyValues, int keyCount, const PostingContext& context)
{
    const QString name = table.tableName();
    // Checked before the row is looked up, so a bad month is reported as such and not as a missing
    // row.
    const QString monthText = posting::monthText(month);
    if (monthText.isEmpty())
        posting::fail(QStringLiteral("Mes no válido para el histórico de ") + name + QStringLiteral(": ") + month);
    posting::KeyedRowTexts texts;
    texts.badKey = QStringLiteral("Error Actualizando Histórico de ") + name;
    // The average is rewritten on a row the stock postings made; none is created here.
    texts.missing = [&name](const QVariantList& keys) -> QString {
        // value(i) returns an empty value when the key has fewer parts, so building the text
        // cannot read past the list.
        return QStringLiteral("Histórico de ") + name + QStringLiteral(" No Existe Cuenta :") +
               keys.value(0).toString() + QStringLiteral(" Item ") + keys.value(1).toString();
    };
    texts.editFailed = QStringLiteral("Error Actualizando Histórico de ") + name;
    texts.editFailedWithReason = false;
    posting::changeKeyedRow(table, keyFields, keyValues, keyCount, texts, context,
                            [&] { RewriteAverageCost(table, month, costPrefix, context); });
}

// Works on the table's current row and neither locates nor locks it: the caller must already have
// that row in edit, as RecomputeAverageCost does through changeKeyedRow. Other routines can
// therefore call it within an edit of their own.
void RewriteAverageCost(data::Table& table, const QString& month, const QString& costPrefix,
                        const PostingContext& context)
{
    const QString monthText = posting::monthText(month);
    if (monthText.isEmpty())
        posting::fail(QStringLiteral("Mes no válido para el histórico de ") + table.tableName() + QStringLiteral(": ") +
                      month);
    const int first = monthText.toInt();
    const int decimals = context.valueDecimals;
    auto value = [&](const QString& column) { return table.fieldByName(column)->asFloat(); };
    // Holds the latest cost found in this run. It starts at zero, so the first month cannot borrow
    // the cost of the month before it.
    double last = 0;
    // Month 13 passes the check above but makes no turn of this loop, so the cost columns stay as
    // they are.
    for (int m = first; m <= 12; ++m) {
        // What is on hand at the month's end: the next month's opening,
        // after December the year-end balance.
        const HistoryMonthColumns u = HistoryColumnsForMonth(m, StockUnitStems());
        const HistoryMonthColumns v = HistoryColumnsForMonth(m, StockValueStems());
        const double units = value(u.closing);
        const double total = value(v.closing);
        // 10 units worth 250 cost 25. With no units on hand the division is skipped and the cost
        // is taken as zero, which leads to the fallbacks below.
        double cost = units != 0 ? RoundToDecimals(total / units, decimals) : 0.0;
        if (cost != 0)
            last = cost;
        else
            cost = last;
        // Reached when neither the stock on hand nor an earlier month gave a cost. The month's own
        // entries are tried next: 4 units entered for 60 give 15, which later months without stock
        // then inherit.
        if (cost == 0) {
            const double entryUnits = value(u.debit);
            if (entryUnits != 0)
                cost = RoundToDecimals(value(v.debit) / entryUnits, decimals);
            last = cost;
        }
        // A month that ends with no positive cost keeps the figure already stored instead of being
        // overwritten with zero.
        if (cost > 0)
            table.fieldByName(costPrefix + mm(m))->setAsFloat(cost);
    }
}

double ReadMonthCost(data::Query& query, int month, bool global, const QString& globalPrefix,
                     const QString& warehousePrefix, const QString& account, const QString& warehouse,
                     const QString& item, const QString& warehouseTable)
{
    // The closing period is refused here, although the posting routines accept it as a month.
    if (month < 1 || month > 12)
        throw data::DataError(QStringLiteral("Mes no válido para leer el costo: %1").arg(month));
    // The same query object is used again for each month, so it is closed before its SQL changes
    // and once more after the read.
    query.close();
    const auto store = query.connection()->store();
    // The cost column is built from the month; only a column the table really
    // has reaches the statement, and the codes travel as bound values.
    const QString table = global ? QStringLiteral("TBLINVHI") : warehouseTable;
    const auto schema = store->schema(table);
    // The name is looked up in the schema of the table chosen above, so the prefix must belong to
    // that table: globalPrefix to TBLINVHI, warehousePrefix to warehouseTable.
    const QString column = schema->column((global ? globalPrefix : warehousePrefix) + mm(month));
    QVariantMap params;
    if (global) {
        query.setSql(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + schema->view +
                     QStringLiteral("\nWHERE CDGOCTA = :CDGOCTA\nAND CDGOINV = :CDGOINV"));
        params = {{QStringLiteral("CDGOCTA"), account}, {QStringLiteral("CDGOINV"), item}};
    } else {
        query.setSql(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ") + schema->view +
                     QStringLiteral("\nWHERE BDGAMIN = :BDGAMIN\nAND CDGOINV = :CDGOINV"));
        params = {{QStringLiteral("BDGAMIN"), warehouse}, {QStringLiteral("CDGOINV"), item}};
    }
    query.setParams(params);
    query.open();
    // An item without a row has cost zero, which is not treated as an error.
    const double cost = query.isEmpty() ? 0.0 : query.field(0)->asFloat();
    query.close();
    return cost;
}

double ListPriceFromCost(double cost, double margin)
{
    // The margin is a share of the price, not a mark-up on the cost: cost 80 with margin 20 gives
    // 80 / 0.8 = 100. A margin of 100 would divide by zero, so the cost itself is returned.
    return margin == 100.0 ? cost : cost / (1.0 - margin / 100.0);
}

void RecomputeListPrices(data::Table& priceList, data::Query& query, const PostingContext& context, double price,
                         double margin,
                         bool global, const QString& base, const QString& list, const QString& warehouse,
                         const QString& item, const QString& account, const QString& warehouseTable)
{
    posting::ensureOpen(priceList);
    data::Transaction unit(*priceList.store());
    if (!priceList.locate(QStringLiteral("CDGOINV;BDGAMIN;LISTA"), QVariantList{item, warehouse, list})) {
        // The unit opened above is still ended normally, so leaving early does not undo what the
        // caller has already done.
        unit.commit(); // a list without this row is no error
        return;
    }
    const QString b = base.trimmed();
    EditRow(priceList, context, QStringLiteral("Error actualizando Lista de precios"), true, [&] {
        // Starts at the context's firstMonth; values below 1 are skipped because the month columns
        // begin at 1.
        for (int m = context.firstMonth; m <= 12; ++m) {
            if (m < 1)
                continue;
            // Bases 1 and 2 read a separate cost for each month, so the price can differ from
            // month to month under one margin. Another base than 1, 2 or 3 changes no column.
            if (b == QLatin1String("1") || b == QLatin1String("2")) {
                const bool average = b == QLatin1String("1");
                const double cost = ReadMonthCost(
                    query, m, global, average ? QStringLiteral("VUCS") : QStringLiteral("VUCL"),
                    average ? QStringLiteral("VUCOSTO") : QStringLiteral("VUCALC"), account, warehouse, item,
                    warehouseTable);
                priceList.fieldByName(QStringLiteral("MARGEN") + mm(m))->setAsFloat(margin);
                priceList.fieldByName(QStringLiteral("VLRVTA") + mm(m))->setAsFloat(ListPriceFromCost(cost, margin));
            } else if (b == QLatin1String("3")) {
                priceList.fieldByName(QStringLiteral("MARGEN") + mm(m))->setAsFloat(margin);
                // Base 3 stores the given price in each month reached; the margin is recorded
                // beside it but takes no part in the calculation.
                priceList.fieldByName(QStringLiteral("VLRVTA") + mm(m))->setAsFloat(price);
            }
        }
    });
    unit.commit();
}

} // namespace zav
