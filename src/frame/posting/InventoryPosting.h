#pragma once
// Posting into the stock histories (TBLINVHI by account and item, TBLINVHB by
// item and warehouse, TBLINVMC and TBLINVRC for consigned stock), the monthly
// weighted average unit cost and the list prices derived from it.
//
// The routines follow the posting contract of HistoryPosting.h: they run in
// the caller's unit of work and raise a failure as a RuleError with its
// message, so the unit rolls back; a lock conflict goes as it is to the unit
// runner.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

namespace zav {

struct PostingContext;

namespace data {
class Query;
class Table;
} // namespace data

// One operation list: entry i applies ops[i] ('+', '-', 'R') with values[i] to
// the column fieldNames[i], with the two-digit month appended when
// monthSuffix[i]; laterMonths[i] false applies it in the working month only,
// true in every month after it (not in the working month itself). The first
// keyCount entries stand for the key columns and are never applied.
struct StockOperations
{
    QStringList fieldNames;
    QString ops;
    QVariantList values;
    QList<bool> laterMonths;
    QList<bool> monthSuffix;

    // Appends one entry to the parallel lists.
    void add(const QString& field, QChar op, const QVariant& value, bool later, bool suffix)
    {
        fieldNames << field;
        ops += op;
        values << value;
        laterMonths << later;
        monthSuffix << suffix;
    }
};

// A look at the keyed row before the operations change it, under the row's
// lock (what it holds then no other unit can take before this one commits):
// a missing row is refused with missing (when given, instead of being
// created), and the row found is handed to inspect, which may refuse too.
struct RowCheck
{
    QString missing;
    std::function<void(const data::Table& row)> inspect;
    // Run on the row once the operations changed it and its figures were
    // rounded as a post rounds them, to change it further in the same write
    // (RewriteAverageCost: the row is then read and written once).
    std::function<void(data::Table& row)> after;
};

// Applies the operation list to the keyed row in the context's working month
// and, where asked, the later ones; month "13" changes no column. A missing
// row is created (key by name, USER the context's user) when insertIfMissing,
// else refused as "Historico No Existe ...".
void PostInventoryHistory(data::Table& table, const QString& keyFields, const QVariant& keyValues, int keyCount,
                          const StockOperations& operations, bool insertIfMissing, const PostingContext& context,
                          const RowCheck& check = {});
// The same in the given month ("01".."13"), for the balance recalculation.
void PostInventoryHistoryForMonth(data::Table& table, const QString& keyFields, const QVariant& keyValues, int keyCount,
                                  const StockOperations& operations, bool insertIfMissing, const QString& month,
                                  const PostingContext& context, const RowCheck& check = {});

// Rewrites the average unit cost (costPrefix + mm: "VUCS" on TBLINVHI,
// "VUCOSTO" on the others) of the month and every later month from the
// value and units on hand at each month's end; a month without stock takes
// the previous month's cost of this run, else the average price of its
// entries, each rounded to the context's value decimals. Zero or negative
// costs are not written.
void RecomputeAverageCost(data::Table& table, const QString& keyFields, const QString& month, const QString& costPrefix,
                          const QVariant& keyValues, int keyCount, const PostingContext& context);

// What RecomputeAverageCost writes, on the row being edited as it stands.
void RewriteAverageCost(data::Table& row, const QString& month, const QString& costPrefix,
                        const PostingContext& context);

// The sale price of a cost at a margin on the price (not a markup on the
// cost): cost / (1 - margin / 100); at a margin of 100 the cost itself.
double ListPriceFromCost(double cost, double margin);

// Re-derives the sale price of the (item, warehouse, list) row of the price
// lists from the context's first month to December: base "1" from the average cost,
// "2" from the calculated cost (price = cost / (1 - margin / 100), the cost
// itself at margin 100), "3" the given fixed price. A missing row is no
// error. The month costs are read through the query.
void RecomputeListPrices(data::Table& priceList, data::Query& query, const PostingContext& context, double price,
                         double margin,
                         bool global, const QString& base, const QString& list, const QString& warehouse,
                         const QString& item, const QString& account,
                         const QString& warehouseTable = QStringLiteral("TBLINVHB"));

// The month's unit cost: globalPrefix + mm of (account, item) in TBLINVHI
// when global, else warehousePrefix + mm of (item, warehouse) in TBLINVHB
// (or warehouseTable, the stock received on consignment); 0 when null or
// when there is no row. The column name must be one of the table's columns.
double ReadMonthCost(data::Query& query, int month, bool global, const QString& globalPrefix,
                     const QString& warehousePrefix, const QString& account, const QString& warehouse,
                     const QString& item, const QString& warehouseTable = QStringLiteral("TBLINVHB"));

} // namespace zav
