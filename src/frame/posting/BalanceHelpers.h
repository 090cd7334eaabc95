#pragma once
// Helpers on the balance columns of a history row the caller holds in edit
// or insert state (opening balances carried forward, opening units and
// values added or removed, whether a row still holds balances), and two
// changes of other tables without a posting: one UPDATE built from parallel
// lists with bound values, and the deletion of a keyed row whose counter fell
// to zero.
//
// The cascades write no row themselves and let errors reach the caller, who
// holds the row in edit state and cancels. SubtractUnitsValuesFromMonth,
// UpdateTableBySQL and DeleteRecordIfZero write, and follow the posting
// contract of HistoryPosting.h.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zav {

namespace data {
class Dataset;
class Query;
class Table;
} // namespace data

struct PostingContext;

// SAN(month) := amount, then each opening from month + 1 and SALDO (month
// 12) as the previous opening plus its debits minus its credits, summed in
// four-decimal currency and rounded to the context's value decimals, up to
// lastMonth;
// lastMonth 13 also carries SALDO into CLOSE through the closing period.
// month is 1..12. The row must be in edit or insert state.
void SetOpeningBalanceAndCascade(data::Dataset& row, int month, int lastMonth, double amount,
                                 const PostingContext& context);

// The same for the units and values of a stock history row (SANU/SANV,
// SALDOU/SALDOV, CLOSEU/CLOSE), units rounded to the context's quantity
// decimals; month 13 is read as 12.
void SetOpeningUnitsValuesAndCascade(data::Dataset& row, int month, int lastMonth, double units, double value,
                                     const PostingContext& context);

// Adds units and value (with each month's own movements) to the openings of
// month .. lastMonth + 1; a month past 12 adds to SALDOU/SALDOV, once.
void AddUnitsValuesFromMonth(data::Dataset& row, int month, int lastMonth, double units, double value,
                             const PostingContext& context);

// Edits the current row, subtracts units and value from the openings of
// month .. lastMonth + 1 (SALDOU/SALDOV, once, for a month past 12) and posts.
void SubtractUnitsValuesFromMonth(data::Table& row, int month, int lastMonth, double units, double value,
                                  const PostingContext& context);

// True when a column of the current row whose name begins with "SAN",
// "MDB" or "MCR" holds a value other than zero.
bool HasHistoryBalances(const data::Dataset& row);

// One condition of UpdateTableBySQL: a column, a comparison and a value that
// is bound, never written into the statement.
struct SqlCondition
{
    QString field;
    QVariant value;
    QString comparison = QStringLiteral("="); // =, <>, <, <=, >, >=
};

// Runs "UPDATE table SET f = f + :Pf, g = g - :Pg, h = :Ph WHERE ... AND ..."
// on the query's connection: ops[i] '+', '-' or 'R' for fieldNames[i] with
// values[i] (any other letter skips that column and its value). Table and
// column names must exist in the store. roundTo, when given, names the
// decimals each column's new figure is stored with (a negative entry leaves
// that column as the sum gives it).
void UpdateTableBySQL(data::Query& query, const QString& table, const QString& ops, const QStringList& fieldNames,
                      const QList<SqlCondition>& conditions, const QVariantList& values,
                      const QList<int>& roundTo = {});

// Deletes the keyed row when its column is zero; a missing key, a non-zero
// column or a failed delete changes nothing. The master link is detached
// meanwhile and put back.
void DeleteRecordIfZero(data::Table& table, const QString& keyFields, const QString& column, const QVariant& keyValues);

} // namespace zav
